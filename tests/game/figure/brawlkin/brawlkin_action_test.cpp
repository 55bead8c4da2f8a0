// The treasure hunters' action machine as tables of situations (buttons,
// contact, speed, counters, motion) with the action and motion that follow,
// the commands' effects on action, motion and speed, the action button's
// start table and the family's own offers, the jump and glide starts, the
// glide's deflection and the wall kick.
#include "src/figure/brawlkin/brawlkin.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/figure/character_task.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_motion.h"
#include "src/player/playersub.h"
#include "src/stage/stage_game.h"
#include "tests/game/player_fixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace playertest {
namespace {

// The expected speeds, heights and hold counts below are computed from this table entry, so they
// follow its numbers. The literal limits in the rows, such as 1.84 against 1.85 for the rolling
// launch, do not follow it.
const PlayerPhysics& kP = PlayerPhysicsTable[4];

// SetUp installs this as the task's destructor. The player index is read from the work block
// itself, so work4 must still hold valid player work when the task is destroyed.
void DestroyHunter(Task* task) {
    auto* work = static_cast<PlayerWork*>(task->work4);
    PlayerExitCommon(work->playerIndex, work);
}

// A test places the hunter with Put, fills in the button globals and the fields its rows name,
// then calls Frame or one function and reads the result back. The rows of a table share one
// character: whatever a row does not set is left over from the row before, which is why many loops
// reset speed, water or flags first. -1 as an expected motion means that the motion is not
// compared.
class HunterActionTest : public PlayerTest {
protected:
    // The buttons and EventHoldMask are globals, so they are cleared before the character exists.
    // The pointers are taken only after the task and its collision have been asserted, since a
    // fatal assertion ends SetUp there and would leave them null.
    void SetUp() override {
        PlayerTest::SetUp();
        ClearButtons();
        EventHoldMask = 0;
        task_ = CharacterTaskCreate(nullptr, "BrawlkinTheDigger", sizeof(BrawlkinWork), 0, 4, 4);
        ASSERT_NE(task_, nullptr);
        task_->destructor = DestroyHunter;
        // The five shapes are needed later by the water and drowning tests, which write the centre
        // of shape 0 directly to set how deep the body lies, without running a collision pass.
        ASSERT_EQ(CollisionInit(task_, BrawlkinShapes, 5, 0), 1);
        e_ = task_->entity;
        move_ = MoveOf(task_);
        h_ = static_cast<BrawlkinWork*>(task_->work4);
        // The common player work is the head of the family's work, so w_ and h_ point into one
        // allocation. Both have an actionCounter: the fall and the stun use the one in h_, the
        // brake the one in w_. Mixing them up makes a row test nothing.
        w_ = &h_->head;
        // Far from any water: the surface above and the floor are out of reach.
        w_->footProbe.aboveHeight = -1000000.0f;
        w_->footProbe.floorHeight = -1000000.0f;
        // Flat ground is the default for every test. The slide rows tilt this normal themselves.
        w_->groundNormal = {0, 1, 0};
    }
    // Clears the same globals as SetUp, so a held button or an event hold cannot reach the next
    // test. Other globals, such as StageNumber, DirtHook and HuntersViewMask, are put back by the
    // tests that change them.
    void TearDown() override {
        ClearButtons();
        EventHoldMask = 0;
        PlayerTest::TearDown();
    }
    // sizeof is taken of the whole arrays, so the entries of all players are cleared, not just
    // those of player 0 that the tests set. In the pads only pressed and held are zeroed.
    static void ClearButtons() {
        std::memset(ButtonAPressed, 0, sizeof ButtonAPressed);
        std::memset(ButtonAHeld, 0, sizeof ButtonAHeld);
        std::memset(ButtonBXPressed, 0, sizeof ButtonBXPressed);
        std::memset(ButtonBXHeld, 0, sizeof ButtonBXHeld);
        std::memset(StickMagnitude, 0, sizeof StickMagnitude);
        for (GamePad& pad : GamePads) pad.pressed = pad.held = 0;
    }
    // Runs the action control alone, without BrawlkinActionMove. Position and speed therefore
    // change only where an action writes them itself; the movement tests at the end call the move
    // function directly.
    void Frame() { BrawlkinActionControl(e_, move_, w_); }
    // Assigns the flags as a whole, so contact, attack and pending-command bits from an earlier
    // row are gone. The current and previous motion, the motion flags, the speeds and the counters
    // stay as they were and must be set separately where a row depends on them.
    void Put(int action, int requested, std::uint16_t flags) {
        e_->action = static_cast<std::uint8_t>(action);
        e_->flags = flags;
        w_->motion.requestedEntry = static_cast<std::int16_t>(requested);
    }
    // Adds the pending bit to the flags, without which the command is not taken. It has to come
    // after Put, which would overwrite that bit.
    void Command(int command, std::uint32_t param = 0) {
        e_->command = static_cast<std::uint8_t>(command);
        e_->flags |= kEntityCommandPending;
        w_->commandParam = param;
    }
    // Puts the surface at height 50 and the floor at -50, the 50 from which later rows subtract a
    // depth. The water bit is added with OR and stays set, so loops that mix deep and shallow rows
    // clear surfaceFlags and both heights first.
    void DeepWater() {
        w_->surfaceFlags |= kSurfaceWater;
        w_->footProbe.aboveHeight = 50.0f;
        w_->footProbe.floorHeight = -50.0f;
    }
    // Lists the offered codes in the order they were added. At most eight are read, whatever the
    // count says.
    std::vector<int> Ring() const {
        std::vector<int> codes;
        for (int i = 0; i < w_->contextActionCount && i < 8; ++i) codes.push_back(w_->contextActions[i]);
        return codes;
    }

    Task* task_ = nullptr;
    EntityData* e_ = nullptr;
    PlayerMoveWork* move_ = nullptr;
    BrawlkinWork* h_ = nullptr;
    PlayerWork* w_ = nullptr;
};

// --- The fall, the jump and the glide ---

// Holding jump while falling glides once the counter was above 60 before its
// increase (the 62nd held frame); a press only turns the fall into the jump.
TEST_F(HunterActionTest, TheFallGlidesAfterSixtyOneHeldFramesAndAPressOnlyJumps) {
    // The counter is compared before it goes up: 60 becomes 61 and the fall goes on, 61 becomes 62
    // and the glide starts. Letting go neither raises nor restarts it. In the last row jump is
    // held with the counter at 61, which alone would glide, but the press is taken first and gives
    // action 6.
    const struct Row {
        const char* what;
        bool held, pressed;
        std::int16_t counter;
        int action, motion;
        std::int16_t counterAfter;
    } rows[] = {
        {"held, counter 60", true, false, 60, 10, 15, 61},
        {"held, counter 61", true, false, 61, 59, 105, 62},
        {"released, counter 61", false, false, 61, 10, 15, 61},
        {"pressed", true, true, 61, 6, 68, 61},
    };
    for (const Row& r : rows) {
        Put(10, 15, 0);
        h_->actionCounter = r.counter;
        // The glide row must raise the forward 0.5 to the jog speed and level the -1.0 to 0. The
        // pressed row must keep -1.0, because a jump out of a fall gives no lift.
        w_->speed = {0.5f, -1.0f, 0.0f};
        move_->velocity = {0.5f, -1.0f, 0.0f};
        ButtonAHeld[0] = r.held;
        ButtonAPressed[0] = r.pressed;
        Frame();
        EXPECT_EQ(e_->action, r.action) << r.what;
        EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.what;
        EXPECT_EQ(h_->actionCounter, r.counterAfter) << r.what;
        if (r.action == 59) {
            // The glide starts at the glide entry speed at least, level.
            EXPECT_FLOAT_EQ(w_->speed.x, kP.jogSpeed) << r.what;
            EXPECT_FLOAT_EQ(w_->speed.y, 0.0f) << r.what;
            EXPECT_TRUE(e_->flags & 0x400) << r.what;
        }
        if (r.action == 6) {
            EXPECT_FLOAT_EQ(w_->speed.y, -1.0f) << "no new upward speed";
            EXPECT_EQ(w_->jumpHoldCount, 0);
        }
    }
}

// Landing from a fall picks the motion by the length of the velocity.
TEST_F(HunterActionTest, LandingChoosesTheMotionByTheVelocityLength) {
    // Both limits belong to the harder landing: under 1.0 gives motion 1, from 1.0 motion 16, and
    // from 2.5 motion 17.
    const struct Row {
        float v;
        int motion;
    } rows[] = {{0.0f, 1}, {0.99f, 1}, {1.0f, 16}, {2.49f, 16}, {2.5f, 17}};
    for (const Row& r : rows) {
        Put(10, 15, kEntityOnGround);
        // The work's own speed is zero while the move work carries the fall, so the motion can
        // only come from the velocity in move_.
        w_->speed = {};
        move_->velocity = {0.0f, -r.v, 0.0f};
        Frame();
        EXPECT_EQ(e_->action, 0) << r.v;
        EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.v;
    }
    // From the jump the attack flags go; a run lands running.
    Put(6, 67, kEntityOnGround | 0x500);
    StickMagnitude[0] = 1.0f;
    Frame();
    EXPECT_EQ(e_->action, 1);
    EXPECT_FALSE(e_->flags & 0x500);
}

TEST_F(HunterActionTest, TheJumpGlidesOnASecondPressButNotFromMotion108NorInDeepWater) {
    // A press glides from motion 65 but not from 108, the motion a glide leaves behind, so one
    // jump cannot glide twice. Without control the press is ignored and the row just falls.
    // Falling moves the motion on by one, 65 or 66 to 67 and 92 to 93, while a rise of as little
    // as 0.01 keeps 66.
    const struct Row {
        const char* what;
        int requested;
        bool deep, noControl, pressed;
        float vy;
        int action, motion;
    } rows[] = {
        {"second press", 65, false, false, true, -0.5f, 59, 105},
        {"after a glide", 108, false, false, true, -0.5f, 6, 108},
        // Rising with jump held keeps it out of the water entry.
        {"deep water", 65, true, false, true, 0.5f, 6, 65},
        {"no control", 65, false, true, true, -0.5f, 6, 67},
        {"falling, motion 66", 66, false, false, false, -0.5f, 6, 67},
        {"falling, motion 92", 92, false, false, false, -0.5f, 6, 93},
        {"rising, motion 66", 66, false, false, false, 0.01f, 6, 66},
    };
    for (const Row& r : rows) {
        Put(6, r.requested, r.noControl ? kPlayerNoControl : 0);
        w_->surfaceFlags = 0;
        // The deep water row would otherwise leave its surface and floor in place for the rows
        // after it.
        w_->footProbe.aboveHeight = w_->footProbe.floorHeight = -1000000.0f;
        if (r.deep) DeepWater();
        w_->speed = {1.0f, r.vy, 0.0f};
        move_->velocity = {1.0f, 0.5f, 0.0f};  // no climbing probe while rising
        ButtonAPressed[0] = r.pressed;
        ButtonAHeld[0] = r.pressed;
        // A count this high is meant as a used-up hold, so that holding jump does not change the
        // vertical speed the row gives. Command 16 uses the same field, set to jumpHoldFrames, to
        // forbid a higher jump.
        w_->jumpHoldCount = 1000;
        Frame();
        EXPECT_EQ(e_->action, r.action) << r.what;
        EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.what;
    }
}

// Each glide bump adds 12 and each frame takes one back; at 60 the glide ends.
// Letting go of jump turns the glide into the jump with motion 108.
TEST_F(HunterActionTest, TheGlideEndsAtSixtyBumpsOrWhenJumpIsLetGo) {
    // The limit is tested before the countdown: 59 drops to 58 and glides on, 60 ends the glide
    // and stays 60. At 0 nothing is taken off; the field is an unsigned byte, so a step below 0
    // would wrap to 255 and end the glide on the next frame. Letting go is handled before the
    // countdown too, which leaves the 30 untouched.
    const struct Row {
        const char* what;
        bool held;
        std::uint8_t bumps;
        int action, motion;
        std::uint8_t after;
    } rows[] = {
        {"bumps 0", true, 0, 59, 105, 0},
        {"bumps 12", true, 12, 59, 105, 11},
        {"bumps 59", true, 59, 59, 105, 58},
        {"bumps 60", true, 60, 10, 15, 60},
        {"let go", false, 30, 6, 108, 30},
    };
    for (const Row& r : rows) {
        Put(59, 105, 0x400);
        h_->glideBumps = r.bumps;
        w_->speed = {2.0f, -0.25f, 0.0f};
        ButtonAHeld[0] = r.held;
        Frame();
        EXPECT_EQ(e_->action, r.action) << r.what;
        EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.what;
        EXPECT_EQ(h_->glideBumps, r.after) << r.what;
        if (r.action == 6) {
            EXPECT_FLOAT_EQ(w_->speed.y, -0.25f) << "no new upward speed";
        }
        if (r.action == 10) {
            EXPECT_FALSE(e_->flags & 0x400);
        }
    }
    // Landing from a glide stands with motion 107.
    Put(59, 105, kEntityOnGround | 0x500);
    // Jump is still held and the speed is zero, so it is the ground contact that ends the glide
    // here, and the hunter stands instead of running.
    w_->speed = {};
    ButtonAHeld[0] = 1;
    Frame();
    EXPECT_EQ(e_->action, 0);
    EXPECT_EQ(w_->motion.requestedEntry, 107);
    EXPECT_FALSE(e_->flags & 0x500);
}

TEST_F(HunterActionTest, TheOutOfAreaTurnReturnsToTheGlideWhenItsTimerRunsOut) {
    // The return comes in the frame that takes the timer from 1 to 0, not one frame later. Jump is
    // not held in any row, so unlike the glide the turn does not end when the button is up. The
    // bumps start at 40 to show that the new glide counts from 0.
    const struct Row {
        std::int16_t timer;
        int action;
        std::int16_t after;
    } rows[] = {{30, 60, 29}, {2, 60, 1}, {1, 59, 0}};
    for (const auto& r : rows) {
        Put(60, 105, 0);
        h_->turnTimer = r.timer;
        h_->glideBumps = 40;
        Frame();
        EXPECT_EQ(e_->action, r.action) << r.timer;
        EXPECT_EQ(h_->turnTimer, r.after) << r.timer;
        if (r.action == 59) {
            EXPECT_EQ(h_->glideBumps, 0);
        }
    }
}

// --- Other timed actions ---

TEST_F(HunterActionTest, TheBrakeEndsAfter181FramesOrOnAPress) {
    // The brake goes on at a count of 180 and ends at 181, standing on the ground or falling with
    // motion 15 in the air. A jump press ends it at any count, here 3, and leads to standing, not
    // to a jump.
    const struct Row {
        const char* what;
        std::int16_t frames;
        bool press;
        std::uint16_t flags;
        int action, motion;
    } rows[] = {
        {"frame 180", 180, false, kEntityOnGround, 12, 18},
        {"frame 181", 181, false, kEntityOnGround, 0, -1},
        {"a jump press", 3, true, kEntityOnGround, 0, -1},
        {"frame 181 in the air", 181, false, 0, 10, 15},
    };
    for (const Row& r : rows) {
        Put(12, 18, r.flags);
        // This is the counter in the common work, not the family's counter of the same name that
        // the fall and the stun use.
        w_->actionCounter = r.frames;
        ButtonAPressed[0] = r.press;
        // When the brake ends in standing, the tilt about x and z is copied from the wanted
        // rotation at once. The two differ from each other so that a swapped copy would show.
        move_->wantedRotation = {0x100, 0, 0x200};
        Frame();
        EXPECT_EQ(e_->action, r.action) << r.what;
        if (r.motion >= 0) {
            EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.what;
        }
        if (r.action == 0) {
            EXPECT_EQ(e_->rot.x, 0x100) << r.what;
            EXPECT_EQ(e_->rot.z, 0x200) << r.what;
        }
    }
}

// The stun goes down only by presses: 20 a press, nine presses from 180.
TEST_F(HunterActionTest, TheStunEndsAfterNinePressesFrom180) {
    Put(38, 55, kEntityOnGround);
    // Nine presses of 20 use up exactly 180: after the eighth 20 is left and action 38 goes on,
    // and the ninth reaches 0 and stands. The frame before the loop has no press and must leave
    // the 180 alone, since time does not shorten the stun.
    h_->actionCounter = 180;
    Frame();
    EXPECT_EQ(h_->actionCounter, 180);
    for (int i = 1; i <= 9; ++i) {
        // The bit is set before every frame, so each of the nine frames counts as a new press.
        GamePads[0].pressed = 0x2;
        Frame();
        EXPECT_EQ(e_->action, i < 9 ? 38 : 0) << i;
    }
    Put(38, 55, kEntityOnGround);
    h_->actionCounter = 180;
    GamePads[0].pressed = 0x1;  // not a stun button
    Frame();
    EXPECT_EQ(h_->actionCounter, 180);
}

TEST_F(HunterActionTest, TheHurtCharacterStaysOnTheHitFrameThenLands) {
    // The counter reads 120 in the frame of the hit (it counts down from the next).
    Put(15, 21, kEntityOnGround);
    // The count goes down before it is compared. The first frame makes 121 into 120 and holds the
    // hurt action; the second makes it 119, and the hunter, being on the ground, lands with motion
    // 22.
    e_->counter = 121;
    Frame();
    EXPECT_EQ(e_->action, 15);
    EXPECT_EQ(e_->counter, 120);
    Frame();
    EXPECT_EQ(e_->action, 0);
    EXPECT_EQ(w_->motion.requestedEntry, 22);
    // In the air a press only switches to the jump.
    Put(15, 21, 0);
    // At 100 the hit frame is past, so the press is accepted. The jump starts with motion 68 and
    // the -1.0 stays, the same rule as for a press during a fall.
    e_->counter = 100;
    w_->speed = {-1.0f, -1.0f, 0.0f};
    ButtonAPressed[0] = 1;
    Frame();
    EXPECT_EQ(e_->action, 6);
    EXPECT_EQ(w_->motion.requestedEntry, 68);
    EXPECT_FLOAT_EQ(w_->speed.y, -1.0f);
}

TEST_F(HunterActionTest, InvulnerabilityCountsDownUnlessHeldOrFrozen) {
    // An event hold keeps the 5 but still lets the hurt flag go. 0x7FF0 is a count that does not
    // run down, and 1 reaches 0 without passing it. The hurt flag is not compared for 0x7FF0.
    const struct Row {
        std::uint16_t counter;
        std::uint8_t hold;
        std::uint16_t after;
    } rows[] = {{5, 0, 4}, {5, 1, 5}, {0x7FF0, 0, 0x7FF0}, {1, 0, 0}};
    for (const auto& r : rows) {
        Put(50, 0, kEntityOnGround | kEntityHurt);
        e_->counter = r.counter;
        EventHoldMask = r.hold;
        Frame();
        EXPECT_EQ(e_->counter, r.after) << r.counter << " " << int(r.hold);
        if (r.counter != 0x7FF0) {
            EXPECT_FALSE(e_->flags & kEntityHurt);
        }
    }
    EventHoldMask = 0;
    // Invincible: the counter is held at 0 and the frame marked invulnerable.
    Put(0, 0, kEntityOnGround);
    e_->counter = 30;
    w_->powerUpFlags = kPowerInvincible;
    Frame();
    EXPECT_EQ(e_->counter, 0);
    EXPECT_TRUE(e_->flags & 0x8000);
}

TEST_F(HunterActionTest, ShortActionsEndAsTheirTablesSay) {
    // The rows end their actions in different ways. A requested motion of 0 means the motion has
    // run out, as in the knock-back and the refused dig. Climbing over waits for the near-end flag
    // and then falls with motion 104 kept, and the timed pose waits for the end flag. The wall
    // refusal, 68, goes back to climbing in the first frame.
    const struct Row {
        const char* what;
        int action, requested;
        std::uint16_t flags, motionFlags;
        bool jumpPressed;
        int padPressed;
        int afterAction, afterMotion;
    } rows[] = {
        {"knock-back playing 24", 16, 24, kEntityOnGround, 0, false, 0, 16, 24},
        {"knock-back getting up", 16, 25, kEntityOnGround, 0, false, 0, 16, 25},
        {"knock-back over", 16, 0, kEntityOnGround, 0, false, 0, 0, -1},
        {"climb over not near its end", 70, 104, 0, 0, false, 0, 70, 104},
        {"climb over near its end", 70, 104, 0, kMotionFlagNearEnd, false, 0, 10, 104},
        {"hold on, jump", 87, 212, 0, 0, true, 0, 80, 117},
        {"hold on, waiting", 87, 212, 0, 0, false, 0, 87, 212},
        {"wait for jump", 58, 3, kEntityOnGround, 0, false, 0x4, 1, 6},
        {"wait, another button", 58, 3, kEntityOnGround, 0, false, 0x2, 58, 3},
        {"sit down", 50, 0, kEntityOnGround, 0, false, 0, 0, -1},
        {"timed pose held at its end", 42, 60, kEntityOnGround, kMotionFlagEnd, false, 0, 0, -1},
        {"timed pose playing", 42, 60, kEntityOnGround, 0, false, 0, 42, 60},
        {"dig refused on a wall", 68, 103, kEntityOnGround, 0, false, 0, 69, 103},
        {"dig refused, still playing", 64, 94, kEntityOnGround, 0, false, 0, 64, 94},
        {"dig refused, over", 64, 0, kEntityOnGround, 0, false, 0, 0, 0},
        {"edge stop playing", 11, 18, kEntityOnGround, 0, false, 0, 11, 18},
    };
    for (const Row& r : rows) {
        Put(r.action, r.requested, r.flags);
        // A tilt is given to every row so that the end of the climb over can be seen to clear it;
        // a character that falls with it would stay leaning.
        e_->rot.x = 0x300;
        // Assigned for every row, since a near-end or end flag left from an earlier row would end
        // the next action too soon.
        w_->motion.flags = r.motionFlags;
        w_->speed = {};
        ButtonAPressed[0] = r.jumpPressed;
        // Only 0x4 ends the wait in action 58. 0x2, which counts as a press in the stun, does
        // nothing there.
        GamePads[0].pressed = static_cast<std::uint32_t>(r.padPressed);
        Frame();
        EXPECT_EQ(e_->action, r.afterAction) << r.what;
        if (r.afterMotion >= 0) {
            EXPECT_EQ(w_->motion.requestedEntry, r.afterMotion) << r.what;
        }
        if (r.action == 70 && r.afterAction == 10) {
            EXPECT_EQ(e_->rot.x, 0) << r.what;
        }
    }
}

// Launches, rides, slides and poses: the situation of each row and the
// action and motion that follow.
TEST_F(HunterActionTest, LaunchesRidesSlidesAndPosesFollowTheirChecks) {
    // The limit of the path ride: at exactly this speed the ride goes on, and 0.01 below it the
    // hunter runs and leaves the path.
    const float walk = kP.walkSpeed;
    // The pairs of rows sit on either side of a limit. The rolling launch changes to motion 11 and
    // drops the path flag at 1.84 but not at 1.85. A slide ends on ground with a normal y of 0.99
    // but not 0.98, and also on a slope of 0.8 once the downward speed is down to 0.1. The high
    // launch already falls at a vertical speed of 0. A clearedFlags of 0 means that no flag is
    // compared.
    const struct Row {
        const char* what;
        int action, requested, current;
        std::uint16_t flags, motionFlags;
        float speedX, velY, normalY;
        bool stick;
        int afterAction, afterMotion;
        std::uint16_t clearedFlags;
    } rows[] = {
        {"launched, rising", 7, 13, 13, 0, 0, 1.0f, 0.5f, 1.0f, false, 7, 13, 0},
        {"launched, falling", 7, 13, 13, 0, 0, 1.0f, -0.5f, 1.0f, false, 10, 14, 0},
        {"launched high, motion 92", 8, 92, 92, 0, 0, 1.0f, -0.5f, 1.0f, false, 10, 93, 0},
        {"launched high", 8, 13, 13, 0, 0, 1.0f, 0.0f, 1.0f, false, 10, 14, 0},
        {"carry launched, falling", 30, 45, 45, kEntityCarrying, 0, 1.0f, -0.5f, 1.0f, false, 28, 46, 0},
        {"carry launched high, rising", 31, 45, 45, kEntityCarrying, 0, 1.0f, 0.5f, 1.0f, false, 31, 45, 0},
        {"carry jump, falling", 29, 45, 45, kEntityCarrying, 0, 1.0f, -0.5f, 1.0f, false, 28, 46, 0},
        {"spin rise, falling", 77, 114, 114, 0x400, 0, 0.0f, -0.1f, 1.0f, false, 10, 15, 0x400},
        {"spin rise, rising", 77, 114, 114, 0x400, 0, 0.0f, 0.1f, 1.0f, false, 77, 114, 0},
        {"path ride below the walk speed", 2, 8, 8, kEntityOnGround | kEntityOnPath, 0, walk - 0.01f, 0.0f, 1.0f, true,
         1, 6, kEntityOnPath},
        {"path ride at the walk speed", 2, 8, 8, kEntityOnGround | kEntityOnPath, 0, walk, 0.0f, 1.0f, true, 2, 8, 0},
        {"rolling launch slowed", 5, 10, 10, kEntityOnGround | kEntityOnPath, 0, 1.84f, 0.0f, 1.0f, false, 5, 11,
         kEntityOnPath},
        {"rolling launch fast", 5, 10, 10, kEntityOnGround | kEntityOnPath, 0, 1.85f, 0.0f, 1.0f, false, 5, 10, 0},
        {"slide slowed", 17, 28, 28, kEntityOnGround, 0, 0.0f, -0.1f, 0.8f, false, 0, 1, 0},
        {"slide onto flat ground", 17, 28, 28, kEntityOnGround, 0, 0.0f, -5.0f, 0.99f, false, 0, 1, 0},
        {"slide going on", 17, 28, 28, kEntityOnGround, 0, 0.0f, -5.0f, 0.98f, false, 17, 28, 0},
        {"rail off the path", 36, 0, 0, 0, 0, 0.3f, 0.0f, 1.0f, false, 10, 15, 0},
        {"dive onto the ground", 78, 119, 119, kEntityOnGround | 0x400, 0, 0.0f, 0.0f, 1.0f, false, 0, 116, 0x400},
        {"object launch ends in the air", 52, 23, 23, kEntityOnPath, 0, 0.0f, -0.5f, 1.0f, false, 10, 15,
         kEntityOnPath},
        {"object launch lands", 52, 23, 23, kEntityOnGround | kEntityOnPath, 0, 0.0f, 0.0f, 1.0f, false, 0, 17,
         kEntityOnPath},
        {"flute 2 on row 82", 46, 82, 82, kEntityOnGround, 0, 0.0f, 0.0f, 1.0f, false, 47, 82, 0},
        {"flute 2 done", 46, 84, 84, kEntityOnGround, 0, 0.0f, 0.0f, 1.0f, false, 0, -1, 0},
        {"object pose playing", 48, 70, 70, kEntityOnGround, 0, 0.0f, 0.0f, 1.0f, false, 53, 70, 0},
        {"object pose ended", 48, 70, 70, kEntityOnGround, kMotionFlagEnd, 0.0f, 0.0f, 1.0f, false, 0, -1, 0},
        {"air throw still throwing", 33, 51, 51, 0, 0, 0.0f, -0.5f, 1.0f, false, 33, 51, 0},
    };
    for (const Row& r : rows) {
        Put(r.action, r.requested, r.flags);
        w_->motion.currentEntry = static_cast<std::int16_t>(r.current);
        w_->motion.flags = r.motionFlags;
        // The row's speed goes into both the player work and the move work, so a row does not
        // depend on which of the two an action reads.
        w_->speed = {r.speedX, r.velY, 0};
        move_->velocity = {r.speedX, r.velY, 0};
        // The z part is worked out so that the normal keeps length 1: y 0.8 gives z 0.6, and y 1
        // gives 0.
        w_->groundNormal = {0, r.normalY, std::sqrt(1.0f - r.normalY * r.normalY)};
        StickMagnitude[0] = r.stick ? 1.0f : 0.0f;
        w_->jumpHoldCount = 1000;
        Frame();
        EXPECT_EQ(e_->action, r.afterAction) << r.what;
        if (r.afterMotion >= 0) {
            EXPECT_EQ(w_->motion.requestedEntry, r.afterMotion) << r.what;
        }
        if (r.clearedFlags) {
            EXPECT_EQ(e_->flags & r.clearedFlags, 0) << r.what;
        }
    }
}

// The event hold ends with command 15: standing, the attack and path flags cleared.
TEST_F(HunterActionTest, TheEventHoldEndsOnCommandFifteen) {
    // 0x2500 is 0x2000, 0x400 and 0x100 together. The frame without a command must leave the
    // hunter in action 54; the command then has to clear all three bits along with the action.
    Put(54, 40, kEntityOnGround | 0x2500);
    Frame();
    EXPECT_EQ(e_->action, 54);
    Command(15);
    Frame();
    EXPECT_EQ(e_->action, 0);
    EXPECT_EQ(e_->flags & 0x2500, 0);
}

// --- Digging ---

// Below -20 the dig comes up; exactly -20 digs on. Before frame 6 of the dig
// motion the depth does not change.
TEST_F(HunterActionTest, TheDigComesUpOnlyBelowMinusTwenty) {
    // One frame digs 0.4 deeper and the new depth is compared. -19.6 becomes -20.0 and digs on;
    // -19.625 becomes -20.025 and comes up, as action 62 from the ground and 66 from a wall. In
    // motions 90 and 95 the depth waits for frame 6, so -4.0 stays at 5.5 and becomes -4.4 at 6.0.
    const struct Row {
        const char* what;
        int action, requested;
        float frame, depth;
        int afterAction;
        float afterDepth;
    } rows[] = {
        {"exactly -20", 61, 0, 0.0f, -19.6f, 61, -20.0f},
        {"below -20", 61, 0, 0.0f, -19.625f, 62, -20.025f},
        {"wall below -20", 65, 0, 0.0f, -19.625f, 66, -20.025f},
        {"motion 90 frame 5.5", 61, 90, 5.5f, -4.0f, 61, -4.0f},
        {"motion 90 frame 6", 61, 90, 6.0f, -4.0f, 61, -4.4f},
        {"motion 95 frame 5.5", 65, 95, 5.5f, -4.0f, 65, -4.0f},
    };
    for (const Row& r : rows) {
        Put(r.action, r.requested, kEntityOnGround);
        w_->motion.frame = r.frame;
        h_->digDepth = r.depth;
        // The frame count goes to 1 in every row, also where the motion still holds the depth
        // back. Digging time and depth are counted separately.
        h_->digFrames = 0;
        Frame();
        EXPECT_EQ(e_->action, r.afterAction) << r.what;
        EXPECT_FLOAT_EQ(h_->digDepth, r.afterDepth) << r.what;
        EXPECT_EQ(h_->digFrames, 1) << r.what;
    }
}

// Every 8th dig frame (from the 8th) throws a ring of 32 pieces of dirt round
// the digger and one straight up through the stage's dirt hook; without the
// hook digging throws nothing.
TEST_F(HunterActionTest, DiggingThrowsDirtThroughTheStagesHookEveryEighthFrame) {
    // Counts the live dirt pieces by walking the linked list of that particle kind from its first
    // record.
    const auto dirt = [] {
        int n = 0;
        for (const ParticleRecord* p = EffKindDescs[kEffDirt].first; p; p = p->next) ++n;
        return n;
    };
    // 32 pieces in the ring and one upward make 33 a throw. Frame 7 has none yet, frame 8 the
    // first 33, frame 15 still 33 and frame 16 the second throw, 66 in all.
    const struct Row {
        bool hook;
        int frames, pieces;
    } rows[] = {{true, 7, 0}, {true, 8, 33}, {true, 15, 33}, {true, 16, 66}, {false, 16, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.hook << " " << r.frames);
        // The particle task is created for every row and deleted at its end, so each count starts
        // from 0. Its first exec is the set-up and has to run before any dirt is thrown.
        ParticleCoreTask();
        ASSERT_NE(ParticleTask, nullptr);
        ParticleTask->exec(ParticleTask); // set-up
        DirtHook = r.hook ? EffSpawnDirt : nullptr;
        e_->pos = {3, 4, 5};
        h_->digDepth = 0.0f;
        h_->digFrames = 0;
        for (int i = 0; i < r.frames; ++i) {
            // Put is repeated so that every frame starts in action 61 with motion 0, where the
            // depth does not wait for a motion frame. Sixteen frames reach a depth of -6.4, far
            // from the -20 at which the dig would come up.
            Put(61, 0, kEntityOnGround);
            Frame();
        }
        EXPECT_EQ(e_->action, 61);
        EXPECT_EQ(dirt(), r.pieces);
        if (const ParticleRecord* p = EffKindDescs[kEffDirt].first) {
            EXPECT_FLOAT_EQ(p->pos.x, 3.0f);
            EXPECT_FLOAT_EQ(p->pos.z, 5.0f);
        }
        // The hook is a global pointer into the effects; it is cleared before the particle task
        // goes, so no later dig throws into a deleted one.
        DirtHook = nullptr;
        ParticleCoreDelete();
    }
}

TEST_F(HunterActionTest, ComingOutOfTheGroundJumpsAndOfAWallClimbs) {
    e_->pos = {3, 4, 5};
    Put(62, 92, kEntityOnGround);
    // Coming up takes 2.0 a frame: -4 becomes -2 and action 62 goes on, then 0 is reached and the
    // hunter leaves the ground. The jump keeps motion 92 and starts at 2.0 instead of the jump
    // speed. Its hold count is already at the limit, so holding jump cannot raise it further.
    h_->digDepth = -4.0f;
    Frame();
    EXPECT_EQ(e_->action, 62);
    EXPECT_FLOAT_EQ(h_->digDepth, -2.0f);
    Frame();
    EXPECT_EQ(e_->action, 6);
    EXPECT_EQ(w_->motion.requestedEntry, 92);
    EXPECT_FLOAT_EQ(w_->speed.y, 2.0f);
    EXPECT_EQ(w_->jumpHoldCount, kP.jumpHoldFrames);
    EXPECT_FLOAT_EQ(h_->lastDigPosition.x, 3.0f);
    EXPECT_FLOAT_EQ(h_->lastDigPosition.z, 5.0f);

    // Out of a wall: motion 98 once the depth is above -12.
    const struct Row {
        float depth;
        int motion, action;
    } rows[] = {{-12.0f, 96, 66}, {-11.9f, 98, 66}, {-0.4f, 98, 69}};
    // At exactly -12 motion 96 goes on, and at -11.9 it is 98. From -0.4 one frame is enough to be
    // out, and the hunter then climbs in action 69 where leaving the ground would have made it
    // jump.
    for (const auto& r : rows) {
        Put(66, 96, kEntityOnGround);
        h_->digDepth = r.depth;
        Frame();
        EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.depth;
        EXPECT_EQ(e_->action, r.action) << r.depth;
    }
}

// Ground whose surface bits say diggable can be dug at speeds up to 2.0; in
// stage 8 only at the special object's spot.
TEST_F(HunterActionTest, TheDigOfferFollowsTheSurfaceSpeedAndStage) {
    Task* spot = TaskCreateWithWork(kTaskEntity, 2, nullptr, "spot");
    ASSERT_NE(spot, nullptr);
    // The spot lies 20 below the hunter's height. In the rows the hunter is about 2.2 away from it
    // sideways when on it and 10 when off it.
    spot->entity->pos = {0, -20, 0};
    // Code 61 is the dig, 64 its refusal and 68 the refusal on a wall. Ground that cannot be dug
    // still offers the refusal, but moving faster than 2.0 or being in the air offers nothing at
    // all. 0x20 marks diggable ground, and 0x8000000 beside it overrules that. The dive in action
    // 78 has no such speed limit and digs at 5.0.
    const struct Row {
        const char* what;
        int action;
        std::uint32_t surface;
        float speed;
        int stage;
        bool onSpot;
        std::uint16_t flags;
        std::vector<int> offer;
    } rows[] = {
        {"diggable at 2.0", 0, 0x20, 2.0f, 1, false, kEntityOnGround, {61}},
        {"diggable at 2.01", 1, 0x20, 2.01f, 1, false, kEntityOnGround, {}},
        {"refusing ground", 0, 0, 0.0f, 1, false, kEntityOnGround, {64}},
        {"marked undiggable", 0, 0x8000020, 0.0f, 1, false, kEntityOnGround, {64}},
        {"in the air", 0, 0x20, 0.0f, 1, false, 0, {}},
        {"stage 8 off the spot", 0, 0x20, 0.0f, 8, false, kEntityOnGround, {64}},
        {"stage 8 on the spot", 0, 0x20, 0.0f, 8, true, kEntityOnGround, {61}},
        {"climbing a plain wall", 69, 0x20, 0.0f, 1, false, kEntityOnGround, {68}},
        {"diving at speed", 78, 0x20, 5.0f, 1, false, kEntityOnGround, {61}},
    };
    for (const Row& r : rows) {
        e_->action = static_cast<std::uint8_t>(r.action);
        e_->flags = r.flags;
        e_->pos = r.onSpot ? qzVector{1, 0, 2} : qzVector{10, 0, 0};
        w_->motion.requestedEntry = 0;
        w_->surfaceFlags = r.surface;
        w_->speed = {r.speed, 0, 0};
        // Every row stands on the spot's task, yet the distance to it changes the offer only in
        // stage 8: at the same place 10 away, stage 1 offers the dig.
        w_->supportTask = spot;
        StageNumber = static_cast<std::int16_t>(r.stage);
        // The offer functions append to the list, so it is emptied for each row.
        w_->contextActionCount = 0;
        BrawlkinAddDigContext(w_, e_);
        EXPECT_EQ(Ring(), r.offer) << r.what;
    }
    StageNumber = 0;
}

TEST_F(HunterActionTest, DigStartsAndRefusalsSetTheirActionsAndStopTheCharacter) {
    // The two digs and the two refusals are told apart by next. With -1 the row is a dig, which
    // must reset depth, frame count and velocity; otherwise it is a refusal, which names the
    // motion to follow, 0 on the ground and 103 on a wall.
    const struct Row {
        int code, action, motion, next;
    } rows[] = {{61, 61, 90, -1}, {65, 65, 95, -1}, {64, 64, 94, 0}, {68, 68, 99, 103}};
    for (const auto& r : rows) {
        Put(0, 1, kEntityOnGround);
        w_->speed = {1.5f, 0, 0.5f};
        move_->velocity = {1.5f, 0, 0.5f};
        h_->digDepth = -7.0f;
        h_->digFrames = 9;
        // 50 is neither of the two following motions, so a refusal that forgot to set one would
        // show. The -7.0 and the 9 above do the same for the resets of a dig.
        w_->motion.nextEntry = 50;
        BrawlkinDigStart(e_, move_, w_, r.code);
        EXPECT_EQ(e_->action, r.action) << r.code;
        EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.code;
        EXPECT_FLOAT_EQ(w_->speed.x, 0.0f) << r.code;
        if (r.next >= 0) {
            EXPECT_EQ(w_->motion.nextEntry, r.next) << r.code;
        } else {
            EXPECT_FLOAT_EQ(h_->digDepth, 0.0f) << r.code;
            EXPECT_EQ(h_->digFrames, 0) << r.code;
            EXPECT_FLOAT_EQ(move_->velocity.x, 0.0f) << r.code;
        }
    }
    // A dive that passes over diggable ground digs in without a press and
    // keeps its motion.
    Put(78, 23, 0);
    w_->contextActionCount = 0;
    w_->contextActions[w_->contextActionCount++] = 61;
    EXPECT_EQ(BrawlkinDoContextAction(w_, move_, e_), 1);
    EXPECT_EQ(e_->action, 61);
    EXPECT_EQ(w_->motion.requestedEntry, 23);
}

// --- Swimming ---

TEST_F(HunterActionTest, SwimmersFloatSwimDiveAndLeaveTheWater) {
    // In deep water the held action button comes before the stick: with both, the swimmer dives. A
    // motion is requested when the action changes, 117 for swimming and 118 for diving, so rows
    // that stay in their action keep the 120 they started with. In shallow water the stick decides
    // between running and standing.
    const struct Row {
        const char* what;
        int action;
        bool deep, stick, actionHeld;
        std::uint16_t flags;
        int afterAction, afterMotion;
    } rows[] = {
        {"float, shallow", 79, false, false, false, kEntityOnGround, 0, -1},
        {"float, stick", 79, true, true, false, 0, 80, 117},
        {"float, action held", 79, true, false, true, 0, 81, 118},
        {"float, still", 79, true, false, false, 0, 79, 120},
        {"swim, stick and action", 80, true, true, true, 0, 81, 118},
        {"swim, stick", 80, true, true, false, 0, 80, 120},
        {"swim, no stick", 80, true, false, false, 0, 79, 120},
        {"swim, shallow", 80, false, true, false, kEntityOnGround, 1, -1},
        {"dive let go in deep water", 81, true, false, false, 0, 79, 120},
        {"dive held", 81, true, false, true, 0, 81, 118},
    };
    for (const Row& r : rows) {
        // The dive starts from its own motion 118, the other two from 120. 120 after letting go of
        // the dive therefore shows a real change of motion.
        Put(r.action, r.action == 81 ? 118 : 120, r.flags);
        w_->surfaceFlags = 0;
        w_->footProbe.aboveHeight = w_->footProbe.floorHeight = -1000000.0f;
        if (r.deep) DeepWater();
        StickMagnitude[0] = r.stick ? 1.0f : 0.0f;
        ButtonBXHeld[0] = r.actionHeld;
        w_->speed = {};
        Frame();
        EXPECT_EQ(e_->action, r.afterAction) << r.what;
        if (r.afterMotion >= 0) {
            EXPECT_EQ(w_->motion.requestedEntry, r.afterMotion) << r.what;
        }
    }
}

// Water entry needs deep water and the body more than 4 under the surface
// (or no ground under it); the dive swims in deep water except in stage 90.
TEST_F(HunterActionTest, WaterEntryAndTheDiveInDeepWater) {
    // Standing, the body has to be more than 4 under: a centre at 45.99 enters and one at 46 does
    // not. In the air 1 under is enough. Stage 90 refuses even at 10 under.
    const struct Row {
        const char* what;
        float centreBelow;
        std::uint16_t flags;
        int stage;
        bool entered;
    } rows[] = {
        {"4.01 under, standing", 4.01f, kEntityOnGround, 1, true},
        {"4 under, standing", 4.0f, kEntityOnGround, 1, false},
        {"1 under, in the air", 1.0f, 0, 1, true},
        {"pet garden", 10.0f, 0, 90, false},
    };
    for (const Row& r : rows) {
        Put(0, 1, r.flags);
        DeepWater();
        StageNumber = static_cast<std::int16_t>(r.stage);
        e_->colli->shapes[0].centre = {0, 50.0f - r.centreBelow, 0};
        EXPECT_EQ(BrawlkinWaterEntry(e_, w_), r.entered ? 1 : 0) << r.what;
        if (r.entered) {
            EXPECT_EQ(e_->action, 79) << r.what;
            EXPECT_EQ(w_->motion.requestedEntry, 122) << r.what;
        }
    }
    for (int stage : {1, 90}) {
        StageNumber = static_cast<std::int16_t>(stage);
        Put(78, 116, 0x400);
        DeepWater();
        // The centre is 10 above the surface, so the dive does not need the body to be under
        // water: deep water below is enough, and only the stage tells the two cases apart.
        e_->colli->shapes[0].centre = {0, 60.0f, 0};
        Frame();
        EXPECT_EQ(e_->action, stage == 90 ? 78 : 79) << stage;
    }
    StageNumber = 0;
}

// --- Climbing ---

TEST_F(HunterActionTest, TheClimberStepsOffOnFloorsClimbsOverAndFallsAfterItsGrace) {
    // The query's contact normal stands for what the climber touches. Writing it here replaces a
    // collision pass, so each part below sets the normal before its frame.
    LandSphereQuery* q = w_->landWork;
    ASSERT_NE(q, nullptr);
    const float h = kP.height;
    // Bit 5 set: off the wall, pushed out by 0.3 of the body height.
    Put(69, 103, kEntityOnGround | 0x20);
    e_->pos = {0, 0, 0};
    // The push goes along the contact normal, away from the wall: -1 times 0.3 of the height on x.
    // Without it the hunter would stand inside the wall it has just left.
    q->contactNormal = {-1, 0, 0};
    Frame();
    EXPECT_EQ(e_->action, 0);
    EXPECT_NEAR(e_->pos.x, -0.3f * h, 1e-5f);

    // Sinking onto floor-like ground.
    Put(69, 103, kEntityOnGround);
    e_->pos = {0, 0, 0};
    // A normal of nearly length 1 that points mostly up counts as floor when the climber moves
    // down onto it. The push again follows the normal, so z gets its 0.5102 share of the 0.3
    // height.
    q->contactNormal = {0, 0.86f, 0.5102f};
    move_->velocity = {0, -0.1f, 0};
    Frame();
    EXPECT_EQ(e_->action, 0);
    EXPECT_NEAR(e_->pos.z, 0.5102f * 0.3f * h, 1e-5f);

    // Rising onto a floor under a surface more than 20 above: over the top.
    Put(69, 102, kEntityOnGround);
    e_->pos = {0, 0, 0};
    q->contactNormal = {0, 1, 0};
    // The same kind of floor met while rising leads over the top instead of to standing, given
    // that the surface above is more than 20 higher, here 20.5. The velocity is replaced by
    // straight up at 1/32 of the height.
    move_->velocity = {0, 0.2f, 0};
    w_->footProbe.aboveHeight = 20.5f;
    Frame();
    EXPECT_EQ(e_->action, 70);
    EXPECT_EQ(w_->motion.requestedEntry, 104);
    EXPECT_NEAR(move_->velocity.x, 0.0f, 1e-6f);
    EXPECT_NEAR(move_->velocity.y, h * 0.03125f, 1e-6f);

    // Without a wall the grace runs out: 2 frames from 2.
    w_->footProbe.aboveHeight = -1000000.0f;
    q->contactNormal = {-1, 0, 0};
    Put(69, 103, kEntityOnGround);
    // The grace is counted down first and then compared: 2 becomes 1 and the climb goes on, 1
    // becomes 0 and the hunter falls in that same frame.
    h_->climbGrace = 2;
    Frame();
    EXPECT_EQ(e_->action, 69);
    EXPECT_EQ(h_->climbGrace, 1);
    Frame();
    EXPECT_EQ(e_->action, 10);
    EXPECT_EQ(w_->motion.requestedEntry, 15);
}

// Motions by the climbing speed: sideways when the side speed is the larger.
TEST_F(HunterActionTest, TheClimbMotionFollowsTheClimbingSpeed) {
    // Motion 100 needs x to be larger than the size of z; a tie of 0.5 and 0.5 already goes
    // sideways. The sign of z picks 102 or 101, and its size becomes the motion speed, 0.6 for
    // -0.6. Standing still or having no contact gives 103. While motion 106 plays, nothing is
    // requested.
    const struct Row {
        float x, z;
        std::uint16_t flags;
        int current, motion;
        float factor;
    } rows[] = {
        {0.5f, 0.4f, kEntityOnGround, 103, 100, -1},
        {0.5f, 0.5f, kEntityOnGround, 103, 102, 0.5f},
        {0.2f, -0.6f, kEntityOnGround, 103, 101, 0.6f},
        {0.0f, 0.0f, kEntityOnGround, 100, 103, -1},
        {0.5f, 0.0f, 0, 100, 103, -1},
        {0.5f, 0.0f, kEntityOnGround, 106, 77, -1},
    };
    for (const auto& r : rows) {
        e_->flags = r.flags;
        w_->speed = {r.x, 0, r.z};
        w_->motion.currentEntry = static_cast<std::int16_t>(r.current);
        // 77 and the -1.0 below are values the function does not choose itself. Where a row
        // expects them back, it shows that the motion or its speed was left alone.
        w_->motion.requestedEntry = 77;
        w_->motionSpeedParam = -1.0f;
        BrawlkinChooseClimbMotion(w_, e_);
        EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.x << " " << r.z;
        EXPECT_FLOAT_EQ(w_->motionSpeedParam, r.factor) << r.x << " " << r.z;
    }
}

// The kick turns the climber upright, facing away from the wall, about the
// point 5 above its base, and jumps with physics 6 x 0.5325 forward.
TEST_F(HunterActionTest, TheWallKickLeavesTheClimberUprightFacingAway) {
    Put(69, 103, kEntityOnGround);
    e_->pos = {10, 0, 0};
    e_->rot = {0, 0, 0x4000, };  // up axis along -x, out of a wall facing -x
    // The up axis is worked out before the kick, because the kick sets the hunter upright and the
    // old direction can no longer be read from its rotation.
    qzVector up = {0, 1, 0};
    PlayerVecToWorld(&up, e_);
    ButtonAPressed[0] = 1;
    ASSERT_EQ(BrawlkinWallKick(e_, w_), 1);
    EXPECT_EQ(e_->action, 6);
    EXPECT_EQ(w_->motion.requestedEntry, 65);
    // Jump physics apply in both directions: the full jump speed upward and 0.5325 of it forward.
    // As the hunter has been turned, forward is away from the wall.
    EXPECT_FLOAT_EQ(w_->speed.x, kP.jumpSpeed * 0.5325f);
    EXPECT_FLOAT_EQ(w_->speed.y, kP.jumpSpeed);
    EXPECT_FLOAT_EQ(w_->speed.z, 0.0f);
    EXPECT_EQ(e_->rot.x, 0);
    EXPECT_EQ(e_->rot.z, 0);
    // The factor turns radians into 65536 steps a turn. With up along -x the angle is pi, which
    // gives 0x8000, half a turn; the mask brings negative angles into the range 0 to 0xFFFF.
    EXPECT_EQ(e_->rot.y, static_cast<std::int32_t>(std::atan2(up.z, up.x) * 10430.38043493439f) & 0xFFFF);
    // The point 5 along the old up axis stays in place while the body turns about it. From (10, 0)
    // it lies at (5, 0), and an upright body whose middle is there has its base at (5, -5).
    EXPECT_NEAR(e_->pos.x, 10.0f + 5.0f * up.x, 1e-4f);
    EXPECT_NEAR(e_->pos.y, 5.0f * up.y - 5.0f, 1e-4f);
    EXPECT_EQ(w_->jumpHoldCount, kP.jumpHoldFrames);
    // No press, or no control: no kick.
    ButtonAPressed[0] = 0;
    EXPECT_EQ(BrawlkinWallKick(e_, w_), 0);
    ButtonAPressed[0] = 1;
    e_->flags |= kPlayerNoControl;
    EXPECT_EQ(BrawlkinWallKick(e_, w_), 0);
}

// --- Rails ---

// Hand over hand the hunter stops only on the rest frames 16 and 30, and only
// with the stick let go.
TEST_F(HunterActionTest, OnARailTheHunterStopsOnlyOnRestFramesWithTheStickLetGo) {
    // While riding, the motion moves 2 frames in the direction of the speed, in a cycle of 32: 30
    // goes to 0 and 0 goes back to 30. The new frame decides, so 14 stops at 16 with the stick let
    // go and goes on with it held. With riding at 0 the frame stays, and on rest frame 16 the
    // hunter stops even though the stick is held.
    const struct Row {
        float frame, speed, riding, stick;
        float after;
        int action;
        float afterSpeed;
    } rows[] = {
        {14.0f, 0.375f, 1.0f, 0.0f, 16.0f, 36, 0.0f},
        {14.0f, 0.375f, 1.0f, 1.0f, 16.0f, 37, 0.375f},
        {12.0f, 0.375f, 1.0f, 0.0f, 14.0f, 37, 0.375f},
        {30.0f, 0.375f, 1.0f, 0.0f, 0.0f, 37, 0.375f},
        {0.0f, -0.375f, 1.0f, 0.0f, 30.0f, 36, 0.0f},
        {20.0f, -0.375f, 1.0f, 0.0f, 18.0f, 37, -0.375f},
        {16.0f, 0.375f, 0.0f, 1.0f, 16.0f, 36, 0.0f},
        {18.0f, 0.375f, 0.0f, 0.0f, 18.0f, 37, 0.375f},
    };
    for (const auto& r : rows) {
        Put(37, 0, kEntityOnPath);
        // The step lowers the hunter by its height below the rail, so the rail height is put back
        // for each row.
        e_->pos = {0, 50, 0};
        w_->motion.frame = r.frame;
        w_->speed = {r.speed, 0, 0};
        w_->pathRiding = r.riding;
        StickMagnitude[0] = r.stick;
        BrawlkinPathHangStep(e_, w_);
        EXPECT_FLOAT_EQ(w_->motion.frame, r.after) << r.frame << " " << r.speed;
        EXPECT_EQ(e_->action, r.action) << r.frame << " " << r.speed;
        EXPECT_FLOAT_EQ(w_->speed.x, r.afterSpeed) << r.frame << " " << r.speed;
        EXPECT_FLOAT_EQ(e_->pos.y, 50.0f - kP.height) << "hangs below the rail";
    }
}

// --- Commands ---

TEST_F(HunterActionTest, CommandsSetActionMotionAndFlags) {
    // A row starts with 0x2500, plus 0x800 when carrying, and flagsAfter shows which bits a
    // command takes away. Command 20 plays its parameter as the motion. The knock-back accepts 123
    // as a motion, but turns 5 into 24, and when carrying it is 24 even for 123. Carrying, a
    // launch drops just 0x2000, while the knock-back drops 0x800 as well, so the load is lost.
    const struct Row {
        const char* what;
        int command;
        std::uint32_t param;
        bool carrying;
        int result, action, motion;
        std::uint16_t flagsAfter;  // of 0x2D00 (0x2000, 0x800, 0x400, 0x100)
    } rows[] = {
        {"path ride", 1, 0, false, 1, 2, 8, 0x2000},
        {"launch", 4, 0, false, 1, 7, 13, 0},
        {"launch up", 6, 0, false, 1, 8, 13, 0},
        {"force", 8, 0, false, 1, 10, 23, 0},
        {"timed launch keeps the flags", 16, 0, false, 1, 6, 66, 0x2500},
        {"object motion", 20, 77, false, 1, 51, 77, 0},
        {"knock-back 123", 24, 123, false, 1, 16, 123, 0},
        {"knock-back", 24, 5, false, 1, 16, 24, 0},
        {"drown", 27, 0, false, 1, 55, 57, 0},
        {"miss", 37, 0, false, 1, 57, 59, 0},
        {"not taken", 2, 0, false, 0, 1, 6, 0x2500},
        {"carrying: launch", 4, 0, true, 1, 30, 45, 0x0D00},
        {"carrying: knock-back 123", 24, 123, true, 1, 16, 24, 0x0500},
        {"carrying: stand", 15, 0, true, 1, 21, 35, 0x0D00},
        {"carrying: breath only", 25, 0, true, 1, 1, 6, 0x2D00},
        {"carrying: not taken", 5, 0, true, 0, 1, 6, 0x2D00},
    };
    for (const Row& r : rows) {
        Put(1, 6, kEntityOnGround | 0x2500 | (r.carrying ? kEntityCarrying : 0));
        // Command 25 resets this count to 0 and reports itself as taken, yet leaves action, motion
        // and flags as they are.
        w_->breathCount = 300;
        Command(r.command, r.param);
        // Carrying rows enter through BrawlkinCheckCommand, the others through
        // BrawlkinCommandControl. The same command number gives other actions there: a launch is
        // 30 instead of 7.
        const int result = r.carrying ? BrawlkinCheckCommand(e_, move_, w_) : BrawlkinCommandControl(e_, move_, w_);
        EXPECT_EQ(result, r.result) << r.what;
        EXPECT_EQ(e_->action, r.action) << r.what;
        EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.what;
        EXPECT_EQ(e_->flags & 0x2D00, r.flagsAfter) << r.what;
        if (r.command == 25) {
            EXPECT_EQ(w_->breathCount, 0) << r.what;
        }
    }
    // Without the pending flag nothing is taken.
    Put(0, 1, kEntityOnGround);
    e_->command = 4;
    EXPECT_EQ(BrawlkinCommandControl(e_, move_, w_), 0);
    EXPECT_EQ(e_->action, 0);
}

TEST_F(HunterActionTest, CommandsChangeSpeedAndCounters) {
    // The stun stops the character and sets 180 on the counter.
    Put(1, 6, kEntityOnGround);
    w_->speed = {2, 0, 1};
    move_->velocity = {2, 0, 1};
    Command(22);
    EXPECT_EQ(BrawlkinCommandControl(e_, move_, w_), 1);
    EXPECT_EQ(e_->action, 38);
    EXPECT_EQ(w_->motion.requestedEntry, 55);
    // This is the 180 that the stun test brings down by 20 a press, nine presses in all.
    EXPECT_EQ(h_->actionCounter, 180);
    EXPECT_FLOAT_EQ(w_->speed.x, 0.0f);
    EXPECT_FLOAT_EQ(move_->velocity.x, 0.0f);

    // The timed launch forbids holding jump higher.
    Put(1, 6, kEntityOnGround);
    Command(16);
    BrawlkinCommandControl(e_, move_, w_);
    // With the count at its limit, holding jump adds nothing. An ordinary jump start sets it to 0
    // instead.
    EXPECT_EQ(w_->jumpHoldCount, kP.jumpHoldFrames);

    // A path ride without floor: only in the run or at the jog speed, and the
    // command stays untaken.
    const struct Row {
        // In the run any speed will do, even 0. Standing needs the jog speed, and 0.01 below it
        // nothing happens. The result is 0 in all rows, so a caller cannot tell from it whether
        // the path was taken; the path flag tells.
        int action;
        float speed;
        bool onPath;
    } rows[] = {{0, 0.0f, false}, {1, 0.0f, true}, {0, kP.jogSpeed, true}, {0, kP.jogSpeed - 0.01f, false}};
    for (const auto& r : rows) {
        Put(r.action, 6, kEntityOnGround | 0x500);
        w_->speed = {r.speed, 0, 0};
        // A distance of 7 shows whether the ride began: taking the path restarts the distance at 0
        // and clears the 0x500 bits, and a refusal leaves both.
        w_->pathDistance = 7.0f;
        Command(17);
        EXPECT_EQ(BrawlkinCommandControl(e_, move_, w_), 0);
        EXPECT_EQ(e_->action, r.action);
        EXPECT_EQ((e_->flags & kEntityOnPath) != 0, r.onPath) << r.action << " " << r.speed;
        EXPECT_EQ(w_->pathDistance, r.onPath ? 0.0f : 7.0f);
        EXPECT_EQ((e_->flags & 0x500) != 0, !r.onPath);
    }

    // Restart: contact bits and power-ups outside bits 2 to 13 go.
    Put(55, 57, 0x3F);
    w_->powerUpFlags = 0xFFFF;
    Command(36);
    EXPECT_EQ(BrawlkinCommandControl(e_, move_, w_), 1);
    EXPECT_EQ(e_->action, 0);
    EXPECT_EQ(e_->flags & 0x3C, 0);
    EXPECT_EQ(w_->powerUpFlags, 0x3FFC);
}

// --- Context actions ---

TEST_F(HunterActionTest, TheActionButtonStartsTheSelectedOrTheFirstOffer) {
    // The selected code is started if it is in the list; 23 is not, so the first one, 44, starts.
    // In stage 90 code 71 is refused as the first offer, and the 50 behind it is not tried in its
    // place, but 71 starts when it is selected. An unknown code gives 0 and changes neither action
    // nor motion.
    const struct Row {
        const char* what;
        std::vector<int> list;
        int selected, stage;
        bool pressed;
        int result, action, motion;
    } rows[] = {
        {"not pressed", {50}, 50, 1, false, 0, 0, 1},
        {"empty list", {}, 50, 1, true, 0, 0, 1},
        {"the selected one", {44, 50}, 50, 1, true, 1, 50, 0},
        {"the first one", {44, 50}, 23, 1, true, 1, 44, 73},
        {"pet garden refuses a first punch", {71, 50}, 9, 90, true, 0, 0, 1},
        {"pet garden, selected punch", {71, 50}, 71, 90, true, 1, -1, -1},
        {"unknown code", {3}, 3, 1, true, 0, 0, 1},
        {"hold on", {87}, 87, 1, true, 1, 87, 212},
    };
    for (const Row& r : rows) {
        Put(0, 1, kEntityOnGround | 0x2500);
        w_->contextActionCount = 0;
        for (int c : r.list) w_->contextActions[w_->contextActionCount++] = static_cast<std::uint8_t>(c);
        w_->currentAction = static_cast<std::uint8_t>(r.selected);
        w_->lastContextAction = 0;
        StageNumber = static_cast<std::int16_t>(r.stage);
        ButtonBXPressed[0] = r.pressed;
        w_->speed = {1, 0, 0};
        EXPECT_EQ(BrawlkinDoContextAction(w_, move_, e_), r.result) << r.what;
        if (r.action >= 0) {
            EXPECT_EQ(e_->action, r.action) << r.what;
            EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.what;
        }
        if (r.result) {
            // The started code is remembered even where the action is not compared. The punch row
            // has -1 as its action, so its 71 is named here.
            EXPECT_EQ(w_->lastContextAction, r.selected == 71 ? 71 : r.action) << r.what;
        }
        if (r.action == 87) {
            EXPECT_FLOAT_EQ(w_->speed.x, 0.0f);
        }
    }
    StageNumber = 0;
}

TEST_F(HunterActionTest, TheFamilyOffersDiveSunglassesAndSpecials) {
    // The dive: in the jump or glide, in the air, out of deep water, not in motion 23.
    const struct Dive {
        int action, current;
        std::uint16_t flags;
        bool deep, offered;
    } dives[] = {{6, 65, 0, false, true},  {59, 105, 0, false, true}, {10, 15, 0, false, false},
                 {6, 23, 0, false, false}, {6, 65, kEntityOnGround, false, false}, {6, 65, 0, true, false}};
    for (const auto& d : dives) {
        Put(d.action, d.current, d.flags);
        // The dive looks at the motion now playing, so both the requested and the current entry
        // are set. Motion 23 is what blocks the fourth row, which otherwise matches the first in
        // action, flags and water.
        w_->motion.currentEntry = static_cast<std::int16_t>(d.current);
        w_->surfaceFlags = 0;
        w_->footProbe.aboveHeight = w_->footProbe.floorHeight = -1000000.0f;
        if (d.deep) DeepWater();
        w_->contextActionCount = 0;
        EXPECT_EQ(BrawlkinAddDiveContext(w_, e_), d.offered ? 1 : 0) << d.action << " " << d.current;
    }

    // The sunglasses (bit 11) unless the view is already on.
    w_->upgradeBits = 0x800;
    w_->contextActionCount = 0;
    EXPECT_EQ(BrawlkinAddSunglassesContext(w_), 1);
    EXPECT_EQ(Ring(), std::vector<int>{82});
    HuntersViewMask = 1;
    EXPECT_EQ(BrawlkinAddSunglassesContext(w_), 0);
    HuntersViewMask = 0;
    w_->upgradeBits = 0x4000000;  // the bat's scope bit, not the hunter's
    EXPECT_EQ(BrawlkinAddSunglassesContext(w_), 0);

    // Specials by the ready level; none while the level-3 special still runs.
    const struct Special {
        std::uint8_t ready[3];
        bool running;
        std::int16_t hold;
        int action;
        std::vector<int> offer;
    } specials[] = {
        {{1, 0, 0}, false, 0, 0, {83}}, {{0, 1, 0}, false, 0, 1, {84}}, {{0, 0, 1}, false, 0, 0, {85}},
        {{1, 1, 1}, true, 0, 0, {}},    {{1, 0, 0}, false, 1, 0, {}},   {{1, 0, 0}, false, 0, 6, {}},
    };
    TwoPlayerMode = 1;
    Task marker{};
    for (const auto& s : specials) {
        Put(s.action, 1, kEntityOnGround);
        std::memcpy(LagFlags[0], s.ready, 3);
        LagHoldCounter[0] = s.hold;
        BrawlkinPowerFlashTasks[0] = s.running ? &marker : nullptr;
        w_->contextActionCount = 0;
        BrawlkinAdd2PSpecialContext(w_, e_);
        EXPECT_EQ(Ring(), s.offer);
    }
    // The table would otherwise keep a pointer to the local marker task after this test has
    // returned.
    BrawlkinPowerFlashTasks[0] = nullptr;
    // Out of two-player play only stage 33 offers them.
    TwoPlayerMode = 0;
    std::memset(LagFlags, 0, sizeof LagFlags);
    LagFlags[0][0] = 1;
    LagHoldCounter[0] = 0;
    Put(0, 1, kEntityOnGround);
    w_->contextActionCount = 0;
    EXPECT_EQ(BrawlkinAdd2PSpecialContext(w_, e_), 0);
    StageNumber = 33;
    // Nothing but StageNumber has changed since the call that returned 0, so it is the stage that
    // brings the offer.
    EXPECT_EQ(BrawlkinAdd2PSpecialContext(w_, e_), 1);
    StageNumber = 0;
}

// --- Jump and glide starts, the deflection ---

TEST_F(HunterActionTest, TheJumpStartTakesThePlatformsMotionAndItsSpeedByTheActionItLeaves) {
    Task* platform = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, nullptr, "platform");
    ASSERT_NE(platform, nullptr);
    // Words 4 to 6 of the platform's work are the motion it passes on: 0.25 and -0.75 arrive in
    // the jumper's force on x and z. The y part is not compared.
    auto* words = static_cast<TaskWork3*>(platform->work3)->w;
    words[4].f = 0.25f;
    words[5].f = 0.5f;
    words[6].f = -0.75f;
    // Standing and climbing jump with motion 65 and the full jump speed. Out of a fall, a hurt or
    // a glide the -0.5 stays, with motion 68 or 108. 108 is also the motion from which the jump
    // test refuses a second glide.
    const struct Row {
        int from, motion;
        bool newSpeed;
    } rows[] = {{0, 65, true}, {10, 68, false}, {15, 68, false}, {59, 108, false}, {69, 65, true}};
    for (const auto& r : rows) {
        Put(r.from, 0, kEntityOnGround | kEntityOnObject | 0x2100);
        w_->supportTask = platform;
        w_->speed = {1, -0.5f, 0};
        // The count goes from 9 back to 0, so every jump start allows jump to be held anew, even
        // the ones that give no lift of their own.
        w_->jumpHoldCount = 9;
        move_->force = {};
        BrawlkinJumpStart(e_, w_);
        EXPECT_EQ(e_->action, 6) << r.from;
        EXPECT_EQ(w_->motion.requestedEntry, r.motion) << r.from;
        EXPECT_FLOAT_EQ(w_->speed.y, r.newSpeed ? kP.jumpSpeed : -0.5f) << r.from;
        EXPECT_EQ(e_->flags & (0x2100 | kEntityOnObject), 0) << r.from;
        EXPECT_TRUE(e_->flags & 0x400) << r.from;
        EXPECT_EQ(w_->jumpHoldCount, 0) << r.from;
        EXPECT_FLOAT_EQ(move_->force.x, 0.25f) << r.from;
        EXPECT_FLOAT_EQ(move_->force.z, -0.75f) << r.from;
    }
}

// Within 0x2000 of head-on the glider turns to face the wall; beyond, along
// it; in both it steps back by its last step plus the normal.
TEST_F(HunterActionTest, TheGlideDeflectionFacesOrFollowsTheWall) {
    // Yaw runs 0x10000 to a turn, so 0x2000 is 45 degrees. Facing the wall with normal (0, 0, -1)
    // is yaw 0x4000, and d is that minus the yaw. 0x2000 still counts as head-on: yaw 0x2000 turns
    // to 0x4000, while 0x1FFF has d = 0x2001 and turns along the wall to 0.
    const struct Row {
        qzVector n;
        std::int32_t yaw, after;
    } rows[] = {
        {{-1, 0, 0}, 0, 0},
        {{0, 0, -1}, 0x2000, 0x4000},  // d = 0x2000: head-on
        {{0, 0, -1}, 0x2001, 0x4000},  // d = 0x1FFF: head-on
        {{0, 0, -1}, 0x1FFF, 0x0000},  // d = 0x2001: along, turned left
        {{0, 0, -1}, 0x6000, 0x4000},  // d = -0x2000: head-on
        {{0, 0, -1}, 0x6001, 0x8000},  // along, turned right
    };
    // The entry before the current index is the last position. The cast to a byte makes index 0
    // wrap to 255. From (8, 0, 3.5) to (10, 0, 4) the difference is 2 and 0.5, the amounts found
    // in the expected position.
    PlayerPositionHistory[0][static_cast<std::uint8_t>(PlayerHistoryIndex[0] - 1)] = {8.0f, 0.0f, 3.5f};
    for (const auto& r : rows) {
        // The deflection moves the character and changes its yaw, so each row starts again from
        // the same place.
        e_->pos = {10, 0, 4};
        e_->rot.y = r.yaw;
        h_->glideBank = 100;
        BrawlkinGlideDeflect(e_, w_, &r.n);
        EXPECT_EQ(e_->rot.y, r.after) << std::hex << r.yaw;
        EXPECT_EQ(move_->wantedRotation.y, r.after) << std::hex << r.yaw;
        EXPECT_EQ(h_->glideBank, 0);
        EXPECT_FLOAT_EQ(e_->pos.x, 10.0f + 2.0f + r.n.x);
        EXPECT_FLOAT_EQ(e_->pos.z, 4.0f + 0.5f + r.n.z);
    }
}

// --- Movement ---

// Leaving the brake turn (motion 27) into the run adds the walk speed once.
TEST_F(HunterActionTest, LeavingTheBrakeTurnAddsTheWalkSpeedOnce) {
    // Both passes are in motion 6 at rest and differ only in the motion before it. After 27 the
    // walk speed is added; after 6 the speed must stay 0.
    for (int previous : {27, 6}) {
        Put(1, 6, kEntityOnGround);
        w_->motion.previousEntry = static_cast<std::int16_t>(previous);
        w_->motion.currentEntry = 6;
        w_->speed = {};
        move_->velocity = {};
        BrawlkinActionMove(e_, move_, w_);
        if (previous == 27) {
            // A range is used because the rest of the same move may take some of the added speed
            // off again, up to a fifth.
            EXPECT_GT(w_->speed.x, 0.8f * kP.walkSpeed);
            EXPECT_LE(w_->speed.x, kP.walkSpeed);
        } else {
            EXPECT_FLOAT_EQ(w_->speed.x, 0.0f);
        }
    }
}

// The drowned body floats up to the surface by at most 0.4 a frame, and only
// once the drowning motion has ended.
TEST_F(HunterActionTest, TheDrownedBodyRisesByAtMostPointFourAfterItsMotion) {
    // The rise is the distance to the surface, capped at 0.4: 1.0 below gives 0.4 and 0.3 below
    // gives 0.3, so the body does not shoot past. Half a unit above the surface it is not pulled
    // down, and before the motion has ended it does not move.
    const struct Row {
        float below;
        bool ended;
        float rise;
    } rows[] = {{1.0f, true, 0.4f}, {0.3f, true, 0.3f}, {1.0f, false, 0.0f}, {-0.5f, true, 0.0f}};
    for (const auto& r : rows) {
        // Without control the brake adds nothing: the rise is the whole move.
        Put(55, 57, kPlayerNoControl);
        w_->motion.flags = r.ended ? kMotionFlagEnd : 0;
        DeepWater();
        e_->pos = {0, 10, 0};
        e_->colli->shapes[0].centre = {0, 50.0f - r.below, 0};
        w_->accel = {};
        w_->speed = {};
        move_->velocity = {};
        BrawlkinActionMove(e_, move_, w_);
        EXPECT_NEAR(e_->pos.y, 10.0f + r.rise, 1e-5f) << r.below << " " << r.ended;
    }
}

// The out-of-area turn turns by 0x400 a frame only while its timer stays at 30.
TEST_F(HunterActionTest, TheOutOfAreaTurnTurnsOnlyWhileItsTimerIsThirty) {
    for (std::int16_t timer : {30, 29}) {
        Put(60, 105, 0);
        h_->turnTimer = timer;
        // The start is chosen to cross the end of the circle: 0xFE00 plus 0x400 is 0x10200, which
        // must come back as 0x0200. At timer 29 the yaw keeps its value.
        e_->rot.y = 0xFE00;
        move_->velocity = {1, 0.5f, 0};
        BrawlkinActionMove(e_, move_, w_);
        EXPECT_EQ(e_->rot.y, timer == 30 ? 0x0200 : 0xFE00) << timer;
    }
}

// The buoyancy: deep under the surface, above it and in between (the random
// term adds less than 0.0001).
TEST_F(HunterActionTest, BuoyancyHoldsTheSwimmerAtTheSurface) {
    const float h = kP.height, wgt = kP.weight;
    // Deep down the force is a fixed lift less a drag on the vertical speed: 0.16 - 0.045 = 0.115
    // floating, 0.06 - 0.02 = 0.04 swimming. Above the surface it is the weight less 0.08, so the
    // body sinks slowly. The last row lies between the two and mixes the terms by how much of the
    // body is under water.
    const struct Row {
        int action;
        float y, vy, force;
    } rows[] = {
        {79, -30.0f, 0.5f, 0.16f - 0.5f * 0.09f},
        {80, -30.0f, 0.5f, 0.06f - 0.5f * 0.04f},
        {79, 50.0f, 0.0f, wgt - 0.08f},
        // Between: b - h = (h + y + 10) - 50, h - t = 50 - (y + 1).
        {79, 45.0f, 0.1f, (h + 45.0f + 10.0f - 50.0f) * (wgt - 0.08f) * 0.1f + (50.0f - 46.0f) * 0.023f - 0.03f},
    };
    for (const auto& r : rows) {
        Put(r.action, 120, 0);
        DeepWater();
        e_->pos = {0, r.y, 0};
        w_->speed = {0, r.vy, 0};
        // The force is not cleared between the rows, and each row still expects its own value
        // alone, so the function must set the vertical force and not add to it.
        BrawlkinBuoyancy(e_, move_, w_);
        // The random term can only add, so the lower bound allows for nothing but rounding and the
        // upper one for 0.0001 more.
        EXPECT_GE(move_->force.y, r.force - 1e-6f) << r.action << " " << r.y;
        EXPECT_LT(move_->force.y, r.force + 0.0001f + 1e-6f) << r.action << " " << r.y;
        EXPECT_EQ(move_->force.x, 0.0f);
    }
}

} // namespace
} // namespace playertest
