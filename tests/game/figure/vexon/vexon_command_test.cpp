// The speed characters' command handlers: each code's action, motion, flags
// and result, in the ordinary actions and while carrying; the rail grind's
// speed from the rail's slope; the swallowed and ignored codes.
#include "src/figure/vexon/vexon_action.h"

#include "src/core/task.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_command.h"
#include "src/world/path.h"
#include "tests/game/figure/vexon/vexon_machine_fixture.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

// The bits the handlers set and clear.
constexpr unsigned kWatched = kEntityOnPath | kEntityCarrying | kVexonBallFlags;
// Rows use this where the handler picks a motion the table doesn't pin. A 500 in the same column
// says the opposite: the handler must not request a motion.
constexpr int kAny = -1;

// One command sent to a character in a given action, with the full outcome. The flags column is
// compared as a whole, so a row also fails when a bit that should survive is lost.
struct Row {
    int code;
    int before;       // the action when the command arrives
    // What it means depends on the code. Codes 20 and 33 take it as the motion to request, and so
    // does 9 with 12, though 9 with 86 requests motion 0.
    std::uint32_t parameter;
    int action;
    int motion;       // kAny: not checked
    // 1 means the command was taken, even if nothing changed, as with code 3 in action 60. Code 17
    // returns 0 although it can set the path flag.
    int result;
    unsigned flags;   // the watched bits afterwards
};

class VexonCommandTest : public VexonMachineTest {
protected:
    // Calls a handler directly instead of going through Step(), so no other part of the frame can
    // alter the action or flags before they are compared.
    void Check(const Row& r, bool carrying) {
        SCOPED_TRACE(testing::Message() << "code " << r.code << " in action " << r.before);
        Make(0, 0);
        entity_->action = static_cast<std::uint8_t>(r.before);
        // All watched bits that fit the situation start out set. A row can thus show which ones a
        // command clears, but not that it sets them; command 17 has its own test for that.
        entity_->flags |= kEntityOnPath | kVexonBallFlags;
        if (carrying) {
            work_->carriedTask = Object(10);
            entity_->flags |= kEntityCarrying;
        }
        work_->motion.requestedEntry = 500;
        Pending(r.code, r.parameter);
        // The carrying rows go through VexonCheckCommand with an object in hand, the ordinary ones
        // straight to VexonCommandControl.
        const int result = carrying ? VexonCheckCommand(entity_, move_, work_) : VexonCommandControl(entity_, move_, work_);
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(entity_->action, r.action);
        if (r.motion != kAny) {
            EXPECT_EQ(Requested(), r.motion);
        }
        EXPECT_EQ(entity_->flags & kWatched, r.flags);
    }
};

// Code 3 depends on the action it meets: 61 and 68 change to running, 71 falls, and 60 and 69 take
// the command without any change. Codes 31 and 32 do nothing here because no rail is set and the
// hang motion isn't loaded; the rail tests below give them what they need.
TEST_F(VexonCommandTest, TheOrdinaryHandler) {
    const unsigned all = kEntityOnPath | kVexonBallFlags;
    const Row rows[] = {
        {1, 0, 0, 2, 8, 1, kEntityOnPath},
        {2, 0, 0, 5, 12, 1, all},
        {3, 61, 0, 1, kAny, 1, kEntityOnPath},
        {3, 68, 0, 1, kAny, 1, kEntityOnPath},
        {3, 71, 0, 10, 15, 1, kVexonBallFlags},
        {3, 60, 0, 60, 500, 1, all},
        {3, 69, 0, 69, 500, 1, all},
        {4, 0, 0, 7, 13, 1, 0},
        {5, 0, 0, 10, 74, 1, 0},
        {6, 0, 0, 8, 13, 1, 0},
        {7, 0, 0, 9, 13, 1, 0},
        {8, 0, 0, 10, 23, 1, 0},
        {9, 0, 12, 18, 12, 1, 0},
        {9, 0, 86, 18, 0, 1, 0},
        {10, 0, 0, 18, 11, 1, kVexonBallFlags},
        {15, 6, 7, 0, 7, 1, 0},
        {15, 6, 0, 0, kAny, 1, 0},
        {16, 0, 0, 4, 12, 1, all},
        {17, 1, 0, 1, 500, 0, all},
        {20, 0, 33, 51, 33, 1, 0},
        {22, 0, 0, 38, 55, 1, 0},
        {23, 0, 0, 38, 55, 1, 0},
        {24, 0, 0, 16, 24, 1, 0},
        {25, 0, 0, 53, 56, 1, 0},
        {27, 0, 0, 55, 57, 1, 0},
        {28, 0, 0, 56, 6, 1, 0},
        {31, 0, 0, 0, 500, 0, all},
        {32, 0, 0, 0, 500, 1, all},
        {33, 0, 40, 53, 40, 1, 0},
        {34, 0, 0, 79, 129, 1, kVexonBallAttack},
        {35, 0, 0, 52, 202, 1, kEntityOnPath},
        {36, 10, 0, 0, kAny, 1, 0},
        {37, 0, 0, 57, 59, 1, 0},
        {11, 0, 0, 0, 500, 0, all},
        {14, 0, 0, 0, 500, 0, all},
        {18, 0, 0, 0, 500, 0, all},
        {19, 0, 0, 0, 500, 0, all},
        {21, 0, 0, 0, 500, 0, all},
        {29, 0, 0, 0, 500, 0, all},
        {30, 0, 0, 0, 500, 0, all},
        {38, 0, 0, 0, 500, 0, all},
        {0, 0, 0, 0, 500, 0, all},
    };
    for (const Row& r : rows) Check(r, false);
}

// The carrying flag in the last column tells whether the object is kept. Codes 4, 6, 8 and 15 have
// carrying versions (actions 30, 31, 28 and 21) and keep it, while the other commands that are
// taken drop it. Codes 5 and 34, which the ordinary handler takes, are ignored here with result 0.
TEST_F(VexonCommandTest, TheCarryingHandler) {
    const unsigned ball = kVexonBallFlags;
    const unsigned all = kEntityOnPath | kVexonBallFlags;
    const Row rows[] = {
        {1, 21, 0, 2, 8, 1, all},
        {2, 21, 0, 5, 12, 1, all},
        {4, 21, 0, 30, 45, 1, ball | kEntityCarrying},
        {6, 21, 0, 31, 45, 1, ball | kEntityCarrying},
        {8, 21, 0, 28, 47, 1, ball | kEntityCarrying},
        {9, 21, 12, 18, 12, 1, 0},
        {10, 21, 0, 18, 11, 1, ball},
        {15, 25, 9, 21, 35, 1, ball | kEntityCarrying},
        {16, 21, 0, 4, 12, 1, all},
        {17, 25, 0, 25, 500, 0, all | kEntityCarrying},
        {20, 21, 33, 51, 33, 1, 0},
        {22, 21, 0, 38, 55, 1, ball},
        {24, 21, 0, 16, 24, 1, ball},
        {27, 21, 0, 55, 57, 1, ball},
        {28, 21, 0, 56, 6, 1, 0},
        {33, 21, 40, 53, 40, 1, 0},
        {35, 21, 0, 52, 202, 1, kEntityOnPath},
        {36, 21, 0, 0, kAny, 1, 0},
        {37, 21, 0, 57, 59, 1, ball},
        {3, 21, 0, 21, 500, 0, all | kEntityCarrying},
        {5, 21, 0, 21, 500, 0, all | kEntityCarrying},
        {31, 21, 0, 21, 500, 0, all | kEntityCarrying},
        {34, 21, 0, 21, 500, 0, all | kEntityCarrying},
    };
    for (const Row& r : rows) Check(r, true);
}

// The result is 0 whether or not the path is joined, so the flag is the one thing to look at.
// Actions 1 and 4 join at any speed, even zero; action 6 must be faster than 1.39.
TEST_F(VexonCommandTest, PathCommandSeventeenNeedsSpeedOutsideRunAndDash) {
    struct Case {
        int action;
        float speed;
        bool onPath;
    };
    const Case cases[] = {{1, 0.0f, true}, {4, 0.0f, true}, {6, 1.39f, false}, {6, 1.4f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " at " << c.speed);
        Make(0, 0);
        entity_->action = static_cast<std::uint8_t>(c.action);
        work_->speed.x = c.speed;
        Pending(17);
        EXPECT_EQ(VexonCommandControl(entity_, move_, work_), 0);
        EXPECT_EQ((entity_->flags & kEntityOnPath) != 0, c.onPath);
    }
}

// Writes the command number without Pending(), so the number alone must not start anything in
// either handler.
TEST_F(VexonCommandTest, NothingWithoutThePendingFlag) {
    entity_->command = 4;
    EXPECT_EQ(VexonCommandControl(entity_, move_, work_), 0);
    EXPECT_EQ(VexonCheckCommand(entity_, move_, work_), 0);
    EXPECT_EQ(entity_->action, 0);
}

// Code 10 zeroes both the local speed and the world velocity, and levels pitch and roll. The yaw
// of 200 stays, so the character keeps its facing.
TEST_F(VexonCommandTest, StopAndCurlUpCommandsHaltTheCharacter) {
    work_->speed = {2.0f, 1.0f, 0.0f};
    move_->velocity = {2.0f, 1.0f, 0.0f};
    entity_->rot = {100, 200, 300};
    Pending(10);
    VexonCommandControl(entity_, move_, work_);
    EXPECT_FLOAT_EQ(work_->speed.x, 0.0f);
    EXPECT_FLOAT_EQ(move_->velocity.y, 0.0f);
    EXPECT_EQ(entity_->rot.x, 0);
    EXPECT_EQ(entity_->rot.y, 200);
    EXPECT_EQ(entity_->rot.z, 0);
    EXPECT_FLOAT_EQ(work_->motionSpeedParam, 5.0f);
}

// The stun starts at 180, far above the 20 at which action 38 lets go. The second command arrives
// with that 180 still in place, which makes the reset to zero visible.
TEST_F(VexonCommandTest, StunAndFallDeathSetTheMoveCounter) {
    Pending(22);
    VexonCommandControl(entity_, move_, work_);
    EXPECT_EQ(vw_->moveCounter, 180);
    Pending(28);
    VexonCommandControl(entity_, move_, work_);
    EXPECT_EQ(vw_->moveCounter, 0);
}

TEST_F(VexonCommandTest, KnockBackEndsALightDash) {
    vw_->lightDashTimer = 7;
    Pending(24);
    VexonCommandControl(entity_, move_, work_);
    EXPECT_EQ(vw_->lightDashTimer, 0);
}

// The object moves from the request slot to the carried slot, and the request has to be emptied.
// Both sides are marked: the object gets 0x8000, the character the carrying flag in exchange for
// 0x8.
TEST_F(VexonCommandTest, TakingAHeldObjectCarriesIt) {
    Task* crate = Object(10);
    work_->heldRequestTask = crate;
    entity_->flags |= 0x8;
    Pending(26);
    EXPECT_EQ(VexonCommandControl(entity_, move_, work_), 1);
    EXPECT_EQ(work_->carriedTask, crate);
    EXPECT_EQ(work_->heldRequestTask, nullptr);
    EXPECT_NE(crate->entity->flags & 0x8000, 0);
    EXPECT_EQ(entity_->flags & 0x8, 0);
    EXPECT_NE(entity_->flags & kEntityCarrying, 0);
}

// The extra 0x10 is there to prove that the restart removes the four named power-ups and doesn't
// simply zero the field.
TEST_F(VexonCommandTest, RestartClearsThePowerUpsAndContacts) {
    work_->powerUpFlags = kPowerBarrier | kPowerThunderBarrier | kPowerMissed | kPowerInvincible | 0x10;
    entity_->flags |= 0x3C;
    entity_->action = 10;
    Pending(36);
    VexonCommandControl(entity_, move_, work_);
    EXPECT_EQ(work_->powerUpFlags, 0x10);
    EXPECT_EQ(entity_->flags & 0x3C, 0);
    EXPECT_EQ(entity_->action, 0);
}

// Code 37 normally requests motion 59. With 202, the motion of code 35, already playing, it
// changes the action and leaves the motion alone.
TEST_F(VexonCommandTest, TheMissKeepsThePathMotion) {
    work_->motion.currentEntry = 202;
    work_->motion.requestedEntry = 202;
    Pending(37);
    VexonCommandControl(entity_, move_, work_);
    EXPECT_EQ(entity_->action, 57);
    EXPECT_EQ(Requested(), 202);
}

// A straight rail along x from the origin whose points all lean by `b`.
struct Rail {
    // The path record refers to this array, so a Rail must outlive its use as ridePath and must
    // not be copied: a copy's path would still refer to the first one's points.
    PathPoint1 points[2];
    PathRecord path;
    explicit Rail(std::int16_t b)
        : points{{0, b, 100.0f, {0, 0, 0}}, {0, b, 0.0f, {100, 0, 0}}}, path{kPathAngles, 2, 100.0f, points, nullptr} {}
};

// The fall of 2.0 times the sine of the lean is added in the direction of travel: 1.0 + 2.0 x
// 0.382683 = 1.765367, and -1.0 becomes -1.765367. A speed of zero counts as forward. On a level
// rail the fall is simply lost.
TEST_F(VexonCommandTest, ARailGrindTurnsTheFallIntoSpeedByTheSlope) {
    struct Case {
        std::int16_t lean;
        float speedX;
        float expected;
    };
    // sin(0x1000 units) = sin(22.5 degrees) = 0.382683; the fall is 2.0.
    const Case cases[] = {{0, 1.0f, 1.0f}, {0x1000, 1.0f, 1.765367f}, {0x1000, -1.0f, -1.765367f}, {0x1000, 0.0f, 0.765367f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lean << " " << c.speedX);
        Make(0, 0);
        Rail rail(c.lean);
        work_->ridePath = &rail.path;
        work_->pathDistance = 0.0f;
        work_->speed = {c.speedX, -2.0f, 0.0f};
        // This and the ball frames start non-zero so that the checks can see the grind reset them.
        work_->inputAccel = 3.0f;
        vw_->ballFrames = 50;
        entity_->flags |= kVexonBallFlags;
        Pending(31);
        EXPECT_EQ(VexonCommandControl(entity_, move_, work_), 1);
        EXPECT_EQ(entity_->action, 71);
        EXPECT_TRUE(Requested() == 104 || Requested() == 108);
        EXPECT_NEAR(work_->speed.x, c.expected, 1e-4f);
        EXPECT_FLOAT_EQ(work_->speed.y, 0.0f);
        EXPECT_FLOAT_EQ(work_->inputAccel, 0.0f);
        EXPECT_EQ(vw_->ballFrames, 0);
        EXPECT_EQ(entity_->flags & kWatched, kEntityOnPath);
        // The rail is local to this pass, so the character must let go of it before it is
        // destroyed.
        work_->ridePath = nullptr;
    }
}

TEST_F(VexonCommandTest, ARailHangNeedsItsMotionAndAPosition) {
    Rail rail(0);
    work_->ridePath = &rail.path;
    // The hang motion is not loaded: swallowed.
    Pending(32);
    EXPECT_EQ(VexonCommandControl(entity_, move_, work_), 1);
    EXPECT_EQ(entity_->action, 0);
    // Loaded and on a level rail: hanging upright below it.
    static int fakeMotion;
    // Any non-null pointer makes the row count as loaded. The motion table is shared by all tests,
    // so the entry is emptied again at the end.
    PlayerMotionTable[200].motion = reinterpret_cast<qzMotion*>(&fakeMotion);
    entity_->rot = {0, 0x1234, 0};
    // Works without a second Pending(32): the handler leaves the command pending, and the
    // swallowed one is tried again.
    EXPECT_EQ(VexonCommandControl(entity_, move_, work_), 1);
    EXPECT_EQ(entity_->action, 72);
    EXPECT_EQ(Requested(), 200);
    EXPECT_EQ(entity_->rot.x, 0);
    // Off the path's end there is no position: ignored.
    work_->pathDistance = 500.0f;
    entity_->action = 0;
    EXPECT_EQ(VexonCommandControl(entity_, move_, work_), 0);
    EXPECT_EQ(entity_->action, 0);
    PlayerMotionTable[200].motion = nullptr;
    work_->ridePath = nullptr;
}

} // namespace
} // namespace playertest
