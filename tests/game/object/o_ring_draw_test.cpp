// The SG ring drawn: for a viewer in sunglasses (or while every object is
// shown) its shade lies 0.2 above the ground it stands on; a ring without
// ground, or pulled by the barrier, has none; a viewer without sunglasses sees
// nothing. The rings' shared displays hold still while the pause byte is set.
#include "src/object/o_ring.h"

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/world/set.h"
#include "tests/game/draw_fixture.h"

#include <vector>

namespace {

class SgRingDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedModels_ = RingModels;
        savedMask_ = HuntersViewMask;
        ObjectOverride = 0;
        RingModels = {};
        RingModels.shade = Model(1, true, false);
        entry_ = {};
        entry_.flags = kPlacementNoClip;
    }
    void TearDown() override {
        TaskDeleteAll();
        RingModels = savedModels_;
        HuntersViewMask = savedMask_;
        ObjectOverride = 0;
        DrawTest::TearDown();
    }
    // An SG ring at (5, 20, -30) through its first frame, standing on ground
    // at `ground`.
    Task* Ring(float ground) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, ObjectSgRing, "SGRING");
        if (!t) return nullptr;
        t->setEntry = &entry_;
        t->entity->pos = {5.0f, 20.0f, -30.0f};
        ObjectSgRing(t);
        t->entity->scale.y = ground;
        return t;
    }
    PlacementEntry entry_{};
    RingModelSet savedModels_{};
    std::uint8_t savedMask_ = 0;
};

} // namespace

TEST_F(SgRingDrawTest, TheShadeLiesJustAboveTheGroundForAViewerInSunglasses) {
    struct Case {
        const char* what;
        std::uint8_t mask;
        float ground;
        bool shade;
        std::uint8_t override = 0;
    } cases[] = {
        {"in sunglasses, on ground", 1, 10.0f, true},
        {"in sunglasses, no ground", 1, kRingNoGround, false},
        {"no sunglasses", 2, 10.0f, false},
        {"no sunglasses, every object shown", 2, 10.0f, true, 1},
    };
    for (const Case& c : cases) {
        TaskDeleteAll();
        Task* ring = Ring(c.ground);
        ASSERT_NE(ring, nullptr) << c.what;
        ASSERT_NE(ring->display, nullptr) << c.what;
        HuntersViewMask = c.mask;
        ObjectOverride = c.override;
        CameraViewIndex = 0;
        rec()->ClearCalls();
        ring->display(ring);
        EXPECT_EQ(DrawnIds(), c.shade ? std::vector<float>{1} : std::vector<float>{}) << c.what;
        if (!c.shade) continue;
        // Ground 10, 0.2 above it and half a unit up inside the shade: 10.7.
        const auto world = VertexReg(3);
        EXPECT_FLOAT_EQ(world[0], 5.0f) << c.what;
        EXPECT_NEAR(world[1], 10.7f, 1e-5f) << c.what;
        EXPECT_FLOAT_EQ(world[2], -30.0f) << c.what;
    }
}

// While the game's pause byte is set the placed rings' shared display draws
// nothing; cleared, the ring 30 ahead draws its near model.
TEST_F(SgRingDrawTest, ThePlacedRingsHoldStillWhileThePauseByteIsSet) {
    RingModels.detail[0] = Model(2, true, false);
    RingModels.detail[1] = Model(3, true, false);
    RingModels.detail[2] = Model(4, true, false);
    Task* t = TaskCreateWithWork(kTaskEntity, 2, ObjectRing, "RING");
    ASSERT_NE(t, nullptr);
    t->setEntry = &entry_;
    t->entity->pos = {5.0f, 20.0f, -30.0f};
    ObjectRing(t);
    ASSERT_NE(RingDrawList, nullptr);
    for (const std::uint8_t paused : {std::uint8_t{1}, std::uint8_t{0}}) {
        DisplayPause = paused;
        rec()->ClearCalls();
        RingModelDisp(nullptr);
        EXPECT_EQ(DrawnIds(), paused ? std::vector<float>{} : std::vector<float>{2}) << int(paused);
    }
    DisplayPause = 0;
}

// A restart deletes every ring and places them again at once: the shared
// draw task sweeps the old records away and, finding none, goes; a ring
// that starts later in that same frame must get a draw task of its own and
// be drawn from then on, not lose its record with the old task.
TEST_F(SgRingDrawTest, ARingPlacedInTheFrameTheListEmptiedIsDrawn) {
    RingModels.detail[0] = Model(2, true, false);
    Task* first = TaskCreateWithWork(kTaskEntity, 2, ObjectRing, "RING");
    ASSERT_NE(first, nullptr);
    first->setEntry = &entry_;
    first->entity->pos = {5.0f, 20.0f, -30.0f};
    ObjectRing(first);
    ASSERT_NE(RingModelTask, nullptr);
    TaskDelete(first);

    PlacementEntry entry = entry_;
    Task* again = TaskCreateWithWork(kTaskEntity, 2, ObjectRing, "RING");
    ASSERT_NE(again, nullptr);
    again->setEntry = &entry;
    again->entity->pos = {5.0f, 20.0f, -30.0f};
    for (int frame = 0; frame < 3; ++frame) {
        TaskRunLevel(1);
        TaskRunLevel(2);
    }
    EXPECT_NE(RingModelTask, nullptr);
    EXPECT_NE(again->spare2.p, nullptr) << "the ring lost its draw record";
    rec()->ClearCalls();
    RingModelDisp(nullptr);
    EXPECT_EQ(DrawnIds(), std::vector<float>{2});
}

namespace {

// The shared shade pass: every record with a shade height, hidden (a loose
// ring blinking) or not; none for a record without ground or one released.
TEST_F(SgRingDrawTest, ShadesStayUnderBlinkingRingsAndGoWithReleasedOnes) {
    const struct {
        const char* what;
        float height;
        bool hidden, released, drawn;
    } rows[] = {
        {"shown", 12.0f, false, false, true},
        {"blinking, hidden this frame", 12.0f, true, false, true},
        {"no ground", kRingNoGround, false, false, false},
        {"released", 12.0f, true, true, false},
    };
    for (const auto& row : rows) {
        RingDrawRecord* r = RingDrawRecordAdd();
        ASSERT_NE(r, nullptr) << row.what;
        r->position = {5.0f, 20.0f, -30.0f};
        r->shadeHeight = row.height;
        r->hidden = row.hidden;
        r->released = row.released;
        rec()->ClearCalls();
        RingShadeDisp(nullptr);
        EXPECT_EQ(Draws().empty(), !row.drawn) << row.what;
        r->hidden = r->released = 1; // out of the next row's way
    }
}

} // namespace
