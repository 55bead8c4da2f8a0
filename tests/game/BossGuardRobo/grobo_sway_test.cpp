// The guard robots' body sway and engine sounds as tables: how far the body
// yaws toward the target point, with the edges of the quarter-turn cap; the
// roll and pitch springs; the hum's and thrust's volume and pitch around
// their caps and the thrust's silence below its speed.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "src/core/task.h"
#include "src/world/move.h"

#include <gtest/gtest.h>

#include <cmath>

namespace grobo_sway_test {

constexpr float kPi = 3.14159265f;

// A boss at the origin facing `yaw`, its target point 100 away at angle
// `toward` (in the sway's atan2(dx, dz) convention), one sway step of gain 1.
struct Step {
    GroboSway sway{};
    EntityData e{};
    MoveWork move{};
    void Run(int yaw, int toward, float gain = 1.0f) {
        e.rot.y = yaw;
        const float r = static_cast<float>(toward) * 2.0f * kPi / 65536.0f;
        move.targetPoint = {100.0f * std::sin(r), 0.0f, 100.0f * std::cos(r)};
        GroboBodySway(&sway, &e, &move, gain);
    }
};

TEST(GroboBodySway, TheYawPullIsTheSineOfTwiceTheAngleOffCappedAtAQuarter) {
    struct Case {
        const char* why;
        int off;         // yaw - angle to the target
        float pull;      // the yaw speed after one step from rest
    };
    const Case cases[] = {
        {"facing the target", 0, 0.0f},
        {"a little left: pulled right", 0x800, -std::sin(0x1000 * 2.0f * kPi / 65536.0f)},
        {"just inside the cap", 0x1FF0, -std::sin(0x3FE0 * 2.0f * kPi / 65536.0f)},
        {"just past the cap", 0x2010, -1.0f},
        {"half a turn off", 0x7000, -1.0f},
        {"right of the target, inside", -0x1FF0, std::sin(0x3FE0 * 2.0f * kPi / 65536.0f)},
        {"right of the target, past", -0x2010, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Step s;
        s.Run(0x3000 + c.off, 0x3000);
        EXPECT_NEAR(s.sway.yawSpeed, c.pull, 2e-3f);
        // The roll leans against the turn.
        EXPECT_NEAR(s.sway.rollSpeed, 0.0026f * -16.0f * s.sway.yawSpeed, 1e-5f);
    }
}

TEST(GroboBodySway, TheYawSpeedDecaysAndTheGainScalesThePull) {
    Step s;
    s.sway.yawSpeed = 1.0f;
    s.Run(0x1000, 0x1000);
    EXPECT_NEAR(s.sway.yawSpeed, 0.94f, 1e-6f);
    Step g;
    g.Run(0x2010, 0, 0.5f);
    EXPECT_NEAR(g.sway.yawSpeed, -0.5f, 1e-6f);
}

TEST(GroboBodySway, PitchFollowsTheChangeOfSpeedSquaredAndPhasesWrap) {
    Step s;
    s.move.velocity = {1.0f, 0.0f, 0.0f};
    s.Run(0, 0);
    EXPECT_NEAR(s.sway.pitchSpeed, 0.0035f * 70.0f, 1e-6f);
    EXPECT_EQ(s.e.rot.x, static_cast<int>(0.245f * 182.044f));
    EXPECT_FLOAT_EQ(s.sway.previousSpeedSquared, 1.0f);
    // Same speed next frame: no new push, the spring pulls the pitch back.
    const float before = s.sway.pitchSpeed;
    s.Run(0, 0);
    EXPECT_LT(s.sway.pitchSpeed, before);
    // Phases advance by their own steps and stay 16-bit.
    Step p;
    p.sway.phase[0] = 0xFFF0;
    p.Run(0, 0);
    EXPECT_EQ(p.sway.phase[0], 0x200);
    EXPECT_EQ(p.sway.phase[1], 0x250);
    EXPECT_EQ(p.sway.phase[2], 0x300);
}

TEST(GroboEngineSounds, HumVolumeAndPitchAroundTheirCaps) {
    struct Case {
        float speed;
        int volume, pitch;
    };
    const Case cases[] = {
        {0.0f, 15, -4096},  {1.0f, -5, -2560},  {2.7f, -39, 51},
        {2.75f, -40, 128},  {3.0f, -40, 512},   {5.33f, -40, 4090},
        {5.34f, -40, 4096}, {8.0f, -40, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(GroboHumVolume(c.speed), c.volume);
        EXPECT_NEAR(GroboHumPitch(c.speed), c.pitch, 1);
    }
}

TEST(GroboEngineSounds, ThrustVolumeIsSilentAtOrBelowSpeedPoint45AndCappedAt120) {
    struct Case {
        float h;
        int volume;
        bool plays; // above -100
    };
    const Case cases[] = {
        {0.0f, -127, false}, {0.45f, -100, false}, {0.46f, -99, true},
        {4.0f, 113, true},   {4.2f, 120, true},    {9.0f, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(GroboThrustVolume(c.h), c.volume);
        EXPECT_EQ(GroboThrustVolume(c.h) > -100, c.plays);
    }
}

TEST(GroboEngineSounds, ThrustPitchFollowsTheClosingSpeedWithinAQuarterOfTheRange) {
    struct Case {
        float last, now;
        int pitch;
    };
    const Case cases[] = {
        {100.0f, 100.0f, 0}, {100.0f, 99.5f, 1024}, {100.0f, 96.0f, 0x2000},
        {100.0f, 90.0f, 0x2000}, {100.0f, 104.0f, -0x2000}, {100.0f, 150.0f, -0x2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(GroboThrustPitch(c.last, c.now), c.pitch);
    }
}

} // namespace grobo_sway_test
