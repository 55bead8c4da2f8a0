// The city streets' small objects: the small sign's face by its rotation,
// the sand cloud's clock, the barrel that bursts once and for good, and the
// coloured beacon's colours.
#include <gtest/gtest.h>

#include <cstring>

#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_trail.h"
#include "src/hud/score.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/o_ms_light.h"
#include "src/stage_kit/city/o_ms_sobj.h"
#include "src/stage_kit/city/o_rh_glight.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace o_ms_sobj_test {

TEST(MsSmallObjects, SignFaceByRotationKeepsTheWordsTopBits) {
    struct Row {
        std::int32_t rotX;
        int face;
    };
    // The face is 5 plus the rotation's low byte mod 3. The row 0x104 shows that the higher bits
    // don't count: its low byte 4 gives 4 mod 3 = 1 and face 6, where the whole value 260 would
    // give 7.
    const Row rows[] = {{0, 5}, {1, 6}, {2, 7}, {3, 5}, {4, 6}, {0x104, 6}, {0xFF, 5}, {0xFE, 7}};
    for (const Row& r : rows) {
        EXPECT_EQ(MsSignFace(r.rotX), r.face) << r.rotX;
        // The face replaces the low 14 bits and only the top two survive, so 0xC123 turns into
        // 0xC005 for face 5; 0x3FFF has neither top bit set and leaves the bare face.
        EXPECT_EQ(MsSignFaceWord(0xC123, r.rotX), 0xC000 | r.face) << r.rotX;
        EXPECT_EQ(MsSignFaceWord(0x3FFF, r.rotX), r.face) << r.rotX;
    }
}

// The cloud waits 2 frames, grows by 0.3 a frame until 7.0, then lives 30
// frames more.
TEST(MsSmallObjects, SandCloudGrowsThenLivesThirtyFrames) {
    MsSandWork w{};
    int frames = 0, fullAt = -1;
    // The step returns true on the frame that ends the cloud, and the loop body doesn't run for
    // that call. The 1000 limit only stops a cloud that never ends from hanging the test.
    while (!MsSandStep(w) && frames < 1000) {
        ++frames;
        if (fullAt < 0 && w.done) fullAt = frames;
        if (frames <= 2) {
            EXPECT_EQ(w.scale, 0.0f) << frames;
        }
    }
    // Counts the ending call too, so a whole life is 26 + 30 = 56 steps.
    ++frames;
    ASSERT_GT(fullAt, 0);
    EXPECT_EQ(w.scale, kMsSandFull);
    // 0.3 a frame from frame 3: the float sum passes 7.0 on the 24th step.
    EXPECT_EQ(fullAt, 2 + 24);
    EXPECT_EQ(frames - fullAt, kMsSandFadeFrames);
}

class MsBufferTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        PlayerEntities[0] = &player_;
    }
    void TearDown() override {
        PlayerEntities[0] = nullptr;
        TaskTest::TearDown();
    }
    static int Count(const char* name) {
        int n = 0;
        for (Task* head : TaskLevelHeads) {
            if (!head) continue;
            Task* t = head;
            // Each level's tasks form a ring, so the walk tests the head first and stops on coming
            // back to it.
            do {
                if (t->name && std::strcmp(t->name, name) == 0) ++n;
                t = t->next;
            } while (t != head);
        }
        return n;
    }
    EntityData player_{};
};

TEST_F(MsBufferTest, BurstsOnContactOnceAndForGood) {
    SetEntry row{};
    PlacementEntry placement{};
    placement.entry = &row;
    placement.unloadRange = 1.0e9f;
    // Both bits start set, so finding them clear after the burst proves that the burst cleared
    // them.
    placement.flags = kPlacementPresent | kPlacementLoaded;
    Task* barrel = TaskCreateWithWork(kTaskEntity, 2, BufferEntry, "BUFFER");
    barrel->setEntry = &placement;
    barrel->entity->pos = {10.0f, 0.0f, 5.0f};
    TaskRunLevel(2);
    TaskRunLevel(2);
    EXPECT_EQ(Count("BUFFER"), 1) << "untouched it stands";
    EXPECT_EQ(Count("ObjectSand"), 0);
    // Adding 0 reads the running score without changing it.
    const std::uint32_t before = ScoreAdd(0);
    barrel->entity->flags |= 0x4; // the contact flag
    TaskRunLevel(2);
    EXPECT_EQ(ScoreAdd(0), before + 20);
    EXPECT_EQ(placement.flags & (kPlacementPresent | kPlacementLoaded), 0) << "never placed again";
    EXPECT_EQ(Count("ObjectSand"), 1);
    TaskRunLevel(2);
    EXPECT_EQ(Count("BUFFER"), 0);
    // The cloud ends on its own: 26 frames of growth and 30 more.
    for (int f = 0; f < 200 && Count("ObjectSand"); ++f) TaskRunLevel(2);
    EXPECT_EQ(Count("ObjectSand"), 0);
    // The score outlives this test, so the barrel's 20 points are taken back.
    ScoreAdd(-20);
}

TEST(MsBeacon, ColouredBeaconClampsItsParameters) {
    struct Row {
        float r, g, b;
        std::uint32_t opaque;
    };
    // Each channel is clamped to 0..1, scaled by 255 and truncated: 0.5 gives 127.5 and then 0x7F,
    // 0.004 gives 1.02 and then 1, while 1.001 ends at 0xFF and -0.001 at 0.
    const Row rows[] = {
        {2.0f, -1.0f, 0.5f, 0xFFFF007Fu}, {1.0f, 1.0f, 1.0f, 0xFFFFFFFFu}, {0.0f, 0.0f, 0.0f, 0xFF000000u},
        {1.001f, -0.001f, 0.004f, 0xFFFF0001u},
    };
    for (const Row& r : rows) {
        const std::uint32_t rgb = MsBeaconRgb(r.r, r.g, r.b);
        EXPECT_EQ(MsBeaconOpaque(rgb), r.opaque) << r.r << " " << r.g << " " << r.b;
        EXPECT_EQ(MsBeaconTranslucent(rgb), 0x50000000u | (r.opaque & 0xFFFFFFu));
        const TrailDesc trail = MsBeaconTrail(rgb);
        EXPECT_EQ(trail.headColour, 0x50000000u | rgb);
        // The packed colour carries no alpha of its own, so comparing the whole word also checks
        // that the tail's alpha is 0.
        EXPECT_EQ(trail.tailColour, rgb) << "the tail fades to alpha 0";
        EXPECT_EQ(trail.headWidth, kRhBeaconTrail.headWidth);
    }
}

} // namespace o_ms_sobj_test
