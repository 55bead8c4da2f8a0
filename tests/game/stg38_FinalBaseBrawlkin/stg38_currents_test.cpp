// Stage 38's currents: particle counts from placement floats (capped), the
// stream's capsule with its open ends, the rising current's cylinder and cone
// (the cone's radius scaled by the apex's absolute height), the hum's volume, and the beam
// fence's fade.
#include <gtest/gtest.h>

#include <limits>

#include "src/stg38_FinalBaseBrawlkin/stg38.h"

namespace stg38_currents_test {

TEST(Stage38Currents, ParticleCountsAtLeastOneAndCapped) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float a, b;
        int stream, upstream;
    } const rows[] = {
        {10.0f, 10.0f, 1, 1},            // 0.9 and 0.5: at least one
        {100.0f, 200.0f, 1800, 1000},    // 100 x 20 x 0.9; 100 x 20 x 0.5
        {20.0f, 30.0f, 10, 6},           // 4 x 3 x 0.9 = 10.8; 6.0
        {0.0f, 100.0f, 1, 1},
        {-100.0f, 200.0f, 1800, 1000},   // the radius is squared
        {100.0f, -200.0f, 1, 1},         // a negative length
        {1.0e5f, 1.0e5f, kCurrentParticlesMax, kCurrentParticlesMax},
        {inf, 10.0f, kCurrentParticlesMax, kCurrentParticlesMax},
        {nan, 10.0f, 1, 1},
        {213.0f, 100.0f, 4083, 2268},    // just under the cap: 453.69 x 10 x 0.9
        {214.0f, 100.0f, 4096, 2289},    // just over it
    };
    for (const Row& r : rows) {
        EXPECT_EQ(StreamParticleCount(r.a, r.b), r.stream) << r.a << " " << r.b;
        EXPECT_EQ(UpstreamParticleCount(r.a, r.b), r.upstream) << r.a << " " << r.b;
    }
}

TEST(Stage38Currents, StreamCapsuleOpenAtBothEnds) {
    // Origin (100, 50, 200), yaw 0: the stream flows along -z for 200, radius 30.
    const qzVector o = {100.0f, 50.0f, 200.0f};
    struct Row {
        qzVector p;
        int yaw;
        bool inside;
    } const rows[] = {
        {{100.0f, 50.0f, 100.0f}, 0, true},
        {{100.0f, 50.0f, 200.0f}, 0, false},   // on the origin plane (k = 0)
        {{100.0f, 50.0f, 199.9f}, 0, true},
        {{100.0f, 50.0f, 0.0f}, 0, false},     // at the far end (k = |a|^2)
        {{100.0f, 50.0f, 0.1f}, 0, true},
        {{129.9f, 50.0f, 100.0f}, 0, true},
        {{130.0f, 50.0f, 100.0f}, 0, false},   // on the radius
        {{100.0f, 80.0f, 100.0f}, 0, false},   // at the height band's edge, but on the radius
        {{100.0f, 80.1f, 100.0f}, 0, false},   // beyond the band
        {{110.0f, 70.0f, 100.0f}, 0, true},    // 10 aside, 20 up: 500 < 900
        {{120.0f, 75.0f, 100.0f}, 0, false},   // 20 aside, 25 up: 1025
        {{100.0f, 50.0f, 300.0f}, 0, false},   // behind the origin
        {{0.0f, 50.0f, 200.0f}, 0x4000, true}, // yaw 90 degrees: flows along -x
        {{100.0f, 50.0f, 100.0f}, 0x4000, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(StreamContains(o, r.yaw, 30.0f, 200.0f, r.p), r.inside)
            << r.p.x << "," << r.p.y << "," << r.p.z << " yaw " << r.yaw;
}

TEST(Stage38Currents, UpstreamApexAndConeByTheApexAbsoluteHeight) {
    EXPECT_FLOAT_EQ(UpstreamApexHeight(200.0f, 100.0f, 100.0f), 200.0f);
    EXPECT_FLOAT_EQ(UpstreamApexHeight(100.0f, 50.0f, 300.0f), 600.0f);
    struct Row {
        float r1, r2, h, baseY, d, y;
        bool inside;
    } const rows[] = {
        // Cylinder r 50, 100 high, base at 300.
        {50.0f, 50.0f, 100.0f, 300.0f, 49.9f, 350.0f, true},
        {50.0f, 50.0f, 100.0f, 300.0f, 50.0f, 350.0f, false},
        {50.0f, 50.0f, 100.0f, 300.0f, 0.0f, 298.0f, true},
        {50.0f, 50.0f, 100.0f, 300.0f, 0.0f, 297.9f, false},
        {50.0f, 50.0f, 100.0f, 300.0f, 0.0f, 402.0f, true},
        {50.0f, 50.0f, 100.0f, 300.0f, 0.0f, 402.1f, false},
        // Cone r1 200, r2 100, H 100: apex 200 above the base. On a base at 0
        // the apex stands at 200: radius 150 half way up.
        {200.0f, 100.0f, 100.0f, 0.0f, 149.9f, 50.0f, true},
        {200.0f, 100.0f, 100.0f, 0.0f, 150.0f, 50.0f, false},
        // On a base at 1000 the apex's absolute height 1200 divides: half way
        // up the radius is 150 x 200 / 1200 = 25.
        {200.0f, 100.0f, 100.0f, 1000.0f, 24.9f, 1050.0f, true},
        {200.0f, 100.0f, 100.0f, 1000.0f, 25.0f, 1050.0f, false},
        // On a base at -500 the apex at -300 lies below the player: the
        // radius (-300 + 450) x 200 / -300 is negative, nobody is inside.
        {200.0f, 100.0f, 100.0f, -500.0f, 0.0f, -450.0f, false},
        // A base 200 below 0 puts the apex exactly at 0: no radius, none; a
        // hair higher and it divides again.
        {200.0f, 100.0f, 100.0f, -200.0f, 0.0f, -150.0f, false},
        {200.0f, 100.0f, 100.0f, -199.0f, 0.0f, -150.0f, true},
        // Widening upward (r1 100, r2 200) on a base at 0: apex at -100,
        // radius (-100 - 50) x 100 / -100 = 150 half way up.
        {100.0f, 200.0f, 100.0f, 0.0f, 149.9f, 50.0f, true},
        {100.0f, 200.0f, 100.0f, 0.0f, 150.0f, 50.0f, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(UpstreamContains(r.r1, r.r2, r.h, r.baseY, r.d, r.y), r.inside)
            << r.r1 << "/" << r.r2 << " base " << r.baseY << " d " << r.d << " y " << r.y;
}

TEST(Stage38Currents, HumVolumeFromTheAxisToTheEdge) {
    struct Row {
        float d;
        int volume;
    } const rows[] = {{75.0f, -75}, {0.0f, 20}, {-30.0f, 58}, {37.5f, -27}};
    for (const Row& r : rows) EXPECT_EQ(CurrentSoundVolume(r.d), r.volume) << r.d;
}

TEST(Stage38BeamFence, FadeTintRunsDownOverSixtyFrames) {
    struct Row {
        int counter;
        std::uint32_t tint;
    } const rows[] = {{0, 0xFFFFFFFFu}, {1, 0xFAFAFAFAu}, {30, 0x7F7F7F7Fu}, {59, 0x04040404u}};
    for (const Row& r : rows) EXPECT_EQ(BeamFenceFadeTint(r.counter), r.tint) << r.counter;
}

} // namespace stg38_currents_test
