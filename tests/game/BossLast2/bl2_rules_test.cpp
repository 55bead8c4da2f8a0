// The final boss's second phase, its rules: the attack pattern per hit
// point, the weak point's slot pick, the orb shell (9, 40, 80) and the curve
// speed of a throw, the cannon's aim, clamp and choice, the star field's wrap
// and its points in the sphere, the ring pool and drain, the hint schedule,
// the voice channels' check and the sky's factor, pinned at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "port/sound/adx.h"
#include "src/BossLast2/bl2_rules.h"

namespace {

float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(BossLast2Rules, AttackPatternPerHitPointWrapsAtTheRowEnd) {
    struct Case {
        float hitPoints;
        std::vector<int> modes; // from a restart (index 255), five picks
    };
    const Case cases[] = {
        {6.0f, {5, 5, 5, 5, 5}},
        {5.0f, {8, 6, 2, 8, 6}},
        {4.0f, {9, 7, 2, 9, 7}},
        {3.0f, {10, 7, 2, 10, 7}},
        {2.0f, {11, 2, 11, 2, 11}},
        {1.0f, {12, 12, 12, 12, 12}},
        // Between whole values the lower row; out of range the nearest row.
        {5.5f, {8, 6, 2, 8, 6}},
        {0.5f, {12, 12, 12, 12, 12}},
        {9.0f, {5, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        std::uint8_t index = 255;
        std::vector<int> modes;
        for (int i = 0; i < 5; ++i) modes.push_back(BL2NextAttack(c.hitPoints, &index));
        EXPECT_EQ(modes, c.modes) << "hit points " << c.hitPoints;
    }
    // A change of hero restarts the row (255); an index past a short row
    // wraps to the first byte.
    std::uint8_t index = 1;
    EXPECT_EQ(BL2NextAttack(5.0f, &index), 2);
    EXPECT_EQ(index, 2);
    index = 1;
    EXPECT_EQ(BL2NextAttack(2.0f, &index), 11);
    EXPECT_EQ(index, 0);
}

TEST(BossLast2Rules, WeakSlotPickSkipsThePreviousSlotOnly) {
    struct Case {
        int previous, r, slot;
    };
    const Case cases[] = {
        // No previous slot: eight choices.
        {255, 0, 0}, {255, 4095, 0}, {255, 4096, 1}, {255, 28671, 6}, {255, 28672, 7}, {255, 32767, 7},
        // A previous slot: seven choices, the previous one skipped.
        {0, 0, 1}, {3, 0, 0}, {3, 14043, 2}, {3, 14044, 4}, {7, 32767, 6}, {6, 32767, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BL2WeakSlotPick(c.previous, c.r), c.slot) << "previous " << c.previous << ", r " << c.r;
    for (int previous = 0; previous < 8; ++previous)
        for (int r = 0; r < 32768; r += 97) EXPECT_NE(BL2WeakSlotPick(previous, r), previous);
}

TEST(BossLast2Rules, OrbShellOfEachKindOnItsRowsAndColumns) {
    struct Case {
        int total, rows, columns, made;
    };
    const Case cases[] = {{9, 3, 3, 9}, {40, 6, 7, 40}, {80, 8, 10, 80}};
    for (const Case& c : cases) {
        const BL2ShellShape shape = BL2OrbShellShape(c.total);
        EXPECT_EQ(shape.rows, c.rows) << c.total;
        EXPECT_EQ(shape.columns, c.columns) << c.total;
        qzVector homes[128];
        for (bool rival : {false, true}) {
            ASSERT_EQ(BL2OrbShell(c.total, rival, homes, 128), c.made) << c.total;
            for (int i = 0; i < c.made; ++i) EXPECT_NEAR(Length(homes[i]), 250.0f, 0.5f) << c.total << " orb " << i;
        }
    }
    // The capacity bounds the homes written.
    qzVector few[5];
    EXPECT_EQ(BL2OrbShell(80, false, few, 5), 5);
    // The columns sweep from the active hero's side: the lead hero's shell on
    // the side of positive z, the rival's on the other.
    qzVector lead[9], rival[9];
    BL2OrbShell(9, false, lead, 9);
    BL2OrbShell(9, true, rival, 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_GT(lead[i].z, 0.0f) << i;
        EXPECT_LT(rival[i].z, 0.0f) << i;
    }
}

TEST(BossLast2Rules, OrbCurveSpeedIsFiniteForATargetAtTheStart) {
    const qzVector start = {10.0f, 20.0f, 30.0f};
    struct Case {
        qzVector target;
        float speed;
    };
    const Case cases[] = {
        {{10.0f, 20.0f, 30.0f}, 2.5f},   // no distance: counted as one unit
        {{10.5f, 20.0f, 30.0f}, 2.5f},   // within a unit
        {{11.0f, 20.0f, 30.0f}, 2.5f},   // one unit
        {{12.0f, 20.0f, 30.0f}, 1.25f},  // two
        {{10.0f, 20.0f, 280.0f}, 0.01f}, // 250
    };
    for (const Case& c : cases) {
        const float v = BL2OrbCurveSpeed(start, c.target);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_FLOAT_EQ(v, c.speed);
    }
}

TEST(BossLast2Rules, CannonAimLiesBetweenTheHeroAndTheWeakPoint) {
    const qzVector weak = {0.0f, 0.0f, 0.0f};
    struct Case {
        qzVector hero;
        bool rival;
        qzVector aim;
    };
    const Case cases[] = {
        // On its own side: 200 toward the weak point for 400-600 away.
        {{0.0f, 0.0f, 500.0f}, false, {0.0f, 0.0f, 300.0f}},
        {{0.0f, 0.0f, 400.0f}, false, {0.0f, 0.0f, 200.0f}},
        // Beyond 600: 400 short of the weak point.
        {{0.0f, 0.0f, 1000.0f}, false, {0.0f, 0.0f, 400.0f}},
        {{0.0f, 0.0f, 600.0f}, false, {0.0f, 0.0f, 400.0f}},
        // Below 400: halfway.
        {{0.0f, 0.0f, 399.0f}, false, {0.0f, 0.0f, 199.5f}},
        {{0.0f, 0.0f, -300.0f}, true, {0.0f, 0.0f, -150.0f}},
        // On the other side of the boss its z counts as 0; x at least -300.
        {{0.0f, 100.0f, -500.0f}, false, {0.0f, 50.0f, 0.0f}},
        {{-800.0f, 0.0f, 0.0f}, true, {-150.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const qzVector a = BL2CannonAimPoint(c.hero, weak, c.rival);
        EXPECT_NEAR(a.x, c.aim.x, 1e-3f);
        EXPECT_NEAR(a.y, c.aim.y, 1e-3f);
        EXPECT_NEAR(a.z, c.aim.z, 1e-3f);
    }
}

TEST(BossLast2Rules, CannonAimClampKeepsTheBeamOffTheBodyNearTheBoss) {
    const float c = std::tan(0.5236f) * 100.0f; // for aim x = 100
    struct Case {
        qzVector aim;
        float cannonY;
        float y;
    };
    const Case cases[] = {
        {{100.0f, 200.0f, 0.0f}, 10.0f, c},      // a cannon above: from above
        {{100.0f, -200.0f, 0.0f}, 10.0f, -200.0f},
        {{100.0f, -200.0f, 0.0f}, -10.0f, c},    // a cannon below: from below
        {{100.0f, 200.0f, 0.0f}, -10.0f, 200.0f},
        {{100.0f, 200.0f, 600.0f}, 10.0f, c},    // |z| 600 is still clamped
        {{100.0f, 200.0f, 601.0f}, 10.0f, 200.0f},
        {{-900.0f, 0.0f, 0.0f}, 10.0f, std::tan(0.5236f) * -300.0f}, // x counts as at least -300
    };
    for (const Case& k : cases) EXPECT_NEAR(BL2CannonAimClamp(k.aim, {0.0f, k.cannonY, 0.0f}).y, k.y, 1e-3f);
}

TEST(BossLast2Rules, CannonAnglesAndTheCannonOfEachSlot) {
    const qzVector from = {0.0f, 0.0f, 0.0f};
    struct Case {
        qzVector aim;
        std::int32_t yaw, pitch;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 10.0f}, 0, 0}, {{10.0f, 0.0f, 0.0f}, 0x4000, 0}, {{0.0f, 10.0f, 0.0f}, 0, -0x4000},
        {{0.0f, -10.0f, 0.0f}, 0, 0x4000}, {{-10.0f, 0.0f, 0.0f}, -0x4000, 0},
    };
    for (const Case& c : cases) {
        const BL2Angles a = BL2CannonAimAngles(c.aim, from);
        EXPECT_NEAR(a.yaw, c.yaw, 2);
        EXPECT_NEAR(a.pitch, c.pitch, 2);
    }
    const int side0[8] = {0, 1, 0, 1, 0, 0, 0, 1};
    const int side1[8] = {0, 0, 1, 0, 1, 1, 1, 0};
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(BL2CannonChoice(0, slot), side0[slot]) << slot;
        EXPECT_EQ(BL2CannonChoice(1, slot), side1[slot]) << slot;
    }
    EXPECT_EQ(BL2CannonChoice(0, 255), 1);
    EXPECT_EQ(BL2CannonChoice(2, 0), 1);
}

TEST(BossLast2Rules, StarFieldWrapsAStarThatWouldLeaveTheSphere) {
    struct Case {
        qzVector star, d, after;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {2.0f, 4.0f, 6.0f}},
        // Ends at 500 exactly: still inside.
        {{490.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {500.0f, 0.0f, 0.0f}},
        // Past 500: mirrored through the doubled displacement.
        {{491.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {-481.0f, 0.0f, 0.0f}},
        {{0.0f, -499.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 497.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const qzVector a = BL2StarStep(c.star, c.d);
        EXPECT_FLOAT_EQ(a.x, c.after.x);
        EXPECT_FLOAT_EQ(a.y, c.after.y);
        EXPECT_FLOAT_EQ(a.z, c.after.z);
    }
}

// Draws from a list, then the middle.
const int* g_draws = nullptr;
int g_drawCount = 0;
int g_drawAt = 0;
int ListDraw() { return g_drawAt < g_drawCount ? g_draws[g_drawAt++] : 16384; }

TEST(BossLast2Rules, RandomPointInSphereDrawsAgainUntilInside) {
    // The first point is a corner of the cube (outside), the second too; the
    // third lies inside.
    const int draws[] = {32767, 32767, 32767, 0, 0, 0, 24576, 16384, 16384};
    g_draws = draws;
    g_drawCount = 9;
    g_drawAt = 0;
    const qzVector p = BL2RandomPointInSphere(500.0f, ListDraw);
    EXPECT_EQ(g_drawAt, 9);
    EXPECT_FLOAT_EQ(p.x, 250.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    EXPECT_LE(Length(p), 500.0f);
}

TEST(BossLast2Rules, RingPoolAndDrain) {
    for (const auto& [swaps, pool] : {std::pair{1, 50}, std::pair{3, 50}, std::pair{4, 40}, std::pair{9, 40}})
        EXPECT_EQ(BL2RingPool(swaps), pool) << swaps;
    struct Case {
        BL2Rings before;
        std::uint32_t frame;
        BL2Rings after;
    };
    const Case cases[] = {
        {{50, 0, 50}, 100, {49, 1, 50}},
        {{1, 49, 50}, 17999, {0, 50, 50}},
        {{0, 40, 40}, 200, {0, 40, 40}},
        // From the five-minute mark all rings are gone.
        {{30, 20, 50}, 18000, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const BL2Rings r = BL2RingDrain(c.before, c.frame);
        EXPECT_EQ(r.active, c.after.active) << c.frame;
        EXPECT_EQ(r.other, c.after.other) << c.frame;
        EXPECT_EQ(r.pool, c.after.pool) << c.frame;
    }
}

TEST(BossLast2Rules, HintScheduleAndMessagesPerHero) {
    const int frames[kBL2Hints] = {1800, 3600, 5400, 7200, 9000, 10800, 12600, 14400, 16200, 17400};
    const int lead[kBL2Hints] = {4, 14, 6, 8, 10, 12, 16, 18, 20, 22};
    for (int i = 0; i < kBL2Hints; ++i) {
        EXPECT_EQ(BL2HintFrame(i), frames[i]);
        EXPECT_EQ(BL2HintMessage(i, false), lead[i]);
        EXPECT_EQ(BL2HintMessage(i, true), lead[i] + 1);
    }
    EXPECT_EQ(BL2HintFrame(10), -1);
    EXPECT_EQ(BL2HintMessage(10, false), -1);
    EXPECT_EQ(BL2HintFrame(-1), -1);
}

TEST(BossLast2Rules, VoicesCheckWalksOnlyTheVoiceChannels) {
    VoiceChannel channels[3] = {};
    for (VoiceChannel& c : channels) c.status = -1;
    std::uint32_t stop = 99;
    EXPECT_EQ(BL2VoicesCheck(channels, kBL2VoiceChannels, &stop), 0);
    EXPECT_EQ(stop, 0u);
    // A busy line of class 3 is to be stopped; one of another class is busy.
    channels[0].status = 2;
    channels[0].priority = 3;
    EXPECT_EQ(BL2VoicesCheck(channels, kBL2VoiceChannels, &stop), 0);
    EXPECT_EQ(stop, 1u);
    channels[1].status = 3;
    channels[1].priority = 2;
    EXPECT_EQ(BL2VoicesCheck(channels, kBL2VoiceChannels, &stop), -1);
    // Idle states: 0, 5 and -1.
    for (int s : {0, 5, -1}) {
        channels[0].status = channels[1].status = s;
        EXPECT_EQ(BL2VoicesCheck(channels, kBL2VoiceChannels, &stop), 0) << s;
    }
    // The record's third slot is no voice channel: whatever it holds is not
    // read.
    channels[2].status = 1;
    channels[2].priority = 1;
    EXPECT_EQ(kBL2VoiceChannels, 2);
    EXPECT_EQ(BL2VoicesCheck(channels, kBL2VoiceChannels, &stop), 0);
}

TEST(BossLast2Rules, SkyFactorByThePlayFrame) {
    const std::pair<std::uint32_t, float> cases[] = {
        {0, 0.0f}, {7200, 0.0f}, {7201, 1.0f / 10800.0f}, {12600, 0.5f}, {17999, 10799.0f / 10800.0f},
        {18000, 1.0f}, {40000, 1.0f},
    };
    for (const auto& [frame, factor] : cases) EXPECT_NEAR(BL2SkyFactor(frame), factor, 1e-6f) << frame;
}

TEST(BossLast2Rules, BossPointMirrorsTheWeakPointAcrossTheBody) {
    struct Case {
        qzVector weak;
        bool rival;
        qzVector point;
    };
    const Case cases[] = {
        {{10.0f, 20.0f, 150.0f}, false, {10.0f, 20.0f, -150.0f}},
        {{10.0f, 20.0f, 100.0f}, false, {10.0f, 20.0f, -100.0f}},
        {{10.0f, 20.0f, 99.0f}, false, {10.0f, 20.0f, -120.0f}},
        {{10.0f, 20.0f, -99.0f}, true, {10.0f, 20.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        const qzVector p = BL2BossPoint(c.weak, c.rival);
        EXPECT_FLOAT_EQ(p.x, c.point.x);
        EXPECT_FLOAT_EQ(p.y, c.point.y);
        EXPECT_FLOAT_EQ(p.z, c.point.z);
    }
}

TEST(BossLast2Rules, OrbTrailColoursFadeOverFourteenEntries) {
    struct Case {
        int age;
        std::uint32_t argb;
    } const cases[] = {{0, 0xFF330011u}, {1, 0xE0330011u}, {2, 0xD0330011u}, {12, 0x30330011u},
                       {13, 0x20330011u}, {14, 0u}};
    for (const Case& c : cases) EXPECT_EQ(BL2OrbTrailColour(c.age), c.argb) << c.age;
}

TEST(BossLast2Rules, AngleToTheCameraByHeightAndDistance) {
    const qzVector orb = {10.0f, 20.0f, 30.0f};
    struct Case {
        qzVector camera;
        std::int32_t pitch;
    } const cases[] = {
        {{110.0f, 20.0f, 30.0f}, 0},        // level: atan2(100, 0) is a quarter turn
        {{10.0f, 120.0f, 30.0f}, -0x4000},  // straight above
        {{10.0f, -80.0f, 30.0f}, 0x4000},   // straight below
        {{10.0f, 120.0f, 130.0f}, -0x2000}, // 45 degrees up
    };
    for (const Case& c : cases) EXPECT_NEAR(BL2AngleToCamera(orb, c.camera), c.pitch, 1) << c.camera.y;
}

} // namespace

