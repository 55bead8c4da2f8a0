// The final boss's first phase: its attack pattern per power, walk side
// choice, the pause, hurt and defeat transitions, the knock-back yaw and the
// distance ratio, pinned at their edges.
#include <gtest/gtest.h>

#include <vector>

#include "src/BossLast1/bl1_rules.h"

namespace {

// Runs the phase's rules as plain functions on a BL1Machine or on bare angles and points, and
// checks both the returned value and the fields left in the machine. An attack row is started with
// BL1FirstAttack and continued with BL1NextAttack on the same machine, which remembers its place
// in patternStep. Mode changes go through BL1SetMode, and a pause then runs on BL1PauseTick until
// that returns true. The tables put rows on both sides of a limit, so a changed comparison fails
// in a row that names the input.
struct PatternCase {
    float power;
    std::vector<int> kinds; // the first kinds in order, wrapping
    std::vector<int> modes;
};

TEST(BossLast1Rules, AttackPatternPerPowerWrapsAtTheRowEnd) {
    // Each kind has its mode: 0 and 1 walk, 2 glides, 3 to 5 are energy, 6 and 7 orbs. Four picks
    // are enough to see the wrap: at power 5 the row is 1, 3, 2 and the fourth pick is 1 again,
    // while the two-kind rows repeat after the second pick.
    const PatternCase cases[] = {
        {6.0f, {0, 2, 0, 2}, {kBL1WalkRequest, kBL1Glide, kBL1WalkRequest, kBL1Glide}},
        {5.0f, {1, 3, 2, 1}, {kBL1WalkRequest, kBL1Energy, kBL1Glide, kBL1WalkRequest}},
        {4.0f, {1, 4, 2, 1}, {kBL1WalkRequest, kBL1Energy, kBL1Glide, kBL1WalkRequest}},
        {3.0f, {1, 5, 6, 1}, {kBL1WalkRequest, kBL1Energy, kBL1Orbs, kBL1WalkRequest}},
        {2.0f, {1, 5, 6, 1}, {kBL1WalkRequest, kBL1Energy, kBL1Orbs, kBL1WalkRequest}},
        {1.0f, {7, 5, 7, 5}, {kBL1Orbs, kBL1Energy, kBL1Orbs, kBL1Energy}},
        // A power between whole values takes the lower row.
        {5.9f, {1, 3, 2, 1}, {kBL1WalkRequest, kBL1Energy, kBL1Glide, kBL1WalkRequest}},
    };
    for (const PatternCase& c : cases) {
        // A new machine for each power, so that no pattern step carries over from the case before.
        BL1Machine m;
        m.power = c.power;
        std::vector<int> kinds, modes;
        // The pick stores the kind in the machine, so the call has to come before m.kind is read.
        modes.push_back(BL1FirstAttack(m));
        kinds.push_back(m.kind);
        for (int i = 1; i < 4; ++i) {
            modes.push_back(BL1NextAttack(m));
            kinds.push_back(m.kind);
        }
        EXPECT_EQ(kinds, c.kinds) << "power " << c.power;
        EXPECT_EQ(modes, c.modes) << "power " << c.power;
    }
}

TEST(BossLast1Rules, DirectChoiceRestartsTheRowOnTheNextPick) {
    BL1Machine m;
    m.power = 4.0f;
    // A direct choice sets the step to -1, so the next pick moves to step 0: at power 4 that is
    // kind 1, whatever kind was chosen directly.
    EXPECT_EQ(BL1SetAttack(m, 6), kBL1Orbs);
    EXPECT_EQ(m.patternStep, -1);
    EXPECT_EQ(BL1NextAttack(m), kBL1WalkRequest);
    EXPECT_EQ(m.kind, 1);
    // Kind 9 has no attack, and the answer is kBL1NoMode.
    EXPECT_EQ(BL1SetAttack(m, 9), kBL1NoMode);
}

TEST(BossLast1Rules, WalkSpeedAndTurnStepByKind) {
    BL1Machine m;
    m.kind = 0;
    // The setup turns a walk request into the walk mode itself and takes speed and turn step from
    // the kind, so the kind must be set first.
    EXPECT_EQ(BL1WalkSetup(m), kBL1Walk);
    EXPECT_FLOAT_EQ(m.walkSpeed, 1.0f);
    EXPECT_EQ(m.turnStep, 56);
    m.kind = 1;
    BL1WalkSetup(m);
    EXPECT_FLOAT_EQ(m.walkSpeed, 1.3f);
    EXPECT_EQ(m.turnStep, 72);
}

// The angles are the front angle, then node 1's, then node 0's. Sides 0 and 2 are front sides, 1
// and 3 back sides. The result is 0 to walk on, 1 to reverse and 2 to change the walk.
struct SideCase {
    const char* what;
    BL1SideAngles angles;
    std::uint8_t oldSide;
    bool first;
    std::uint8_t side;
    int result;
};

TEST(BossLast1Rules, SideChoiceTable) {
    // 0x4000 is a quarter turn, so 0x5000 is 112.5 degrees, 0x3800 is 78.75 and 0x1800 is 33.75.
    // The sign picks the side within front or back: a front angle of 0 or more gives 0 and a
    // negative one 2, while past the limit a positive node 1 angle gives 3 and a negative one 1.
    // The 0x1800 limit counts only when the side changes: side 3 kept with node 1 at 0x3800 still
    // walks on.
    const SideCase cases[] = {
        // First call: limit 0x5000, always result 2.
        {"first, just left of front", {-1, 0, 0}, 0, true, 2, 2},
        {"first, right at the wide limit", {0x5000, 0, 0}, 0, true, 0, 2},
        {"first, past the wide limit, node 1 positive", {0x5001, 5, 0}, 0, true, 3, 2},
        {"first, past the wide limit, node 1 negative", {-0x5001, -5, 0}, 0, true, 1, 2},
        // Later calls: limit 0x4000.
        {"same front side walks on", {0x100, 0, 0}, 0, false, 0, 0},
        {"front at 0x4000 still front", {0x4000, 0, 0}, 0, false, 0, 0},
        {"past 0x4000 from front, node 0 near: keep", {0x4001, 1, 0x37FF}, 0, false, 0, 0},
        {"past 0x4000 from front, node 0 far: reverse", {0x4001, 1, 0x3800}, 0, false, 3, 1},
        {"back side kept, node 1 within 0x3800", {0x6000, 0x3800, 0}, 3, false, 3, 0},
        {"back side 3, node 1 beyond 0x3800: front 2", {0x6000, 0x3801, 0}, 3, false, 2, 1},
        {"back side 1, node 1 beyond 0x3800: front 0", {-0x6000, -0x3801, 0}, 1, false, 0, 1},
        {"front to front, near: walk on", {-0x1800, 0, 0}, 0, false, 2, 0},
        {"front to front, far: change walk", {-0x1801, 0, 0}, 0, false, 2, 2},
        {"back to back, near: walk on", {0x6000, 0x1800, 0}, 1, false, 3, 0},
        {"back to back, far: change walk", {0x6000, 0x1801, 0}, 1, false, 3, 2},
        {"back to front: reverse", {0x100, 0, 0}, 3, false, 0, 1},
    };
    for (const SideCase& c : cases) {
        // The side is both input and output, so the call gets a copy and the table stays as it is.
        std::uint8_t side = c.oldSide;
        EXPECT_EQ(BL1ChooseSide(c.angles, &side, c.first), c.result) << c.what;
        EXPECT_EQ(side, c.side) << c.what;
    }
}

// The mode reached can differ from the request, as a walk request ends in kBL1Walk. A paused walk
// or turn stores kBL1WalkResume as its return mode; the other rows store the mode they left. The
// three effect flags come back to the caller as the return value of BL1SetMode.
struct ModeCase {
    const char* what;
    int from;
    int request;
    int mode;
    int returnMode;
    bool blendIdle, finishOrbs, orbCleanup;
    bool pauseRequestAfter;
};

TEST(BossLast1Rules, PauseHurtAndDefeatTransitions) {
    const ModeCase cases[] = {
        {"walk paused resumes the walk", kBL1Walk, kBL1Pause, kBL1Pause, kBL1WalkResume, false, false, false, true},
        {"turn paused resumes the walk", kBL1Turn, kBL1Pause, kBL1Pause, kBL1WalkResume, false, false, false, true},
        {"energy paused blends to idle", kBL1Energy, kBL1Pause, kBL1Pause, kBL1Energy, true, false, false, true},
        {"orbs paused keep the spawner", kBL1Orbs, kBL1Pause, kBL1Pause, kBL1Orbs, false, false, false, true},
        {"orbs hurt finish the spawner", kBL1Orbs, kBL1Hurt, kBL1Hurt, kBL1Orbs, false, true, true, true},
        {"glide hurt", kBL1Glide, kBL1Hurt, kBL1Hurt, kBL1Glide, false, false, false, true},
        {"orbs defeated clean up", kBL1Orbs, kBL1Defeat, kBL1Defeat, kBL1Orbs, false, false, true, false},
        {"walk request from hurt", kBL1Hurt, kBL1WalkRequest, kBL1Walk, kBL1Hurt, false, false, false, false},
    };
    for (const ModeCase& c : cases) {
        BL1Machine m;
        m.mode = static_cast<std::uint8_t>(c.from);
        // The step, pause request and attack window start out set, so that a transition which
        // clears one of them can be told from one which leaves it alone.
        m.step = 3;
        m.pauseRequest = true;
        m.entityFlags = kBL1FlagAttackWindow;
        const BL1ModeEffects fx = BL1SetMode(m, c.request);
        EXPECT_EQ(m.mode, c.mode) << c.what;
        EXPECT_EQ(m.returnMode, c.returnMode) << c.what;
        EXPECT_EQ(fx.blendIdle, c.blendIdle) << c.what;
        EXPECT_EQ(fx.finishOrbs, c.finishOrbs) << c.what;
        EXPECT_EQ(fx.orbCleanup, c.orbCleanup) << c.what;
        EXPECT_EQ(m.pauseRequest, c.pauseRequestAfter) << c.what;
        // Every transition here closes the attack window and asks for the side to be chosen again.
        EXPECT_EQ(m.entityFlags & kBL1FlagAttackWindow, 0) << c.what;
        EXPECT_NE(m.sideFlags & kBL1SideReeval, 0) << c.what;
        // The pause keeps the step it interrupted; the others start at 0.
        EXPECT_EQ(m.step, c.request == kBL1Pause ? 3 : 0) << c.what;
    }
}

TEST(BossLast1Rules, PauseLastsItsFramesThenResumesWithoutANewWalkTimer) {
    BL1Machine m;
    m.mode = kBL1Walk;
    // 77 is an arbitrary value that has to come through the pause unchanged.
    m.timer = 77;
    m.pauseRequest = true;
    BL1SetMode(m, kBL1Pause);
    // Counts the ticks that return false; the tick that ends the pause comes after them and is not
    // counted.
    int frames = 0;
    while (!BL1PauseTick(m)) ++frames;
    EXPECT_EQ(frames, kBL1PauseFrames);
    EXPECT_EQ(m.mode, kBL1Walk);
    EXPECT_EQ(m.timer, 77) << "a resumed walk must keep its timer";
    EXPECT_FALSE(m.pauseRequest);
}

TEST(BossLast1Rules, HitLeadsToHurtOrDefeatAndWaitsInThem) {
    // The power is the value before the hit: 1.01 still leads to hurt, exactly 1 to defeat. A boss
    // already in hurt or defeat gets kBL1NoMode, even at power 1, so a second hit cannot restart
    // either.
    struct Case {
        int mode;
        float power;
        int result;
    } const cases[] = {
        {kBL1Walk, 6.0f, kBL1Hurt},    {kBL1Glide, 2.0f, kBL1Hurt},     {kBL1Orbs, 1.01f, kBL1Hurt},
        {kBL1Energy, 1.0f, kBL1Defeat}, {kBL1Pause, 0.5f, kBL1Defeat},  {kBL1Hurt, 3.0f, kBL1NoMode},
        {kBL1Defeat, 1.0f, kBL1NoMode},
    };
    for (const Case& c : cases) EXPECT_EQ(BL1HitMode(c.mode, c.power), c.result) << c.mode << " " << c.power;
    // Six hits from full power: five hurts, the sixth defeats.
    float power = kBL1StartPower;
    int hurts = 0;
    while (BL1HitMode(kBL1Walk, power) == kBL1Hurt) {
        ++hurts;
        // BL1HitMode only decides, so the test takes off the power itself, and the loop ends when
        // 1 is left.
        power -= 1.0f;
    }
    EXPECT_EQ(hurts, 5);
}

TEST(BossLast1Rules, KnockBackYawLeavesTheQuarterTurns) {
    // Yaws strictly between 0x3800 and 0x4800, or between 0xB800 and 0xC800, move to the upper end
    // of that band; the ends themselves stay. The half turn for a negative direction is added
    // before this check: 0x4000 - 0x8000 comes back to 0x4000 and ends at 0x4800. The yaw is also
    // reduced to one turn, so 0x14000 counts as 0x4000.
    struct Case {
        std::int32_t yaw;
        bool negative;
        std::int32_t result;
    } const cases[] = {
        {0x3800, false, 0x3800}, {0x3801, false, 0x4800}, {0x47FF, false, 0x4800}, {0x4800, false, 0x4800},
        {0xB800, false, 0xB800}, {0xB801, false, 0xC800}, {0xC7FF, false, 0xC800}, {0xC800, false, 0xC800},
        {0x4000 - 0x8000, true, 0x4800}, {0x1000, true, 0x9000}, {0x14000, false, 0x4800},
    };
    for (const Case& c : cases) EXPECT_EQ(BL1KnockBackYaw(c.yaw, c.negative), c.result) << std::hex << c.yaw;
}

TEST(BossLast1Rules, DistanceRatioAndItsStep) {
    struct Case {
        float x;
        float ratio;
    } const cases[] = {{0.0f, 0.0f}, {199.9f, 0.0f}, {200.0f, 0.0f}, {300.0f, 0.5f}, {400.0f, 1.0f}, {401.0f, 1.0f}};
    // The ratio is (distance - 200) / 200 held within 0 to 1. The height of 50 must not count: at
    // x = 300 it would make the distance about 304 and the ratio 0.52.
    for (const Case& c : cases) EXPECT_NEAR(BL1DistanceRatio({c.x, 50.0f, 0.0f}), c.ratio, 1e-4f) << c.x;
    // A step moves 0.02 toward the goal and lands on it when it is nearer than that, so 0.5 goes
    // to 0.51 and not past it to 0.52.
    EXPECT_FLOAT_EQ(BL1DistanceRatioStep(0.0f, 1.0f), 0.02f);
    EXPECT_FLOAT_EQ(BL1DistanceRatioStep(0.5f, 0.0f), 0.48f);
    EXPECT_FLOAT_EQ(BL1DistanceRatioStep(0.5f, 0.51f), 0.51f);
}

TEST(BossLast1Rules, AnglesAndDistancesAboutTheCentre) {
    // Height plays no part in the angle about the centre.
    EXPECT_EQ(BL1AngleDiff({0.0f, 0.0f, 10.0f}, {0.0f, -50.0f, 300.0f}), 0);
    // Angles grow from +z toward +x.
    EXPECT_NEAR(BL1AngleDiff({0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 0.0f}), 0x4000, 2);
    // The difference wraps to the short way round.
    EXPECT_NEAR(BL1AngleDiff({-1.0f, 0.0f, -10.0f}, {1.0f, 0.0f, -10.0f}), -2078, 8);
    EXPECT_FLOAT_EQ(BL1CentreDistance({3.0f, 100.0f, 4.0f}), 5.0f);
    // The rotation turns the same way as the angle difference: a quarter turn takes +z to +x, and
    // the height is kept.
    const qzVector turned = BL1RotateAboutCentre({0.0f, 7.0f, 10.0f}, 0x4000);
    EXPECT_NEAR(turned.x, 10.0f, 1e-3f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(turned.y, 7.0f);
    // The vector gives only the direction, so its length of 2 does not scale the 345; the height
    // comes out as -3, not as the input's 0.
    const qzVector p = BL1PointFromCentre({0.0f, 0.0f, 2.0f}, 345.0f);
    EXPECT_FLOAT_EQ(p.z, 345.0f);
    EXPECT_FLOAT_EQ(p.y, -3.0f);
}

} // namespace
