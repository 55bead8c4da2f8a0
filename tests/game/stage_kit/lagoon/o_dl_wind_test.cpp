// The lagoon's upward current: its cylinder and cone (dividing by the apex's
// absolute height, none with the apex exactly at 0; a column widening upward
// has an inside), particle counts kept to 0..4096 whatever the
// placement floats, the sound's volume by distance and water; the side
// stream's push on player 1 and its particles' disc and run; the column's
// sound heard by camera 0, and by camera 1 too in two-player play.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/ef_dl_mizugomi.h"
#include "src/stage_kit/lagoon/o_dl_wind.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_dl_wind_test {

TEST(LagoonWind, CylinderAndConeInside) {
    struct Row {
        float baseR, topR, height, y0, d, y;
        bool inside;
    };
    const Row rows[] = {
        // Cylinder R = r = 50 on a base at 100, 200 high.
        {50.0f, 50.0f, 200.0f, 100.0f, 49.9f, 150.0f, true},
        {50.0f, 50.0f, 200.0f, 100.0f, 50.0f, 150.0f, false},
        {50.0f, 50.0f, 200.0f, 100.0f, 10.0f, 98.0f, true},   // 2.0 below the base
        {50.0f, 50.0f, 200.0f, 100.0f, 10.0f, 97.9f, false},
        {50.0f, 50.0f, 200.0f, 100.0f, 10.0f, 302.0f, true},  // 2.0 above the top
        {50.0f, 50.0f, 200.0f, 100.0f, 10.0f, 302.1f, false},
        // Cone R 50, r 25: K = 400, apex at 500; radius at y = 300 is 200 x 50 / 500 = 20.
        {50.0f, 25.0f, 200.0f, 100.0f, 19.9f, 300.0f, true},
        {50.0f, 25.0f, 200.0f, 100.0f, 20.0f, 300.0f, false},
        // The same cone on a base at 1000: the apex's absolute height 1400
        // divides, so 200 below it the radius is 200 x 50 / 1400 = 7.14.
        {50.0f, 25.0f, 200.0f, 1000.0f, 7.1f, 1200.0f, true},
        {50.0f, 25.0f, 200.0f, 1000.0f, 7.2f, 1200.0f, false},
        // Widening upwards (r > R): K = -200, apex at -100; at y = 150 the
        // radius is (-100 - 150) x 50 / -100 = 125.
        {50.0f, 100.0f, 200.0f, 100.0f, 1.0f, 150.0f, true},
        {50.0f, 100.0f, 200.0f, 100.0f, 124.9f, 150.0f, true},
        {50.0f, 100.0f, 200.0f, 100.0f, 125.0f, 150.0f, false},
        {50.0f, 100.0f, 200.0f, 100.0f, 1.0f, 97.9f, false}, // below the base
        // Widening on a base at 300: apex 100 lies below the player, the
        // radius (100 - 350) x 50 / 100 is negative: nobody.
        {50.0f, 100.0f, 200.0f, 300.0f, 0.0f, 350.0f, false},
        // Apex exactly at 0: no radius, none; a hair above it divides again.
        {50.0f, 25.0f, 200.0f, -400.0f, 0.0f, -300.0f, false},
        {50.0f, 25.0f, 200.0f, -399.0f, 0.0f, -300.0f, true},
    };
    for (const Row& r : rows) {
        float apex = 0.0f;
        EXPECT_EQ(LagoonWindInside(r.baseR, r.topR, r.height, r.y0, r.d, r.y, &apex), r.inside)
            << r.baseR << "/" << r.topR << " y0 " << r.y0 << " d " << r.d << " y " << r.y;
    }
}

TEST(LagoonWind, ParticleCountsKeptInRange) {
    struct Row {
        float a, b;
        int column, stream;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {200.0f, 20.0f, 40, 40},      // 0.5 x 200 x 400 / 1000; 0.5 x 20 x 2 x 2
        {0.0f, 20.0f, 0, 0},
        {-200.0f, 20.0f, 0, 0},       // negative length: none
        {1.0e6f, 1.0e3f, 4096, 4096}, // huge: the cap
        {inf, 5.0f, 4096, 4096},
        {nan, 5.0f, 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(WindParticleCount(r.a, r.b), r.column) << r.a << " " << r.b;
        EXPECT_EQ(SideWindParticleCount(r.a, r.b), r.stream) << r.a << " " << r.b;
    }
}

TEST(LagoonWind, SoundVolumeByDistanceAndWater) {
    struct Row {
        float e;
        bool above;
        bool heard;
        int volume;
    };
    const Row rows[] = {
        {0.0f, false, true, 25},   // 75 x 1.3333334 - 75
        {0.0f, true, true, 0},     // 56.25 x 1.3333334 - 75
        {75.0f, false, true, -75}, // at the edge: heard, quietest
        {75.1f, false, false, 0},
        {-10.0f, false, true, 38}, // inside the column's surface
    };
    for (const Row& r : rows) {
        int volume = 0;
        EXPECT_EQ(LagoonWindVolume(r.e, r.above, &volume), r.heard) << r.e;
        if (r.heard) {
            EXPECT_EQ(volume, r.volume) << r.e << " " << r.above;
        }
    }
}

TEST(LagoonWind, SlightRumbleIsThreePulsesThirtyFramesApart) {
    Task task{};
    EntityData e{};
    task.entity = &e;
    task.exec = LagoonVibSlightExec;
    int frames = 0;
    while (task.exec == &LagoonVibSlightExec && frames < 200) {
        LagoonVibSlightExec(&task);
        ++frames;
    }
    EXPECT_EQ(frames, 61) << "pulses at 0, 30 and 60, then gone";
    EXPECT_EQ(task.exec, &TaskDelete);
}

// --- The side stream ---

// The stream's direction of flow for rotation y.
qzVector FlowOf(std::int32_t angle) { return {-qzSinAng(angle), 0.0f, -qzCosAng(angle)}; }

TEST(SideWind, ParticlesStartOnADiscAcrossTheStreamWithinItsLength) {
    const std::int32_t angles[] = {0, 0x4000, 0x2000, 0xA000};
    const float length = 200.0f, radius = 50.0f;
    for (std::int32_t angle : angles) {
        const qzVector flow = FlowOf(angle);
        for (int i = 0; i < 200; ++i) {
            qzVector p{};
            float t = 1.0f;
            SideWindPointInit(&p, angle, length, radius, &t);
            ASSERT_LE(t, 0.0f) << angle;
            ASSERT_GE(t, -length) << angle;
            const float along = p.x * flow.x + p.z * flow.z;
            EXPECT_NEAR(along, -t, 1e-3f) << "angle " << angle << ": downstream by |t|";
            // Across the stream (horizontal and vertical) within 0.8 R.
            const float sx = p.x - along * flow.x, sz = p.z - along * flow.z;
            EXPECT_LE(std::sqrt(sx * sx + sz * sz + p.y * p.y), radius * 0.8f + 1e-3f) << angle;
        }
    }
}

TEST(SideWind, ParticleRunsDownstreamAndStartsAgainBeyondItsLength) {
    struct Row {
        float distance; // before the step
        bool always;    // beyond L + 25 after any step
        bool never;     // within L after any step
    };
    const float length = 100.0f;
    const Row rows[] = {
        {-10.0f, false, true},
        {-98.0f, false, true},  // at most -100 after the step: still within L
        {-124.0f, true, false}, // at least 125 after the step
        {-130.0f, true, false},
    };
    const std::int32_t angle = 0x4000; // flowing along -x
    for (const Row& r : rows) {
        for (int i = 0; i < 50; ++i) {
            const qzVector start = {3.0f, 4.0f, 5.0f};
            qzVector p = {start.x + r.distance, start.y, start.z};
            float d = r.distance;
            SideWindParticleStep(&p, &d, angle, length);
            if (r.never) {
                ASSERT_LT(d, r.distance - 0.999f) << r.distance;
                ASSERT_GE(d, r.distance - 2.0f) << r.distance;
                EXPECT_NEAR(p.x, start.x + d, 1e-3f) << r.distance;
            }
            if (r.always) {
                ASSERT_EQ(d, 0.0f) << r.distance;
                EXPECT_NEAR(p.x, start.x, 1e-3f) << r.distance << ": back on its disc";
            }
            EXPECT_EQ(p.y, start.y);
            EXPECT_NEAR(p.z, start.z, 1e-3f);
        }
    }
}

class SideWindTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedFrame_ = FrameCounter;
        FrameCounter = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        FrameCounter = savedFrame_;
        ObjectTest::TearDown();
    }
    std::uint32_t savedFrame_ = 0;
};

TEST_F(SideWindTest, PushesPlayerOneAlongTheStreamUnlessOnTheTurtle) {
    struct Row {
        const char* what;
        qzVector at;
        int action;
        bool pushed;
    };
    // Origin (100, 20, 0), flowing along -x (rotation y 0x4000), radius 30,
    // length 200.
    const Row rows[] = {
        {"50 downstream", {50.0f, 20.0f, 0.0f}, 1, true},
        {"on the turtle", {50.0f, 20.0f, 0.0f}, 87, false},
        {"just below the radius in height", {50.0f, -9.9f, 0.0f}, 1, true},
        {"beyond the radius in height", {50.0f, -10.1f, 0.0f}, 1, false},
        {"upstream of the origin", {101.0f, 20.0f, 0.0f}, 1, false},
        {"beyond the length", {-101.0f, 20.0f, 0.0f}, 1, false},
        {"beside the stream", {50.0f, 20.0f, 30.5f}, 1, false},
    };
    for (const Row& r : rows) {
        Task* player = AddPlayer(0, 5, r.at);
        ASSERT_NE(player, nullptr);
        player->entity->action = static_cast<std::uint16_t>(r.action);
        MoveOf(player)->force = {0.5f, 0.0f, 0.25f};
        WorkOf(player)->speed.y = 3.0f;
        Task* wind = Place(SideWind, {100.0f, 20.0f, 0.0f}, {30.0f, 200.0f, 0.0f}, {0, 0x4000, 0});
        ASSERT_NE(wind, nullptr);
        wind->exec(wind);
        ASSERT_EQ(wind->exec, SideWindExec) << r.what;
        wind->exec(wind);
        if (r.pushed) {
            // d = 50: (1.5 - 50 / 200) x 0.3 x 1.0 at frame 0, added along -x.
            EXPECT_NEAR(MoveOf(player)->force.x, 0.5f - 0.375f, 1e-5f) << r.what;
            EXPECT_NEAR(MoveOf(player)->force.z, 0.25f, 1e-5f) << r.what;
            EXPECT_EQ(TakeCommand(0), kCommandForce) << r.what;
            EXPECT_EQ(WorkOf(player)->speed.y, 0.0f) << r.what;
        } else {
            EXPECT_EQ(MoveOf(player)->force.x, 0.5f) << r.what;
            EXPECT_EQ(TakeCommand(0), -1) << r.what;
            EXPECT_EQ(WorkOf(player)->speed.y, 3.0f) << r.what;
        }
        TaskDelete(wind);
        TaskDelete(player);
    }
}

TEST_F(SideWindTest, ParticleChildIsMadeWithPlayerOneAndGoesWithTheStream) {
    Task* player = AddPlayer(0, 5, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    // 0.5 x (200 / 10) x (30 / 10)^2 = 90 points.
    Task* wind = Place(SideWind, {10.0f, 0.0f, 0.0f}, {30.0f, 200.0f, 0.0f}, {0, 0x2000, 0});
    ASSERT_NE(wind, nullptr);
    wind->exec(wind);
    auto* child = static_cast<Task*>(wind->work4);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, wind);
    EXPECT_EQ(child->exec, SideWindParticlesExec);
    const auto* work = static_cast<const MizugomiWork*>(child->work2);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->count, 90);
    EXPECT_NE(work->spare, nullptr) << "each point's distance";
    EXPECT_EQ(child->entity->rot.y, 0x2000);
    // The stream's destructor lets the child go at its next exec.
    wind->destructor(wind);
    EXPECT_EQ(wind->work4, nullptr);
    EXPECT_EQ(child->exec, TaskDelete);
    TaskDelete(wind);
    TaskDelete(player);
}

TEST_F(SideWindTest, NoParticlesWithoutPlayerOne) {
    Task* wind = PlaceKept(SideWind, {10.0f, 0.0f, 0.0f}, {30.0f, 200.0f, 0.0f});
    ASSERT_NE(wind, nullptr);
    wind->exec(wind);
    EXPECT_EQ(wind->exec, SideWindExec);
    EXPECT_EQ(wind->work4, nullptr);
    EXPECT_EQ(wind->firstChild, nullptr);
}


// --- The upward current's frame ---

class LagoonWindTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedFrame_ = FrameCounter;
        FrameCounter = 0;
        TwoPlayerMode = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        TwoPlayerMode = 0;
        FrameCounter = savedFrame_;
        ObjectTest::TearDown();
    }
    // A wind with base radius R, height H and top radius r at `at`, its exec
    // installed and its kept heights set.
    Task* Wind(qzVector at, float baseR, float height, float topR) {
        Task* wind = PlaceKept(LagoonWind, at, {baseR, height, topR}, {0, 0, 0x7F}, kTaskEntity | kTaskWork4);
        if (wind) wind->exec(wind);
        return wind;
    }
    std::uint32_t savedFrame_ = 0;
};

TEST_F(LagoonWindTest, LiftsStraightUpInAColumnAndTowardTheApexInACone) {
    struct Row {
        const char* what;
        qzVector base;
        float baseR, height, topR;
        qzVector player;
        bool inside;
        qzVector force; // at frame 0: lift = (1.5 - (y - y0) / H) x 0.175
    };
    // Column: y - y0 = 50 of 200: lift 1.25 x 0.175 = 0.21875.
    // Narrowing cone R 50, r 25, H 200 on a base at 100: apex (0, 500, 0);
    // a player 10 out at 150 is pulled inward by 2.5 lift x / y of the way
    // to the apex: (-10, 350) -> x = 2.5 x 0.21875 x -10 / 350.
    // Widening R 50, r 100, H 200 on a base at 100: apex (0, -100, 0); a
    // player 100 out at 150 (radius 125 there) is pushed by (-100, -250):
    // x = 2.5 x 0.21875 x -100 / -250, away from the axis.
    const float lift = 0.21875f;
    const Row rows[] = {
        {"column", {0, 100, 0}, 50, 200, 50, {30, 150, 0}, true, {0, lift, 0}},
        {"beside the column", {0, 100, 0}, 50, 200, 50, {50.5f, 150, 0}, false, {}},
        {"narrowing cone", {0, 100, 0}, 50, 200, 25, {10, 150, 0}, true, {2.5f * lift * -10.0f / 350.0f, lift, 0}},
        {"outside the cone", {0, 100, 0}, 50, 200, 25, {44, 150, 0}, false, {}},
        {"widening column", {0, 100, 0}, 50, 200, 100, {100, 150, 0}, true, {2.5f * lift * 0.4f, lift, 0}},
        {"beyond the widening column", {0, 100, 0}, 50, 200, 100, {125.5f, 150, 0}, false, {}},
    };
    for (const Row& r : rows) {
        Task* player = AddPlayer(0, 5, r.player);
        ASSERT_NE(player, nullptr);
        MoveOf(player)->force = {9.0f, 9.0f, 9.0f};
        Task* wind = Wind(r.base, r.baseR, r.height, r.topR);
        ASSERT_NE(wind, nullptr) << r.what;
        EXPECT_EQ(wind->entity->rot.z, 0) << r.what << ": nobody inside at creation";
        wind->exec(wind);
        EXPECT_EQ(wind->entity->rot.z & 1, r.inside ? 1 : 0) << r.what;
        if (r.inside) {
            EXPECT_EQ(TakeCommand(0), kCommandForce) << r.what;
            EXPECT_NEAR(MoveOf(player)->force.x, r.force.x, 1e-5f) << r.what;
            EXPECT_NEAR(MoveOf(player)->force.y, r.force.y, 1e-5f) << r.what;
            EXPECT_NEAR(MoveOf(player)->force.z, r.force.z, 1e-5f) << r.what;
        } else {
            EXPECT_EQ(TakeCommand(0), -1) << r.what;
            EXPECT_EQ(MoveOf(player)->force.x, 9.0f) << r.what;
        }
        TaskDelete(wind);
        TaskDelete(player);
    }
}

TEST_F(LagoonWindTest, InsideBitIsSetOnEntryAndClearedOnLeavingForEachPlayer) {
    TwoPlayerMode = 1;
    Task* one = AddPlayer(0, 5, {0.0f, 150.0f, 0.0f});
    Task* two = AddPlayer(1, 5, {80.0f, 150.0f, 0.0f});
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    Task* wind = Wind({0.0f, 100.0f, 0.0f}, 50.0f, 200.0f, 50.0f);
    ASSERT_NE(wind, nullptr);
    struct Step {
        float x1, x2;
        int bits;
    };
    const Step steps[] = {{0, 80, 1}, {0, 49, 3}, {0, 49, 3}, {60, 49, 2}, {60, 60, 0}, {10, 60, 1}};
    for (const Step& s : steps) {
        one->entity->pos.x = s.x1;
        two->entity->pos.x = s.x2;
        wind->exec(wind);
        EXPECT_EQ(wind->entity->rot.z, s.bits) << s.x1 << " " << s.x2;
        TakeCommand(0);
        TakeCommand(1);
    }
    // Outside two-player play the second player is never looked at.
    TwoPlayerMode = 0;
    one->entity->pos.x = 60.0f;
    two->entity->pos.x = 0.0f;
    wind->exec(wind);
    EXPECT_EQ(wind->entity->rot.z, 0);
}

TEST_F(LagoonWindTest, KeepsEachPlayerHeightForTheJumpTest) {
    Task* player = AddPlayer(0, 5, {500.0f, 42.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* wind = Wind({0.0f, 100.0f, 0.0f}, 50.0f, 200.0f, 50.0f);
    ASSERT_NE(wind, nullptr);
    const auto* heights = static_cast<const float*>(wind->work4);
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights[1], 42.0f) << "kept at creation";
    player->entity->pos.y = 57.0f;
    wind->exec(wind);
    EXPECT_EQ(heights[1], 57.0f) << "kept every frame, inside or not";
}

SeBankEntry g_windEntries[16];
const SeBankTable g_windTable = {16, {0, 0, 0}, g_windEntries};

// Column at the origin on a base at 100, H 200, top radius 50, with sound.
// Both cameras are on the beach (water level 0.0, so above the water): a
// camera 100 from the axis is 50 from the column: (75 - 50) x 0.75 x
// 1.3333334 = 25, volume 25 - 75 = -50; one 60 out is 10 from it: 65 x 0.75
// x 1.3333334 = 65, volume -10. A camera 1000 out is not heard.
TEST_F(LagoonWindTest, SoundHeardByCameraZeroAndInTwoPlayerPlayByCameraOne) {
    SeStateRecord* savedSe = SeState;
    CameraView* savedViews[2] = {CameraViews[0], CameraViews[1]};
    for (int i = 0; i < 16; ++i) g_windEntries[i] = {0, static_cast<std::int8_t>(i), 0, 0, 0, 0};
    auto* se = new SeStateRecord{};
    SeState = se;
    SeVoicesReset();
    SeState->tables[5] = &g_windTable;
    CameraView views[2] = {};
    CameraViews[0] = &views[0];
    CameraViews[1] = &views[1];
    struct Row {
        int twoPlayers;
        float x0, x1;
        int volume; // 1: not heard
    };
    const Row rows[] = {
        {1, 100.0f, 1000.0f, -50}, // camera 0 heard in two-player play
        {1, 1000.0f, 100.0f, -50}, // and camera 1
        {1, 100.0f, 60.0f, -10},   // the louder of the two
        {1, 60.0f, 100.0f, -10},
        {0, 1000.0f, 100.0f, 1},   // camera 1 is not listened to alone
        {0, 100.0f, 1000.0f, -50},
    };
    for (const Row& r : rows) {
        SeVoicesReset();
        TwoPlayerMode = r.twoPlayers;
        views[0].position = {r.x0, 150.0f, 0.0f};
        views[1].position = {r.x1, 150.0f, 0.0f};
        Task* wind = PlaceKept(LagoonWind, {0.0f, 100.0f, 0.0f}, {50.0f, 200.0f, 50.0f}, {1, 0, 0},
                               kTaskEntity | kTaskWork4);
        ASSERT_NE(wind, nullptr);
        wind->exec(wind);
        wind->exec(wind);
        const int v = SeFindVoice(wind, 6);
        if (r.volume == 1) {
            EXPECT_LT(v, 0) << r.twoPlayers << " " << r.x0 << " " << r.x1;
        } else {
            ASSERT_GE(v, 0) << r.twoPlayers << " " << r.x0 << " " << r.x1;
            EXPECT_EQ(SeState->voices[v].volume, r.volume) << r.twoPlayers << " " << r.x0 << " " << r.x1;
        }
        TaskDelete(wind);
    }
    CameraViews[0] = savedViews[0];
    CameraViews[1] = savedViews[1];
    SeState = savedSe;
    delete se;
}

} // namespace o_dl_wind_test
