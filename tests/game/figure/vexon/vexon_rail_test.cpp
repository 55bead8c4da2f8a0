// Rails, board and charge of the speed characters on paths built here: the
// grind's stance, gravity, drag, bend push and wobble; the trick jump's tiers
// and ramp bonus; the board's lean and commands; the light-speed charge's
// life; the two-player position bar's goal and progress.
#include "src/figure/vexon/vexon_move.h"

#include "graphics/motion/qz_motion.h"
#include "src/hud/score.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_command.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "tests/game/figure/vexon/vexon_fixture.h"

#include <cmath>

namespace vexontest {
namespace {

// A straight rail along x, and one that bends at its second and third points.
const PathPoint1 kStraightPoints[3] = {{0, 0, 100.0f, {0, 0, 0}}, {0, 0, 100.0f, {100, 0, 0}}, {0, 0, 0.0f, {200, 0, 0}}};
// The third value of a point is the distance to the next one and the record's total is their sum,
// here 100 + 100 + 0 = 200. A point that moves needs its length and the total changed with it.
const PathRecord kStraight = {kPathAngles, 3, 200.0f, kStraightPoints, nullptr};
const PathPoint1 kBendPoints[4] = {
    {0, 0, 50.0f, {0, 0, 0}}, {0, 0, 50.0f, {50, 0, 0}}, {0, 0, 50.0f, {90, 0, 30}}, {0, 0, 0.0f, {130, 0, 60}}};
// After the first point the steps are 3-4-5 triangles: from (50, 0, 0) to (90, 0, 30) is 40 along
// x and 30 along z, so 50 long. Three lengths of 50 give the total of 150.
const PathRecord kBend = {kPathAngles, 4, 150.0f, kBendPoints, nullptr};

// Gives the grind rows a motion with a known frame count, since the step's wobble limits depend on
// it, and offers OnRail to put the character into a defined riding state before a step.
class RailTest : public SpeedTest {
protected:
    void SetUp() override {
        SpeedTest::SetUp();
        motion_ = {};
        // With 11 frames the wobble limits tested below come out as 0.9 x 11 = 9.9 standing and
        // 0.8 x 11 = 8.8 crouched, so a change here moves those cases too.
        motion_.frameCount = 11;
        for (int row = 104; row <= 113; ++row) PlayerMotionTable[VexonMotionTable[row].motionId].motion = &motion_;
    }
    // The motion table is global and outlives the test while motion_ is a member of the fixture,
    // so the pointers have to be taken out again or they would dangle in the next test.
    void TearDown() override {
        for (int row = 104; row <= 113; ++row) PlayerMotionTable[VexonMotionTable[row].motionId].motion = nullptr;
        SpeedTest::TearDown();
    }
    // Sets the work's speed and the mass's velocity alike and makes the current and requested rows
    // equal, so a different requested row afterwards was chosen by the step. It leaves
    // moveCounter, pathDistance and the buttons alone; tests that depend on those set them
    // themselves.
    void OnRail(const PathRecord* path, const qzVector& pos, float speed, int row, float frame = 0.0f) {
        w_->ridePath = path;
        e_->pos = pos;
        w_->speed = {speed, 0, 0};
        m_->velocity = {speed, 0, 0};
        m_->force = {0, 0, 0};
        w_->motion.currentEntry = static_cast<std::int16_t>(row);
        w_->motion.requestedEntry = static_cast<std::int16_t>(row);
        w_->motion.frame = frame;
        w_->motion.mode = 0;
    }
    qzMotion motion_;
};

TEST_F(RailTest, TheGrindTakesGravityByStanceAndSlopeAndDragsAboveItsLimit) {
    struct Case {
        const char* what;
        bool crouch;
        float speed;
        qzVector velocity;  // its direction against gravity decides downhill
        float accelX;
        float accelY;
        int requested;
    };
    const float w = 0.08f;  // weight
    const Case cases[] = {
        {"standing, level: downhill rule, 0.6 weight", false, 5.0f, {5, 0, 0}, 0.0f, -0.6f * w, 104},
        {"standing, uphill: full weight", false, 5.0f, {5, 1, 0}, 0.0f, -w, 104},
        {"crouched, level: 1.4 weight", true, 5.0f, {5, 0, 0}, 0.0f, -1.4f * w, 106},
        {"crouched, uphill: 0.8 weight", true, 5.0f, {5, 1, 0}, 0.0f, -0.8f * w, 106},
        {"standing at 6.44: no drag", false, 6.44f, {5, 1, 0}, 0.0f, -w, 104},
        {"standing at 6.5: drag", false, 6.5f, {5, 1, 0}, -0.008f * 6.5f, -w, 104},
        {"crouched at 15.64: no drag", true, 15.64f, {5, 1, 0}, 0.0f, -0.8f * w, 106},
        {"crouched at 16: drag", true, 16.0f, {5, 1, 0}, -0.008f * 16.0f, -0.8f * w, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnRail(&kStraight, {50, 0, 0}, c.speed, 104, 0.0f);
        m_->velocity = c.velocity;
        // Each case starts on standing row 104, so the crouched cases also show that holding the
        // button moves the request to row 106.
        ButtonBXHeld[0] = c.crouch ? 1 : 0;
        // A counter of 0 stays under the count the bend push needs, and lets the check below see
        // that one step adds one.
        f_->moveCounter = 0;
        VexonRailGrindStep(e_, m_, w_);
        // OnRail gives no distance, so the 50 has to come from the position: x = 50 lies halfway
        // along the first segment of 100.
        EXPECT_FLOAT_EQ(w_->pathDistance, 50.0f);
        EXPECT_EQ(e_->rot.y, 0);
        EXPECT_NEAR(w_->accel.x, c.accelX, 1e-6f);
        EXPECT_NEAR(w_->accel.y, c.accelY, 1e-6f);
        EXPECT_NEAR(w_->accel.z, 0.0f, 1e-6f);
        EXPECT_EQ(w_->motion.requestedEntry, c.requested);
        EXPECT_EQ(f_->moveCounter, 1);
    }
}

TEST_F(RailTest, RidingTheRailBackwardKeepsTheYawTurnedAround) {
    OnRail(&kStraight, {50, 0, 0}, -3.0f, 104);
    // The yaw starts 0x100 away from half a turn, so the check shows it being snapped to the
    // rail's reversed direction and not merely left as it was. The low 16 bits are compared, which
    // makes a negative and a positive form of the same angle equal.
    e_->rot.y = 0x8000 + 0x100;
    VexonRailGrindStep(e_, m_, w_);
    EXPECT_EQ(e_->rot.y & 0xFFFF, 0x8000);
    EXPECT_EQ(m_->wantedRotation.y & 0xFFFF, 0x8000);
}

TEST_F(RailTest, ABendPushesTheGrinderOutwardOnceItHasRiddenThreeFrames) {
    // On the second segment (direction (0.8, 0, 0.6)) at distance 60: the
    // bend (10, 0, -30) normalised has a side part of -0.948683 in the
    // rider's frame, pushed by (0.16 x 5)^(1/4) = 0.945742.
    for (std::int16_t counter : {2, 3}) {
        SCOPED_TRACE(counter);
        // The point (58, 0, 6) is (8, 0, 6) past the bend, which is 10 along the second segment;
        // with the 50 of the first that makes the distance 60.
        OnRail(&kBend, {58, 0, 6}, 5.0f, 104);
        m_->velocity = {4, 3, 3};  // uphill: the forward term is left whole
        f_->moveCounter = counter;
        VexonRailGrindStep(e_, m_, w_);
        EXPECT_NEAR(w_->pathDistance, 60.0f, 1e-3f);
        // The push is the side part times the strength: -0.948683 x 0.945742 = -0.897209. A
        // counter of 2 before the step gives none, a counter of 3 gives it whole.
        EXPECT_NEAR(w_->accel.z, counter > 2 ? -0.897209f : 0.0f, 2e-4f);
    }
    // Below walking speed (0.46) there is no push.
    OnRail(&kBend, {58, 0, 6}, 0.45f, 104);
    // The counter is high enough for a push, so the low speed alone has to hold it back.
    f_->moveCounter = 3;
    VexonRailGrindStep(e_, m_, w_);
    EXPECT_NEAR(w_->accel.z, 0.0f, 1e-6f);
    // A rider whose rail went away under it (its path cleared) rides on at
    // speed without a push and without reading a path.
    OnRail(nullptr, {58, 0, 6}, 5.0f, 104);
    m_->velocity = {4, 3, 3};
    f_->moveCounter = 3;
    // Without a path the distance cannot be worked out from the position, so it is preset here and
    // must come through the step unchanged.
    w_->pathDistance = 60.0f;
    VexonRailGrindStep(e_, m_, w_);
    EXPECT_NEAR(w_->accel.z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(w_->pathDistance, 60.0f);
}

// The limit is compared with the motion's frame, and standing riders must also be slower than 1.0.
// Starting a wobble requests row 112 or 113 according to the leaning row and counts the first
// wobble frame in the same step, hence ballFrames of 1.
TEST_F(RailTest, LeaningFarEnoughStartsTheWobble) {
    struct Case {
        const char* what;
        int row;
        float speed;
        float frame;
        int requested;
        int ballFrames;
    };
    // 11 frames: standing wobbles from 9.9 below speed 1.0, crouched from 8.8.
    const Case cases[] = {
        {"standing, frame 9.8", 104, 0.5f, 9.8f, 104, 0},
        {"standing, frame 10", 104, 0.5f, 10.0f, 112, 1},
        {"standing, speed 0.99", 109, 0.99f, 10.0f, 113, 1},
        {"standing, speed 1.0", 109, 1.0f, 10.0f, 109, 0},
        {"crouched, frame 8.7", 106, 5.0f, 8.7f, 106, 0},
        {"crouched, frame 8.9 at any speed", 111, 5.0f, 8.9f, 113, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnRail(&kStraight, {50, 0, 0}, c.speed, c.row, c.frame);
        // Rows 106 and 111 are the crouched ones. The button has to agree with the row, because
        // the step picks the stance from the button and would otherwise apply the standing limit.
        ButtonBXHeld[0] = (c.row == 106 || c.row == 111) ? 1 : 0;
        f_->ballFrames = 0;
        VexonRailGrindStep(e_, m_, w_);
        EXPECT_EQ(w_->motion.requestedEntry, c.requested);
        EXPECT_EQ(f_->ballFrames, c.ballFrames);
    }
}

// The straight rail has no bend and so no side push, which lets the wobble end at once: the count
// of 40 drops to 0 and the lean row resumes at carried frame 5.5, half of the 11 frames.
TEST_F(RailTest, AWobbleRecoversWhenTheSidePushIsSmallAndCountsOtherwise) {
    OnRail(&kStraight, {50, 0, 0}, 5.0f, 112, 3.0f);
    f_->ballFrames = 40;
    VexonRailGrindStep(e_, m_, w_);
    EXPECT_EQ(w_->motion.requestedEntry, 104);
    EXPECT_FLOAT_EQ(w_->motion.carriedFrame, 5.5f);
    EXPECT_EQ(f_->ballFrames, 0);
    // Crouched the recovery goes to the crouched row.
    OnRail(&kStraight, {50, 0, 0}, 5.0f, 113, 3.0f);
    ButtonBXHeld[0] = 1;
    VexonRailGrindStep(e_, m_, w_);
    EXPECT_EQ(w_->motion.requestedEntry, 107);
}

TEST_F(RailTest, TheLeanFirstComesUprightThenSwitchesSides) {
    // Fast on the straight rail a bend of zero gives no lean: t is 0.
    OnRail(&kStraight, {50, 0, 0}, 5.0f, 105, 4.0f);
    // OnRail has set the mode to 0, so the lean's mode 13 has to be written after it.
    w_->motion.mode = 13;
    VexonRailGrindStep(e_, m_, w_);
    // FloatApproach toward 0 with step max(0.2, 0.2 x 4) = 0.8.
    EXPECT_FLOAT_EQ(w_->motion.frame, 3.2f);
    EXPECT_EQ(w_->motion.requestedEntry, 105);
    // On the bend the push is to the negative side: a positive row at frame 0 swaps.
    OnRail(&kBend, {58, 0, 6}, 5.0f, 105, 0.0f);
    w_->motion.mode = 13;
    // The counter has to be at 3 for the bend to push at all; without the push there would be no
    // side to switch to.
    f_->moveCounter = 3;
    VexonRailGrindStep(e_, m_, w_);
    EXPECT_EQ(w_->motion.requestedEntry, 104);
    // The swap of rows leaves the frame at 0, so the lean to the new side does not begin to grow
    // in the step that changes sides.
    EXPECT_FLOAT_EQ(w_->motion.frame, 0.0f);
}

// --- Trick jump ---

class TrickJumpTest : public RailTest {
protected:
    // Meets the jump's conditions in advance: the character's collision names the ramp as the last
    // thing touched and the A button is pressed. The ramp's counter of 25 is what the jump later
    // hands to the no-control timer.
    void SetUp() override {
        RailTest::SetUp();
        ramp_ = MakeObject({0, 0, 0}, {0, 0, 0}, 1, 20);
        ASSERT_NE(ramp_, nullptr);
        ramp_->entity->counter = 25;
        e_->colli->lastOther = ramp_->entity->colli;
        ButtonAPressed[0] = 1;
    }
    Task* ramp_ = nullptr;
};

// From 9.2 up the speed becomes 11.96, from 6.44 it is raised to 9.2, and below that it is kept.
// The tier goes by the size of the speed and the sign survives: -7.0 becomes -9.2. Under 3.68 the
// jump still happens, but with the plain row 15 and a lift of 1.66.
TEST_F(TrickJumpTest, TheTierFollowsTheSpeedOffTheRamp) {
    struct Case {
        float speed;
        float newSpeed;
        int motion;
        float up;
        int rank;
    };
    const Case cases[] = {
        {9.2f, 11.96f, 114, 5.0f, 0},   {9.19f, 9.2f, 115, 4.0f, 1},  {6.44f, 9.2f, 115, 4.0f, 1},
        {6.43f, 6.43f, 116, 3.0f, 2},   {3.68f, 3.68f, 116, 3.0f, 2}, {3.67f, 3.67f, 15, 1.66f, 3},
        {-9.2f, -11.96f, 114, 5.0f, 0}, {-7.0f, -9.2f, 115, 4.0f, 1}, {0.47f, 0.47f, 15, 1.66f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        e_->action = 71;
        // The path flag and 0x500 are set beforehand, as is a tilted rotation, so the checks can
        // tell that the jump cleared them. The yaw is not checked.
        e_->flags = kEntityOnPath | 0x500;
        e_->rot = {0x100, 0x200, 0x300};
        w_->speed = {c.speed, 0, 0};
        EXPECT_EQ(VexonRailTrickJump(e_, w_, f_), 1);
        EXPECT_EQ(e_->action, 73);
        EXPECT_FLOAT_EQ(w_->speed.x, c.newSpeed);
        EXPECT_FLOAT_EQ(w_->speed.y, c.up);
        EXPECT_EQ(w_->motion.requestedEntry, c.motion);
        EXPECT_EQ(f_->trickRank, c.rank);
        EXPECT_EQ(e_->rot.x, 0);
        EXPECT_EQ(e_->rot.z, 0);
        EXPECT_EQ(e_->flags & (kEntityOnPath | 0x500), 0);
        EXPECT_EQ(w_->motion.nextEntry, 15);
        EXPECT_EQ(w_->noControlTimer, 25);
    }
}

// Each step takes away one condition and restores the one before, so a refusal has a single cause.
// The speed limit is exclusive: 0.46 is refused here, while 0.47 jumps in the tier table.
TEST_F(TrickJumpTest, NoJumpBelowWalkSpeedWithoutThePressOrOffTheRamp) {
    w_->speed = {0.46f, 0, 0};  // physics 9 itself
    EXPECT_EQ(VexonRailTrickJump(e_, w_, f_), 0);
    w_->speed = {9.0f, 0, 0};
    ButtonAPressed[0] = 0;
    EXPECT_EQ(VexonRailTrickJump(e_, w_, f_), 0);
    ButtonAPressed[0] = 1;
    e_->flags = kPlayerNoControl;
    EXPECT_EQ(VexonRailTrickJump(e_, w_, f_), 0);
    e_->flags = 0;
    ramp_->entity->mode = 19;
    EXPECT_EQ(VexonRailTrickJump(e_, w_, f_), 0);
    // The action is still 0 after the four refusals, so a refused jump has not moved the character
    // into action 73.
    EXPECT_EQ(e_->action, 0);
}

TEST_F(TrickJumpTest, TheRampsValueGivesABonusUnlessItsPlacementIsMarked) {
    struct Case {
        float speed;
        qzVector scale;
        bool marked;
        float result;
        int rank;
    };
    const Case cases[] = {
        {9.5f, {1, 1, 0.5f}, false, 11.96f + 10.0f, 0},  // m 50: + 10
        {9.5f, {1, 1, 2.75f}, false, 11.96f - 5.0f, 0},  // m 75: - 5
        {9.5f, {1, 1, 3.0f}, false, 11.96f, 0},          // m 0: none
        {7.0f, {1, 0.25f, 0.5f}, false, 9.2f + 5.0f, 1}, // rank 1 reads y
        {5.0f, {1, 0.5f, 0.5f}, false, 5.0f, 2},         // rank 2: none
        {9.5f, {1, 1, 0.5f}, true, 11.96f, 255},         // marked: no bonus
    };
    PlacementEntry entry{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        ramp_->entity->scale = c.scale;
        // A nonzero user value marks the placement. The speed tier still applies then, but the
        // bonus is dropped and the rank is stored as 255.
        entry.user = c.marked ? 1 : 0;
        ramp_->setEntry = &entry;
        w_->speed = {c.speed, 0, 0};
        VexonRailTrickJump(e_, w_, f_);
        EXPECT_NEAR(w_->speed.x, c.result, 1e-5f);
        EXPECT_EQ(f_->trickRank, c.rank);
    }
    // The entry is a local of this test, so the ramp must let go of it before the teardown can
    // look at it.
    ramp_->setEntry = nullptr;
}

// --- Board ---

class BoardTest : public SpeedTest {
protected:
    // Runs one board step from a given lean with the stick pushed and the character on a path. The
    // a is the side value, positive to the right; the row tells the side and the frame how far the
    // lean has gone.
    void Lean(int action, int row, float frame, float a) {
        e_->action = static_cast<std::uint8_t>(action);
        e_->flags = kEntityOnPath;
        w_->motion.requestedEntry = static_cast<std::int16_t>(row);
        w_->motion.mode = 13;
        w_->motion.frame = frame;
        w_->inputAccel = a;
        w_->speed = {0, 0, 0};
        StickMagnitude[0] = 1.0f;
        VexonBoardStep(m_, e_, w_);
    }
};

// Rows 121 and 123 lean left, 122 and 124 right, and a side can change only at frame 0: a full
// left push at frame 3 on the right goes back to 1, while at frame 0 it swaps to row 121 and leans
// to 1. Action 77 uses the pair 123 and 124 and action 76 the pair 121 and 122, keeping side and
// lean on the change.
TEST_F(BoardTest, TheLeanFollowsTheSticksSideValue) {
    struct Case {
        const char* what;
        int action, row;
        float frame, a;
        int newRow;
        float newFrame;
    };
    const Case cases[] = {
        {"right from upright: other row, +0.5", 76, 121, 0.0f, 0.5f, 122, 0.5f},
        {"right, stepping by |a|", 76, 122, 3.0f, 1.0f, 122, 4.0f},
        {"right, within 1 of 16: reaches it", 76, 122, 15.5f, 1.0f, 122, 16.0f},
        {"left while leaning right: back by 2", 76, 122, 3.0f, -1.0f, 122, 1.0f},
        {"left from upright: swaps", 76, 122, 0.0f, -1.0f, 121, 1.0f},
        {"no side value: back by 1", 76, 121, 3.0f, 0.0f, 121, 2.0f},
        {"above a smaller target: down by 0.5", 76, 122, 10.0f, 0.25f, 122, 9.5f},
        {"fast mode takes the slope rows", 77, 121, 3.0f, 0.0f, 123, 2.0f},
        {"ride mode leaves them", 76, 124, 3.0f, 0.0f, 122, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lean(c.action, c.row, c.frame, c.a);
        EXPECT_EQ(w_->motion.requestedEntry, c.newRow);
        EXPECT_FLOAT_EQ(w_->motion.frame, c.newFrame);
    }
}

// The stick is held fully to the right on a right-leaning row, which would carry frame 5 on to 6
// with control. Without control it falls by 1 a step instead.
TEST_F(BoardTest, WithoutControlTheLeanOnlyComesBack) {
    e_->action = 76;
    e_->flags = kPlayerNoControl | kEntityOnPath;
    w_->motion.requestedEntry = 122;
    w_->motion.mode = 13;
    w_->motion.frame = 5.0f;
    w_->inputAccel = 1.0f;
    StickMagnitude[0] = 1.0f;
    VexonBoardStep(m_, e_, w_);
    EXPECT_FLOAT_EQ(w_->motion.frame, 4.0f);
    // Off a path with the no-control timer running, likewise.
    e_->flags = 0;
    // The second step goes on from the first one's frame, so 4 becomes 3.
    w_->noControlTimer = 3;
    VexonBoardStep(m_, e_, w_);
    EXPECT_FLOAT_EQ(w_->motion.frame, 3.0f);
}

// A command that takes the rider off the board returns 1, the rest return 0 and keep action 76 and
// row 121. Codes 9 and 33 request the row given in commandParam, here 77, whereas 15 and 37
// request fixed rows. The flags lost differ too: 0x2500 is 0x2000 and 0x500 together, and code 37
// drops just the 0x2000.
TEST_F(BoardTest, TheBoardTakesItsFewCommands) {
    struct Case {
        int code;
        int result;
        int action;
        int requested;
        std::uint16_t flagsAfter;
    };
    const std::uint16_t start = kEntityCommandPending | kEntityOnPath | 0x500 | 0x3C;
    const Case cases[] = {
        {9, 1, 18, 77, static_cast<std::uint16_t>(start & ~0x2500)},
        {15, 1, 10, 15, start},
        {17, 0, 76, 121, start},
        {33, 1, 53, 77, static_cast<std::uint16_t>(start & ~0x2500)},
        {37, 1, 57, 59, static_cast<std::uint16_t>(start & ~0x2000)},
        {12, 0, 76, 121, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        e_->action = 76;
        e_->flags = start;
        e_->command = static_cast<std::uint8_t>(c.code);
        w_->commandParam = 77;
        w_->motion.requestedEntry = 121;
        w_->motion.currentEntry = 121;
        EXPECT_EQ(VexonBoardCommandStep(e_, w_, m_), c.result);
        EXPECT_EQ(e_->action, c.action);
        EXPECT_EQ(w_->motion.requestedEntry, c.requested);
        EXPECT_EQ(e_->flags, c.flagsAfter);
    }
    // Without the pending flag nothing is read.
    e_->flags = 0;
    // Code 15 was accepted in the table above, so the 0 here comes from the missing flag.
    e_->command = 15;
    EXPECT_EQ(VexonBoardCommandStep(e_, w_, m_), 0);
}

// The limit itself is not enough: 1.39 leaves the path flag off and 1.4 sets it.
TEST_F(BoardTest, CommandSeventeenPutsTheBoardOnAPathOnlyAboveJogSpeed) {
    for (float speed : {1.39f, 1.4f}) {
        e_->flags = kEntityCommandPending;
        e_->command = 17;
        w_->speed = {speed, 0, 0};
        VexonBoardCommandStep(e_, w_, m_);
        EXPECT_EQ((e_->flags & kEntityOnPath) != 0, speed > 1.39f) << speed;
    }
}

TEST_F(BoardTest, TheRestartCommandStandsTheRiderAndClearsItsPowerUps) {
    e_->flags = kEntityCommandPending | 0x2500 | 0x3C;
    e_->command = 36;
    // The extra bit 0x10 lies outside the cleared mask 0xC003 and has to survive the restart.
    w_->powerUpFlags = 0xC003 | 0x10;
    EXPECT_EQ(VexonBoardCommandStep(e_, w_, m_), 1);
    EXPECT_EQ(w_->powerUpFlags, 0x10);
    EXPECT_EQ(e_->flags & (0x2500 | 0x3C), 0);
    EXPECT_EQ(e_->action, 0);
}

// --- Light-speed charge ---

class ChargeTest : public SpeedTest {
protected:
    // The task list is a ring, so the walk stops when the next task is the head again; without
    // that test a missing charge would loop forever. Null means the charge has ended or was never
    // made.
    Task* Charge() {
        for (Task* t = TaskLevelHeads[0]; t; t = t->next == TaskLevelHeads[0] ? nullptr : t->next)
            if (t->exec == ManageVexonLightSpinCharge) return t;
        return nullptr;
    }
};

TEST_F(ChargeTest, TheChargeLiftsTheDragFreeSpeedUntilTheButtonIsLetGo) {
    const float saved = w_->physics.dragFreeSpeed;
    e_->flags |= 0x200;
    VexonStartLightSpinCharge(e_, w_);
    Task* task = Charge();
    ASSERT_NE(task, nullptr);
    EXPECT_STREQ(task->name, "ManageVexonLightSpinCharge");
    EXPECT_FLOAT_EQ(w_->physics.dragFreeSpeed, 0.5f);
    // Repeated runs must hold the value at 0.5, not build on it, and must keep the charge alive
    // while the flag is set and the button is not released.
    for (int i = 0; i < 5; ++i) ManageVexonLightSpinCharge(task);
    EXPECT_EQ(Charge(), task);
    EXPECT_FLOAT_EQ(w_->physics.dragFreeSpeed, 0.5f);
    // Letting go ends it in the same run and puts the value back.
    ButtonBXReleased[0] = 1;
    // This run deletes the task, so from here on the pointer is not used and the list is searched
    // instead.
    ManageVexonLightSpinCharge(task);
    EXPECT_EQ(Charge(), nullptr);
    EXPECT_FLOAT_EQ(w_->physics.dragFreeSpeed, saved);
}

TEST_F(ChargeTest, TheChargeEndsWithItsFlagOrAMiss) {
    struct Case {
        const char* what;
        std::uint16_t flags;
        std::uint16_t powerUps;
    };
    const Case cases[] = {{"charge flag cleared", 0, 0}, {"missed", 0x200, kPowerMissed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float saved = w_->physics.dragFreeSpeed;
        // The charge starts from a valid state and the ending condition is put in afterwards, so
        // the end is caused by the task's own run and not by the start.
        e_->flags = 0x200;
        w_->powerUpFlags = 0;
        VexonStartLightSpinCharge(e_, w_);
        Task* task = Charge();
        ASSERT_NE(task, nullptr);
        e_->flags = c.flags;
        w_->powerUpFlags = c.powerUps;
        ManageVexonLightSpinCharge(task);
        EXPECT_EQ(Charge(), nullptr);
        EXPECT_FLOAT_EQ(w_->physics.dragFreeSpeed, saved);
    }
}

TEST_F(ChargeTest, WithoutItsWorkAreaTheChargeChangesNothing) {
    const float saved = w_->physics.dragFreeSpeed;
    // One allocation succeeds and the next fails. AllocatorInstall then puts the working allocator
    // back before the checks and the teardown.
    playertest::FailAllocationsAfter(1);  // the task, not its work area
    VexonStartLightSpinCharge(e_, w_);
    AllocatorInstall();
    EXPECT_EQ(Charge(), nullptr);
    EXPECT_FLOAT_EQ(w_->physics.dragFreeSpeed, saved);
}

TEST_F(ChargeTest, ACharacterThatIsGoneIsNotWrittenByTheEnd) {
    e_->flags |= 0x200;
    VexonStartLightSpinCharge(e_, w_);
    Task* task = Charge();
    ASSERT_NE(task, nullptr);
    // The character's task goes first, so the charge has to notice that on its next run and end
    // itself. The test does not read e_ or w_ after this point.
    TaskDelete(task_);
    ManageVexonLightSpinCharge(task);
    EXPECT_EQ(Charge(), nullptr);
}

// --- Position bar ---

TEST_F(SpeedTest, TheGoalPointIsTheStagesRowOrTheOrigin) {
    struct Case {
        std::int16_t stage;
        qzVector goal;
    };
    const Case cases[] = {{14, {-9970.0f, -6973.0f, -18440.0f}},
                          {6, {-1343.7f, -4928.0f, 10098.0f}},
                          {40, {4380.0f, -4970.0f, 10531.0f}},
                          {91, {0, 0, 0}},
                          {5, {0, 0, 0}}};
    for (const Case& c : cases) {
        StageNumber = c.stage;
        // Starting from ones shows that a stage without a row has zeros written to it and is not
        // simply skipped.
        qzVector g = {1, 1, 1};
        PosBar2PGoalPoint(&g);
        EXPECT_FLOAT_EQ(g.x, c.goal.x) << c.stage;
        EXPECT_FLOAT_EQ(g.y, c.goal.y) << c.stage;
        EXPECT_FLOAT_EQ(g.z, c.goal.z) << c.stage;
    }
    PosBar2PGoalPoint(nullptr);
}

// Progress is 1 minus distance times inverse, held at 0 from below: 30 away gives 1 - 30 x 0.01 =
// 0.7, and 150 away would give -0.5 but shows 0. Height counts in the distance as well, as the
// case on the y axis shows.
TEST_F(SpeedTest, TheBarMeasuresEachPlayersWayToTheGoal) {
    StageNumber = 91;  // goal at the origin
    PosBar2PCreate(0);
    Task* bar = PosBar2PTask;
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->name, "PosBar2PMan");
    // A second loader finds the bar made.
    PosBar2PCreate(1);
    EXPECT_EQ(PosBar2PTask, bar);
    auto* work = static_cast<PosBar2PWork*>(bar->work4);
    // Length and inverse are kept as a pair, so both are overwritten together to give a course of
    // round numbers.
    work->length = 100.0f;
    work->inverse = 0.01f;
    struct Case {
        qzVector pos;
        float progress;
    };
    const Case cases[] = {{{30, 0, 0}, 0.7f}, {{0, 0, 100}, 0.0f}, {{0, 150, 0}, 0.0f}, {{0, 0, 0}, 1.0f}};
    for (const Case& c : cases) {
        e_->pos = c.pos;
        PosBar2PMan(bar);
        EXPECT_FLOAT_EQ(work->progress[0], c.progress);
    }
    // Deleting the task must also clear the global pointer, since creation treats a set pointer as
    // a bar already made.
    TaskDelete(bar);
    EXPECT_EQ(PosBar2PTask, nullptr);
}

// With both ends at the origin the length is 0 and its inverse cannot be computed, so it is stored
// as 0. The usual formula would then give 1 - 0 = 1, a finished course; a length of 0 has to show
// 0 instead.
TEST_F(SpeedTest, ACourseOfNoLengthShowsNoProgressRatherThanNonsense) {
    StageNumber = 250;  // neither a start row nor a goal row: both at the origin
    PosBar2PCreate(0);
    ASSERT_NE(PosBar2PTask, nullptr);
    auto* work = static_cast<PosBar2PWork*>(PosBar2PTask->work4);
    ASSERT_EQ(work->length, 0.0f);
    EXPECT_EQ(work->inverse, 0.0f);
    e_->pos = {0, 0, 0};
    PosBar2PMan(PosBar2PTask);
    EXPECT_EQ(work->progress[0], 0.0f);
    TaskDelete(PosBar2PTask);
}

TEST_F(SpeedTest, WithoutItsWorkAreaThereIsNoBar) {
    // The bar's task is allocated but its work area is not, and the global pointer must not be
    // left on the half-made task.
    playertest::FailAllocationsAfter(1);
    PosBar2PCreate(0);
    AllocatorInstall();
    EXPECT_EQ(PosBar2PTask, nullptr);
}

} // namespace
} // namespace vexontest
