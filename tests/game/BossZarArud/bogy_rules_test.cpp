// The ghost fight's rules as tables: the room helpers and the hold on player
// 1, the power rows, the scale jitter, the shadow's waypoint choice, the
// scout's view, the choice after an attack, the door's schedule with the
// boss's sandglass (S = 1380), the eyes' mode choice and the glow's swing.
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_attack.h"
#include "src/BossZarArud/bogy_door.h"
#include "src/BossZarArud/bogy_draw.h"
#include "src/BossZarArud/bogy_eye.h"
#include "src/BossZarArud/bogy_fire.h"
#include "src/BossZarArud/bogy_reveal.h"
#include "src/BossZarArud/bogy_scout.h"
#include "src/BossZarArud/zararud.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the ghost fight's decision rules by calling free functions with plain values, so no
// fixture, task or model is set up. Most tests walk a table whose rows sit on both sides of a
// limit, which makes a changed comparison or constant show up as one failing row. State that lives
// across frames is passed in by the test: the jitter's step through a pointer, the door's offset
// and amplitude as arguments. Angles are 16-bit turns, 0x10000 to the full circle, and the room's
// axis stands at x 200, z 0.
constexpr float kEps = 1e-3f;

// The last row shows the scaling: (-100, 400) lies (-300, 400) from the axis, a distance of 500,
// so the offset is multiplied by 260 / 500 = 0.52 and becomes (-156, 208). Height takes no part in
// the distance and comes back as it went in.
TEST(BogyRoom, PlayerOneIsHeldInsideRadius260OnTheSameRay) {
    struct Row {
        qzVector in;
        bool moved;
        qzVector out;
    } rows[] = {
        {{200.0f + 261.0f, 30.0f, 0.0f}, true, {460.0f, 30.0f, 0.0f}},   // one beyond: back to 260
        {{200.0f + 260.0f, -40.0f, 0.0f}, false, {460.0f, -40.0f, 0.0f}}, // on the circle: left
        {{200.0f, 500.0f, -259.0f}, false, {200.0f, 500.0f, -259.0f}},   // inside, whatever the height
        {{200.0f - 300.0f, 5.0f, 400.0f}, true, {200.0f - 156.0f, 5.0f, 208.0f}},
    };
    for (const Row& r : rows) {
        qzVector p = r.in;
        // The point is corrected in place and the return value tells whether it was moved; exactly
        // 260 counts as inside.
        EXPECT_EQ(BogyArenaHold(&p), r.moved) << r.in.x << "," << r.in.z;
        EXPECT_NEAR(p.x, r.out.x, 0.01f);
        EXPECT_NEAR(p.y, r.out.y, kEps);
        EXPECT_NEAR(p.z, r.out.z, 0.01f);
    }
}

// A wall point is the input pushed along its own ray from the axis to radius 200. On the axis
// there is no ray, so the function must leave the point alone rather than divide by a zero length.
TEST(BogyRoom, WallPointsKeepTheirHeightAndTheCentreLineStays) {
    qzVector out;
    BogyWallPoint({200.0f, 17.0f, 0.0f}, &out); // no direction: unchanged
    EXPECT_NEAR(out.x, 200.0f, kEps);
    EXPECT_NEAR(out.y, 17.0f, kEps);
    EXPECT_NEAR(out.z, 0.0f, kEps);
    BogyWallPoint({200.0f, 5.0f, 50.0f}, &out);
    EXPECT_NEAR(out.z, 200.0f, kEps);
    EXPECT_NEAR(out.y, 5.0f, kEps);
    BogyWallPoint({400.0f, -3.0f, 0.0f}, &out); // already on the wall
    EXPECT_NEAR(out.x, 400.0f, kEps);
    // Angle 0 points along +z and 0x4000 along +x, so radius 100 gives x 200 + 100. Unlike a wall
    // point, this one takes its height from the floor constant.
    BogyArenaPointAt(0x4000, 100.0f, &out);
    EXPECT_NEAR(out.x, 300.0f, 0.01f);
    EXPECT_NEAR(out.y, kBogyFloor, kEps);
    EXPECT_NEAR(out.z, 0.0f, 0.01f);
}

// The arena angle is the heading along the circle: the radial angle plus 0x4000 counter-clockwise,
// minus 0x4000 clockwise. A step ahead is subtracted or added by that same sense. First row: the
// point moves from 0x4000 to 0x2000, and its heading is 0x2000 + 0x4000 = 0x6000, which is 0x8000
// - 0x2000.
TEST(BogyRoom, AnglesTurnByTheCirclingSense) {
    const qzVector east = {400.0f, 0.0f, 0.0f}; // radial angle 0x4000
    struct Row {
        bool clockwise;
        std::int32_t step;
        std::int32_t result;
        std::int32_t pointAngle;
    } rows[] = {
        {false, 0x2000, 0x8000 - 0x2000, 0x4000 - 0x2000},
        {true, 0x2000, 0x0000 + 0x2000, 0x4000 + 0x2000},
        {false, -0x5555, 0x8000 + 0x5555, 0x4000 + 0x5555},
    };
    // Masking to 16 bits compares directions only, so a result that is a whole turn away or
    // negative still matches.
    EXPECT_EQ(BogyArenaAngle(false, east) & 0xFFFF, 0x8000);
    EXPECT_EQ(BogyArenaAngle(true, east) & 0xFFFF, 0x0000);
    for (const Row& r : rows) {
        qzVector out;
        EXPECT_EQ(BogyWallPointAhead(r.clockwise, east, r.step, &out) & 0xFFFF, r.result & 0xFFFF);
        EXPECT_NEAR(BogyArenaDistance(out), kBogyWallRadius, 0.01f);
        EXPECT_NEAR(out.y, kBogyFloor, kEps);
        EXPECT_EQ(BogyRadialAngle(out) & 0xFFFF, r.pointAngle & 0xFFFF);
    }
    // The difference is taken between directions from the room's axis, not from the world origin:
    // x 400 and x 0 lie on opposite sides of x 200, half a turn apart.
    EXPECT_EQ(BogyArenaAngleDiff({400.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}), 0x8000);
    EXPECT_EQ(BogyArenaAngleDiff({400.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 200.0f}), 0x4000);
}

TEST(BogyRoom, StationsAndTheNearestOne) {
    qzVector s[8];
    // Eight stations are 0x2000 apart, starting at the ray of the given point, so index 2 is a
    // quarter turn from index 0. The given height of 0 is not kept; the stations hang at 140.
    BogyCarryPoints({0.0f, 0.0f, 0.0f}, 8, s);
    EXPECT_NEAR(s[0].x, 0.0f, 0.01f);
    EXPECT_NEAR(s[0].y, 140.0f, kEps);
    EXPECT_NEAR(s[2].x, 200.0f, 0.05f); // a quarter turn on: (200, 140, 200)
    EXPECT_NEAR(s[2].z, 200.0f, 0.05f);
    for (const qzVector& p : s) EXPECT_NEAR(BogyArenaDistance(p), 200.0f, 0.05f);
    qzVector out;
    EXPECT_EQ(BogyNearestPoint(8, s, {10.0f, 0.0f, 5.0f}, &out), 0);
    EXPECT_EQ(BogyNearestPoint(8, s, {200.0f, 0.0f, 180.0f}, &out), 2);
    EXPECT_NEAR(out.z, 200.0f, 0.05f);
    // Two equally near: the first.
    const qzVector pair[2] = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
    // Only a strictly smaller distance may replace the best so far, which keeps the choice stable
    // on a tie. At x 1.01 the distances are 1.01 and 0.99, and the second point wins.
    EXPECT_EQ(BogyNearestPoint(2, pair, {1.0f, 0.0f, 0.0f}, &out), 0);
    EXPECT_EQ(BogyNearestPoint(2, pair, {1.01f, 0.0f, 0.0f}, &out), 1);
}

// The fraction is dropped, not rounded: 3.99 still reads the row of 3. Powers outside the table
// must land on an end row, as 7 does on the row of 4 and 0.5, whose integer part is 0, on the same
// values as 1.
TEST(BogyRules, PowerRowsByTheIntegerPart) {
    struct Row {
        float power;
        int drift, shots, breath, route;
    } rows[] = {
        {4.0f, 0, 4, 15, 0}, {3.99f, 0, 4, 10, 1}, {3.0f, 0, 4, 10, 1}, {2.5f, 10, 6, 10, 2},
        {2.0f, 10, 6, 10, 2}, {1.0f, 10, 8, 10, 2}, {0.5f, 10, 8, 10, 2}, {7.0f, 0, 4, 15, 0},
    };
    for (const Row& r : rows) {
        const BogyPowerRow& p = BogyPowerRowOf(r.power);
        EXPECT_EQ(p.driftSeconds, r.drift) << r.power;
        EXPECT_EQ(p.shots, r.shots) << r.power;
        EXPECT_EQ(p.breathSeconds, r.breath) << r.power;
        EXPECT_EQ(p.routeFlag, r.route) << r.power;
    }
}

// The step is kept by the caller between calls and changes sign only past 0.2 or 0.45, or is
// chosen afresh when it is 0. Steps are checked by sign and range instead of by exact value.
TEST(BogyRules, ScaleJitterStaysBetweenItsTurningPoints) {
    float step = 0.0f;
    float v = BogyScalePulse(0.3f, &step); // step 0 in the middle: grows
    EXPECT_GT(step, 0.0f);
    EXPECT_LE(step, 0.025f);
    EXPECT_GT(v, 0.3f);
    step = 0.01f;
    BogyScalePulse(0.46f, &step); // above 0.45: shrinks
    EXPECT_LT(step, 0.0f);
    step = -0.01f;
    BogyScalePulse(0.45f, &step); // at 0.45 with a step: kept
    EXPECT_EQ(step, -0.01f);
    BogyScalePulse(0.19f, &step); // below 0.2: grows
    EXPECT_GT(step, 0.0f);
    float value = 0.3f;
    step = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        value = BogyScalePulse(value, &step);
        // The value may overshoot a turning point by one step before it turns: 0.45 + 0.025 =
        // 0.475 and 0.2 - 0.025 = 0.175, which the limits 0.48 and 0.17 just contain.
        ASSERT_GT(value, 0.17f);
        ASSERT_LT(value, 0.48f);
    }
}

// On route 6 the new radius is the current d moved by 70 or 30: 236 - 70 = 166, 235 - 30 = 205
// when p is farther out, 235 + 70 = 305 when it is not. On route 7 the height moves by 50 from y:
// 71 - 50 = 21 above the floor, or 70 + 50 = 120. The choice may also hand over to another route,
// 8 or 10.
TEST(BogyRules, ShadowWaypointChoiceByRoute) {
    const float floor = kBogyFloor;
    struct Row {
        int route;
        float d, y, p, py, pd;
        int f;
        int result, routeOut;
        float radius, height;
    } rows[] = {
        // Route 6 (floor): far out comes in, near the pillar goes out or heads for it.
        {6, 236.0f, floor, 200.0f, floor, 50.0f, 0, 1, 6, 166.0f, floor},
        {6, 235.0f, floor, 250.0f, floor, 50.0f, 0, 1, 6, 205.0f, floor},
        {6, 235.0f, floor, 200.0f, floor, 50.0f, 0, 1, 6, 305.0f, floor},
        {6, 159.0f, floor, 200.0f, floor, 50.0f, 0, 1, 6, 229.0f, floor},
        {6, 159.0f, floor, 200.0f, floor, 50.0f, 1, 1, 8, 67.0f, 159.0f * 0.0f + floor},
        {6, 159.0f, floor, 150.0f, floor, 50.0f, 2, 1, 6, 189.0f, floor},
        {6, 160.0f, floor, 200.0f, floor, 50.0f, 1, 1, 8, 67.0f, floor},
        {6, 160.0f, floor, 150.0f, floor, 50.0f, 1, 1, 6, 230.0f, floor},
        // Route 7 (pillar side): above floor + 70 down, unless player 1 is within 20.
        {7, 0.0f, floor + 71.0f, 0.0f, floor, 30.0f, 0, 1, 7, 130.0f, floor + 21.0f},
        {7, 0.0f, floor + 71.0f, 0.0f, floor, 19.0f, 0, 0, 7, 0.0f, 0.0f},
        {7, 0.0f, floor + 70.0f, 0.0f, floor, 30.0f, 0, 1, 7, 130.0f, floor + 120.0f},
        {7, 0.0f, floor + 70.0f, 0.0f, floor + 80.0f, 30.0f, 1, 1, 7, 130.0f, floor + 20.0f},
        {7, 0.0f, floor + 70.0f, 0.0f, floor + 80.0f, 30.0f, 2, 1, 10, 0.0f, -40.0f},
        {7, 0.0f, floor + 69.0f, 0.0f, floor, 30.0f, 1, 1, 7, 130.0f, floor + 119.0f},
        {7, 0.0f, floor + 69.0f, 0.0f, floor, 19.0f, 1, 0, 7, 0.0f, 0.0f},
        {7, 0.0f, floor + 69.0f, 0.0f, floor + 29.0f, 30.0f, 0, 1, 7, 130.0f, floor + 119.0f},
        {7, 0.0f, floor + 69.0f, 0.0f, floor + 30.0f, 30.0f, 0, 1, 10, 0.0f, -40.0f},
        // Other routes choose nothing.
        {8, 100.0f, floor, 0.0f, floor, 10.0f, 1, 0, 8, 0.0f, 0.0f},
        {11, 100.0f, floor, 0.0f, floor, 10.0f, 1, 0, 11, 0.0f, 0.0f},
    };
    for (const Row& r : rows) {
        const BogyWaypointChoice c = BogyWaypointRule(r.route, r.d, r.y, r.p, r.py, r.pd, r.f);
        SCOPED_TRACE(::testing::Message() << "route " << r.route << " d " << r.d << " y " << r.y << " f " << r.f);
        EXPECT_EQ(c.result, r.result);
        EXPECT_EQ(c.route, r.routeOut);
        // A result of 0 means no waypoint was chosen, so only the unchanged route matters. For a
        // switch to route 10 the radius and height columns are not compared either.
        if (!r.result || r.routeOut == 10) continue;
        EXPECT_NEAR(c.radius, r.radius, kEps);
        // Height is compared for route 7 alone; the floor heights in the route 6 rows are not
        // checked.
        if (r.route == 7) {
            EXPECT_NEAR(c.height, r.height, kEps);
        }
    }
}

// Two conditions must both hold: the scout's angle is no larger than the boss's, and it is within
// a limit that widens as power falls. In the rows just past a limit the boss's angle is still the
// larger one, so the limit alone rejects them.
TEST(BogyRules, TheScoutSeesOnlyWhatTheBossDoesNotSeeBetter) {
    struct Row {
        std::int32_t ghost, boss;
        int power, seen;
    } rows[] = {
        {0x32F3, 0x4000, 4, 1}, {0x32F4, 0x4000, 4, 0}, // power 4's edge
        {0x65E8, 0x7000, 1, 1}, {0x65E9, 0x7000, 1, 0}, // power 1's, the widest
        {0x5061, 0x6000, 2, 1}, {0x3D24, 0x5000, 3, 1}, {0x3D25, 0x5000, 3, 0},
        {0x1000, 0x0FFF, 4, 0}, // the boss nearer: the boss has the better view
        {0x1000, 0x1000, 4, 1}, // as near: the scout's
    };
    for (const Row& r : rows) EXPECT_EQ(BogyScoutSees(r.ghost, r.boss, r.power), r.seen) << std::hex << r.ghost << " " << r.boss;
}

// Routes 1 and 2 drift whatever the other values are. Route 3 spends its remaining shots first and
// only then looks at the step, while route 4 ignores the shots; for both, step 2 still leads to a
// breath and step 3 to a rise. The other routes listed rise.
TEST(BogyRules, TheChoiceAfterAnAttack) {
    struct Row {
        int route, shots, step, next;
    } rows[] = {
        {1, 0, 0, kBogyDrift}, {2, 3, 5, kBogyDrift}, {3, 1, 9, kBogyVolley}, {3, 0, 2, kBogyBreath},
        {3, 0, 3, kBogyRise},  {4, 5, 2, kBogyBreath}, {4, 5, 3, kBogyRise},   {0, 5, 0, kBogyRise},
        {6, 0, 0, kBogyRise},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BogyNextAttackState(r.route, r.shots, r.step), r.next) << "route " << r.route << " shots " << r.shots << " step " << r.step;
}

// The schedule is a function of mode, running flag, frame, sandglass length and the current offset
// and amplitude. It returns the new values plus a requested mode, where -1 means stay in this one.
TEST(BogyRules, DoorScheduleWithTheBossSandglass) {
    constexpr float S = 1380.0f;
    // Opening: a quarter wave of 0x555 a frame, open at 12 with the open sound.
    EXPECT_NEAR(BogyDoorSchedule(kBogyDoorOpen, true, 0, S, 0.0f, 0.0f).offset, 0.0f, kEps);
    EXPECT_NEAR(BogyDoorSchedule(kBogyDoorOpen, true, 6, S, 0.0f, 0.0f).offset, 48.0f * (1.0f - qzCosAng(6 * 0x555)), 0.01f);
    const BogyDoorStep at11 = BogyDoorSchedule(kBogyDoorOpen, true, 11, S, 0.0f, 0.0f);
    EXPECT_EQ(at11.request, -1);
    const BogyDoorStep at12 = BogyDoorSchedule(kBogyDoorOpen, true, 12, S, 0.0f, 0.0f);
    EXPECT_EQ(at12.request, kBogyDoorSettle);
    // The last opening frame has to set 48 outright: 12 x 0x555 is 0x3FFC, slightly short of a
    // quarter turn, and the exact cosine there would leave the door about 0.018 short, outside
    // this tolerance.
    EXPECT_NEAR(at12.offset, 48.0f, kEps);
    EXPECT_NEAR(at12.amplitude, 0.2f, kEps);
    EXPECT_EQ(at12.sound, 6);
    // Settling until S x 0.0667 + 12 = 104.05: 104 settles, 105 closes.
    EXPECT_EQ(BogyDoorSchedule(kBogyDoorSettle, true, 104, S, 48.0f, 0.1f).request, -1);
    EXPECT_EQ(BogyDoorSchedule(kBogyDoorSettle, true, 105, S, 48.0f, 0.1f).request, kBogyDoorClose);
    EXPECT_NEAR(BogyDoorSchedule(kBogyDoorSettle, true, 50, S, 48.0f, 0.2f).amplitude, 0.18f, kEps);
    // Closing: 16 steps of 3 over int(S - 104.05) = 1275 frames, 79.69 a step.
    const BogyDoorStep first = BogyDoorSchedule(kBogyDoorClose, true, 105, S, 48.0f, 0.0f);
    EXPECT_EQ(first.sound, 7);
    EXPECT_NEAR(first.offset, 48.0f, 0.01f);
    const float T = 1275.0f / 16.0f;
    const int k = 200; // frames into the span
    // At k = 200 two whole steps are done (200 / 79.69 = 2.51), worth 6, and the third has eased
    // in by about 0.91, so the door stands near 41.09. Each step starts slowly and ends fast.
    const float expected = 48.0f - (std::floor(k / T) * 3.0f + (1.0f - qzCosAng(static_cast<int>(std::fmod(k, T) / T * 16384.0f))) * 3.0f);
    // The cast gives 104, so the frame is 305, which is 200 frames after closing began at 105.
    EXPECT_NEAR(BogyDoorSchedule(kBogyDoorClose, true, static_cast<int>(104.046f) + k + 1, S, 48.0f, 0.0f).offset, expected, 0.05f);
    // The tolerance accepts a door anywhere within its last step of 3; the next check makes sure
    // it does not run past shut.
    EXPECT_NEAR(BogyDoorSchedule(kBogyDoorClose, true, 1379, S, 3.0f, 0.0f).offset, 0.0f, 3.01f);
    EXPECT_GE(BogyDoorSchedule(kBogyDoorClose, true, 1379, S, 3.0f, 0.0f).offset, 0.0f);
    // Stopped early: shut, with the slam only when open or settling.
    struct Stop {
        int mode, sound;
    } stops[] = {{kBogyDoorOpen, 8}, {kBogyDoorSettle, 8}, {kBogyDoorClose, -1}};
    // Once the flag drops, the frame and the offset of 40 no longer matter: the door goes straight
    // to 0 and back to waiting, from which only the flag starts it again.
    for (const Stop& s : stops) {
        const BogyDoorStep r = BogyDoorSchedule(s.mode, false, 300, S, 40.0f, 0.1f);
        EXPECT_EQ(r.request, kBogyDoorWait);
        EXPECT_EQ(r.offset, 0.0f);
        EXPECT_EQ(r.sound, s.sound) << s.mode;
    }
    EXPECT_EQ(BogyDoorSchedule(kBogyDoorWait, false, 0, S, 0.0f, 0.0f).request, -1);
    EXPECT_EQ(BogyDoorSchedule(kBogyDoorWait, true, 0, S, 0.0f, 0.0f).request, kBogyDoorOpen);
    EXPECT_EQ(BogyDoorVolume(0.0f, 120, 75), 120);
    // Halfway between 120 and 75 is 97.5, and the fraction is cut. Far away the volume rests at
    // the lower bound, as the next line shows, instead of falling further.
    EXPECT_EQ(BogyDoorVolume(100.0f, 120, 75), 97);
    EXPECT_EQ(BogyDoorVolume(250.0f, 125, 100), 100);
}

// In boss modes 1 to 3 a look starts only below distance 200 and below angle 0x3000, but an eye
// already looking keeps on up to and including 300, whatever the angle. The gap stops it from
// flickering between modes near one limit. A rolling eye gets no such benefit and goes to wander
// even at distance 10. Mode 4 looks regardless of distance and angle.
TEST(BogyRules, EyeModeFromTheBossModeWithTheLookHysteresis) {
    struct Row {
        int boss, eye;
        float d;
        std::int32_t diff;
        int out;
    } rows[] = {
        {0, kEyeLook, 10.0f, 0, kEyeWander},
        {1, kEyeWander, 199.0f, 0x2FFF, kEyeLook},  {1, kEyeWander, 200.0f, 0x1000, kEyeWander},
        {2, kEyeWander, 150.0f, 0x3000, kEyeWander}, {3, kEyeLook, 300.0f, 0x8000, kEyeLook},
        {3, kEyeLook, 300.5f, 0, kEyeWander},        {2, kEyeRoll, 10.0f, 0, kEyeWander},
        {4, kEyeWander, 900.0f, 0x8000, kEyeLook},   {5, kEyeLook, 0.0f, 0, kEyeRoll},
        {11, kEyeStill, 0.0f, 0, kEyeRoll},          {6, kEyeLook, 0.0f, 0, kEyeStill},
        {9, kEyeLook, 0.0f, 0, kEyeStill},           {12, kEyeWander, 0.0f, 0, kEyeStill},
    };
    for (const Row& r : rows) EXPECT_EQ(BogyEyeChoose(r.boss, r.eye, r.d, r.diff), r.out) << r.boss << " " << r.eye << " " << r.d;
}

// The value is the middle of the two bounds plus half their difference times the sine: 82 + 18 x
// sin. The sweep covers two full turns and allows no tolerance, since the result must not leave
// the bounds at all.
TEST(BogyRules, GlowSwingsWithinItsBytes) {
    EXPECT_NEAR(BogyGlowValue(-0x4000, 64, 100), 64.0f, kEps);
    EXPECT_NEAR(BogyGlowValue(0, 64, 100), 82.0f, kEps);
    EXPECT_NEAR(BogyGlowValue(0x4000, 64, 100), 100.0f, kEps);
    for (std::int32_t a = -0x10000; a <= 0x10000; a += 0x111) {
        const float v = BogyGlowValue(a, 64, 100);
        ASSERT_GE(v, 64.0f);
        ASSERT_LE(v, 100.0f);
    }
}

// Red and normal alternate in blocks of ten frames, starting with red at frame 0, and only in the
// exposed state at step 5; another step or state never blinks here.
TEST(BogyRules, RedBlinkEveryTenFramesOfTheFlinch) {
    EXPECT_TRUE(BogyBlinkRed(kBogyExposed, 5, 0));
    EXPECT_TRUE(BogyBlinkRed(kBogyExposed, 5, 9));
    EXPECT_FALSE(BogyBlinkRed(kBogyExposed, 5, 10));
    EXPECT_FALSE(BogyBlinkRed(kBogyExposed, 5, 19));
    EXPECT_TRUE(BogyBlinkRed(kBogyExposed, 5, 20));
    EXPECT_FALSE(BogyBlinkRed(kBogyExposed, 4, 0));
    EXPECT_FALSE(BogyBlinkRed(kBogyShadow, 5, 0));
}

// The step is 10 divided by the distance, held at 1: distance 100 gives 0.1, and 9.9 would give
// 1.01 without the hold.
TEST(BogyRules, BowlBlendStepStaysFiniteAtItsTarget) {
    // The blend step divides by the distance to the target: at the target it
    // turns at once instead of going infinite.
    EXPECT_EQ(BogyBowlBlendStep(0.0f), 1.0f);
    EXPECT_EQ(BogyBowlBlendStep(9.9f), 1.0f);
    EXPECT_NEAR(BogyBowlBlendStep(10.0f), 1.0f, kEps);
    EXPECT_NEAR(BogyBowlBlendStep(100.0f), 0.1f, kEps);
    // Negative zero is tried because dividing by it gives negative infinity, which an upper cap of
    // 1 alone would let through.
    EXPECT_TRUE(std::isfinite(BogyBowlBlendStep(-0.0f)));
}

} // namespace
