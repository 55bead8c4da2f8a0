// The lagoon's upward current: its cylinder and cone (dividing by the apex's
// height, none at or below 0), particle counts kept to 0..4096 whatever the
// placement floats, the sound's volume by distance and water; the side
// stream's push on player 1 and its particles' disc and run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/ef_dl_mizugomi.h"
#include "src/stg18_RidOzarid/o_dl_wind.h"
#include "src/stg18_RidOzarid/stg18_objects.h"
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
        // Widening upwards (r > R): K = -200, apex at -100: no inside.
        {50.0f, 100.0f, 200.0f, 100.0f, 1.0f, 150.0f, false},
        // Widening with the apex still above 0: y0 300, K = -200, apex 100.
        {50.0f, 100.0f, 200.0f, 300.0f, 1.0f, 350.0f, false},
        // Apex exactly at 0: none.
        {50.0f, 25.0f, 200.0f, -400.0f, 0.0f, -300.0f, false},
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

} // namespace o_dl_wind_test
