// Stage 46: its object list (the lagoon's objects, its own butterflies and
// light beam), the butterflies of its flocks (bigger than the lagoon's, typed
// links, freed with the flock, unsigned angle products), the falls' volume,
// each screen's view mask, the music by demo play and the background slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/stage_kit/lagoon/lagoon_region.h"
#include "src/stage_kit/lagoon/o_dl_butterfly.h"
#include "src/stage_module/stage_services.h"
#include "src/stg46_RidOzarid2P/o_dl2_butterfly.h"
#include "src/stg46_RidOzarid2P/stg46.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace stg46_test {

// Compares stage 46's fixed tables and small calculations with known values, then runs its tasks
// and its load. A flock is built by hand on a test task and walked through its links. The view
// mask test swaps the global cameras for its own and puts them back. The load tests put a service
// table in StageServicesCurrent that records the music track, so it has to be in place before
// Stage46Load, and Stage46Free has to run while it still is.
TEST(Stage46ObjectList, CountAndRowsByOwner) {
    ASSERT_EQ(Stage46ObjectList.count, 100u);
    const struct {
        int index;
        const char* name;
        void (*exec)(Task*);
        std::int16_t flags;
        float rangeSq;
    } rows[] = {
        {62, "WIND", LagoonWind, 0, 0.0f},           {67, "PLANT3", Plant3, 0, 0.0f},
        // Rows whose range is the default here, unlike the lagoon's.
        {68, "POOL", Pool, 0, 0.0f},                 {72, "SASA", Sasa, 0, 0.0f},
        {73, "LEAF", Leaf, 0, 0.0f},                 {74, "FLOWER", Flower, 0, 0.0f},
        {78, "TSUBO", Tsubo, 0, 0.0f},               {97, "WARP_N", Warp, 0, 0.0f},
        {69, "WARP", Warp, 1, 1000000.0f},           {71, "PALM", Palm, 1, 640000.0f},
        {87, "DLCONT", DlCont, 0, 0.0f},
        // Its own rows: one flock in two ranges, and the beam.
        {82, "BUTTERFLY", ButterflyStart, 1, 90000.0f}, {98, "LIGHTING", LightingStart, 0, 0.0f},
        {99, "BUTTERFLY_F", ButterflyStart, 1, 360000.0f},
    };
    // The two butterfly rows share one start function and differ in name and range: 90000 is 300
    // squared, 360000 is 600 squared. Comparing the function pointers catches a row that has the
    // right name but runs another object.
    for (const auto& r : rows) {
        const ObjectListEntry& e = Stage46ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.exec, r.exec) << r.index;
        EXPECT_EQ(e.flags, r.flags) << r.index;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.index;
    }
    // Where the lagoon places its own things the versus list has spare rings.
    for (const int i : {0, 25, 33, 53, 60, 61, 63, 76, 77, 84}) {
        // The function is compared with row 0's, so the test needs no name for it. For row 0
        // itself that comparison proves nothing, and the name check above does the work.
        EXPECT_STREQ(Stage46ObjectList.rows[i].name, "RING") << i;
        EXPECT_EQ(Stage46ObjectList.rows[i].exec, Stage46ObjectList.rows[0].exec) << i;
    }
    for (std::uint32_t i = 0; i < Stage46ObjectList.count; ++i) EXPECT_EQ(Stage46ObjectList.rows[i].level, 2) << i;
}

// --- The butterflies ---

class Stage46Flock : public tasktest::TaskTest {
protected:
    // Makes a flock as a placement would: rot.z carries the number of butterflies and scale.x the
    // size of 30. ButterflyStart is called directly, so the list is complete when this returns.
    // The entry is wiped and reused on each call, so delete one flock before making the next.
    Task* Flock(std::int32_t count) {
        Task* task = tasktest::MakeTask(2, 0, ButterflyStart, kTaskEntity);
        entry_ = {};
        entry_.flags = kPlacementNoClip;
        task->setEntry = &entry_;
        task->entity->rot.z = count;
        task->entity->scale.x = 30.0f;
        ButterflyStart(task);
        return task;
    }
    // A member rather than a local of Flock, because the task keeps a pointer to it after Flock
    // has returned.
    PlacementEntry entry_{};
};

TEST_F(Stage46Flock, AsManyBigButterfliesAsRotationZLinkedBothWays) {
    const struct {
        std::int32_t count;
        int made;
    } cases[] = {{-2, 0}, {0, 0}, {1, 1}, {7, 7}};
    // A count of zero or below must give an empty list and not a huge or negative loop, and the
    // task must still move on to ButterflyExec.
    for (const auto& c : cases) {
        Task* flock = Flock(c.count);
        EXPECT_EQ(flock->exec, ButterflyExec) << c.count << ": a flock without butterflies still runs";
        int n = 0;
        const ButterflyNode* before = nullptr;
        // "before" trails one node behind, so the first butterfly must have a null previous link
        // and each later one must point back to the node just visited. A link broken in either
        // direction fails here.
        for (const ButterflyNode* b = ButterflyFirst(flock); b; b = b->next, ++n) {
            EXPECT_EQ(b->owner, flock);
            EXPECT_EQ(b->previous, before);
            EXPECT_GE(b->scale, 2.0f);
            EXPECT_LT(b->scale, 2.5f);
            EXPECT_GE(b->kind, 0);
            EXPECT_LE(b->kind, 2);
            EXPECT_GE(std::abs(b->pitchFrequency), 48);
            EXPECT_LE(std::abs(b->pitchFrequency), 95);
            // The low bit survives negation in two's complement, so parity can be read from the
            // stored value: 48 stays 48, 49 is stored as -49, and -49 & 1 is still 1.
            EXPECT_EQ(b->pitchFrequency < 0, (b->pitchFrequency & 1) != 0) << "the odd ones are negated";
            EXPECT_EQ(b->yawFrequency < 0, (b->yawFrequency & 1) != 0) << "the odd ones are negated";
            before = b;
        }
        EXPECT_EQ(n, c.made) << c.count;
        // The flock's end frees its butterflies and clears the list.
        TaskDelete(flock);
    }
}

// Large times must not change the angle through signed overflow. With t = 0xFFFFFFFF, t * 47 wraps
// to 2^32 - 47, whose low 16 bits are 65489, or 47 units short of a full turn. The sine is then
// about -0.0045 and y about 19.97. Only y is compared, and its expected value uses the radial
// frequency alone.
TEST_F(Stage46Flock, AngleProductsWrapAsUnsigned32Bit) {
    ButterflyNode node{};
    node.radialFrequency = 47;
    node.pitchFrequency = -95;
    node.yawFrequency = 95;
    const float r = 30.0f;
    const struct {
        std::uint32_t t;
    } cases[] = {{0u}, {0x7FFFFFFFu}, {0x80000005u}, {0xFFFFFFFFu}};
    for (const auto& c : cases) {
        const qzVector d = ButterflyOffset(node, c.t, 0, r);
        const std::uint32_t radial = (c.t * 47u) & 0xFFFFu;
        // A full turn is 65536 units. The distance swings around 0.667 r by 0.333 r, so for r = 30
        // it stays between 10.02 and 30 and is 20.01 at t = 0.
        const float expect = std::sin(static_cast<float>(radial) * 6.2831853f / 65536.0f) * r * 0.333f + r * 0.667f;
        EXPECT_NEAR(d.y, expect, 0.05f) << c.t;
    }
}

// --- The falls and the view masks ---

TEST(Stage46Falls, VolumeByCameraDistance) {
    const struct {
        float d;
        bool heard;
        int volume;
    } cases[] = {{0.0f, true, 100}, {100.0f, true, 30}, {250.0f, true, -75}, {250.5f, false, 0}, {400.0f, false, 0}};
    for (const auto& c : cases) {
        // The odd starting value shows whether the volume was written: a function that returned
        // true and left it alone would fail. For distances out of hearing the value is not
        // checked.
        int v = 12345;
        EXPECT_EQ(Stage46FallsVolume(c.d, &v), c.heard) << c.d;
        if (c.heard) {
            EXPECT_EQ(v, c.volume) << c.d;
        }
    }
}

// The two cameras stand in different regions in both cases, so a mask taken from one camera and
// written to both screens fails. The checks don't end the test early, which matters because the
// globals point at local views until the last lines restore them.
TEST(Stage46BgClip, EachScreenGetsItsCamerasRegion) {
    CameraView views[2]{};
    CameraView* saved[2] = {CameraViews[0], CameraViews[1]};
    const std::uint32_t savedMask[2] = {LandViewMask[0], LandViewMask[1]};
    CameraViews[0] = &views[0];
    CameraViews[1] = &views[1];
    const struct {
        qzVector a, b;
        std::uint32_t maskA, maskB;
    } cases[] = {
        {{0.0f, 200.0f, 0.0f}, {700.0f, 200.0f, 0.0f}, kStage18RegionBeach, kStage18RegionShore},
        {{-300.0f, 200.0f, 800.0f}, {800.0f, 200.0f, 800.0f}, kStage18RegionWest, kStage18RegionEast},
    };
    for (const auto& c : cases) {
        views[0].position = c.a;
        views[1].position = c.b;
        // Called without a task, so the masks have to come from CameraViews alone.
        Stage46BgClipExec(nullptr);
        EXPECT_EQ(LandViewMask[0], c.maskA);
        EXPECT_EQ(LandViewMask[1], c.maskB);
    }
    CameraViews[0] = saved[0];
    CameraViews[1] = saved[1];
    LandViewMask[0] = savedMask[0];
    LandViewMask[1] = savedMask[1];
}

// --- The load ---

std::vector<std::string> g_tracks;
// Copies the name into a string, so the record doesn't depend on the caller's text staying alive.
void MusicSetStage(const char* track) { g_tracks.emplace_back(track); }

class Stage46Module : public tasktest::TaskTest {
protected:
    // The base set-up comes first. DemoMode is saved here because the tests overwrite it.
    void SetUp() override {
        TaskTest::SetUp();
        services_.musicSetStage = MusicSetStage;
        StageServicesCurrent = &services_;
        g_tracks.clear();
        demo_ = DemoMode;
    }
    // The stage is freed and its tasks deleted while services_ is still installed. The default
    // table then goes back before the fixture, and services_ with it, is destroyed. Stage46Free
    // may already have run in the test, so it has to bear a second call.
    void TearDown() override {
        Stage46Free();
        TaskDeleteAll();
        DemoMode = demo_;
        StageServicesCurrent = &StageServicesDefault;
        TaskTest::TearDown();
    }
    StageServices services_{};
    std::uint8_t demo_ = 0;
};

TEST_F(Stage46Module, LagoonMusicOrTheDemoTrack) {
    const struct {
        std::uint8_t demo;
        const char* track;
    } cases[] = {{0, "d_lagoon.adx"}, {1, "t9_sorla.adx"}};
    for (const auto& c : cases) {
        DemoMode = c.demo;
        g_tracks.clear();
        Stage46Load();
        // Exactly one track per load; the assertion also guards the index below.
        ASSERT_EQ(g_tracks.size(), 1u);
        EXPECT_EQ(g_tracks[0], c.track);
        Stage46Free();
        TaskDeleteAll();
    }
}

// The load fills slot 0 and Stage46Start fills slots 1 and 2. The hook is a bare local task that
// the test never links into the task lists, so it can be passed in again by hand.
TEST_F(Stage46Module, BackgroundSlotsFillOnceAndForgetTheirTasks) {
    Stage46Load();
    ASSERT_NE(Stage46BgTask(0), nullptr);
    Task hook{};
    hook.exec = Stage46Start;
    Stage46Start(&hook);
    // The starter replaces its own function, so under the task loop it would do its work once.
    EXPECT_EQ(hook.exec, NullTaskFunc);
    Task* far = Stage46BgTask(1);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(Stage46BgTask(2), nullptr);
    EXPECT_FLOAT_EQ(far->entity->pos.x, -438.0f);
    EXPECT_FLOAT_EQ(Stage46BgTask(2)->entity->pos.x, -500.0f);
    // Calling it directly gets past the replaced function. The slot must keep the same task, or
    // the first one would run on with nothing pointing to it.
    Stage46Start(&hook);
    EXPECT_EQ(Stage46BgTask(1), far) << "a slot already filled is kept";
    TaskDeleteAll();
    // Stage46Free has not been called yet, so the slots have to be emptied by the end of the tasks
    // themselves. Otherwise they would hold pointers to deleted tasks.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Stage46BgTask(i), nullptr) << i;
}

} // namespace stg46_test
