// The lagoon's upward current: its cylinder and cone (dividing by the apex's
// height, none at or below 0), particle counts kept to 0..4096 whatever the
// placement floats, the sound's volume by distance and water.
#include <gtest/gtest.h>

#include <limits>

#include "src/core/task.h"
#include "src/stg18_RidOzarid/o_dl_wind.h"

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

} // namespace o_dl_wind_test
