// The walkers' action machine as tables: for each action the situations
// (buttons, ground, speed, motion rows and flags) and the action and motion
// row that follow, in the machine's check order; invulnerability; the command
// handler; the shapes a walker sets for its health and punches.
#include "tests/game/figure/zwalker/walker_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/pl_motion.h"

#include <cmath>
#include <functional>

namespace playertest {
namespace {

// Checks the walkers' machine by setting up one situation, running a step or a helper, and reading
// back the action and the motion row. The large tables go through Run, which loads a new walker
// for a row, lays down a grounded, still state, lets the row's function change it and then runs
// WalkerActionControl once. Input, stage and mode are globals outside the walker, so they have to
// be put back between rows or set before a load. The later tests call the command check, the gauge
// layout, the health reset and the shape setter directly, without a machine step around them.
constexpr int kAnyAction = -1;

class WalkerActionTest : public WalkerTest {
protected:
    // One table row. The set function gets the entity, the walker's work and the move work, and
    // changes just what its case is about. An afterRow of kAnyAction leaves the motion unchecked.
    struct Case {
        const char* what;
        int action;
        std::function<void(EntityData*, WalkerWork*, PlayerMoveWork*)> set;
        int afterAction;
        int afterRow;  // kAnyAction: not looked at
    };

    // Each case on a freshly loaded member: grounded, still, no input.
    void Run(void (*loader)(int), const std::vector<Case>& cases) {
        // The set function runs after the base state, so a case can take the walker off the ground
        // or tilt the floor again. A failed load ends Run through ASSERT but not the calling test,
        // which goes on to its next statement.
        for (const Case& c : cases) {
            ASSERT_NE(Load(loader), nullptr);
            e_->action = static_cast<std::uint8_t>(c.action);
            e_->flags = kEntityOnGround;
            w_->head.groundCos = 1.0f;
            c.set(e_, w_, move_);
            WalkerActionControl(e_, move_, w_);
            EXPECT_EQ(e_->action, c.afterAction) << c.what;
            if (c.afterRow != kAnyAction) {
                EXPECT_EQ(w_->head.motion.requestedEntry, c.afterRow) << c.what;
            }
            TaskDelete(task_);
            // Deleting the task does not touch these globals. Left set, a jump press from one row
            // would make the next row jump. TwoPlayerMode and PlayerAlternate are not reset here,
            // so a test can set them once for a whole table.
            ButtonAPressed[0] = ButtonAHeld[0] = ButtonBXPressed[0] = 0;
            StickMagnitude[0] = 0.0f;
            StickPushed[0] = 0;
            GamePads[0].pressed = 0;
            StageNumber = 0;
        }
    }
};

using E = EntityData;
using W = WalkerWork;
using V = PlayerMoveWork;

// This assigns the flags and does not clear just one bit, so it also drops a pending command. A
// case has to call it before it adds flags of its own.
void Air(E* e) { e->flags = 0; }
void Stick(E* e, bool backward) {
    StickMagnitude[0] = 1.0f;
    // A full turn is 0x10000, so backward is the facing plus 0x8000, cut back to 16 bits: a facing
    // of 0x9000 gives 0x11000 and so 0x1000.
    StickAngle[0] = (e->rot.y + (backward ? 0x8000 : 0)) & 0xFFFF;
}
void Row(W* w, int row) { w->head.motion.requestedEntry = static_cast<std::int16_t>(row); }
// Adds its bit to the flags, so it has to come after any assignment to them.
void Pending(E* e, W* w, int code, int param = 0) {
    e->flags |= kEntityCommandPending;
    e->command = static_cast<std::uint8_t>(code);
    w->head.commandParam = static_cast<std::uint32_t>(param);
}
// The next float below v, for cases that must miss a limit by the least possible amount. It steps
// towards 0, so it goes down only for a positive v.
float Below(float v) { return std::nextafter(v, 0.0f); }

TEST_F(WalkerActionTest, StandWalkSkidAndSlide) {
    // The limits differ in which side they include. A jump at jogSpeed already takes the running
    // row 121 and a turn back at walkSpeed already skids, but sliding off needs a speed above
    // stillSpeed and a groundCos under 0.77. A pending command comes before the jump button. Once
    // in the slide, the move work's velocity counts and not speed.x, so those rows set v.
    Run(GorvakWalkerLoad,
        {
            {"stand, nothing", 0, [](E*, W*, V*) {}, 0, kAnyAction},
            {"stand, a command first", 0, [](E* e, W* w, V*) { Pending(e, w, 5), ButtonAPressed[0] = 1; }, 10, 74},
            {"stand, off the ground", 0, [](E* e, W*, V*) { Air(e); }, 10, 15},
            {"stand, jump", 0, [](E*, W*, V*) { ButtonAPressed[0] = 1; }, 6, 65},
            {"stand, jump just below physics 10", 0,
             [](E*, W* w, V*) { ButtonAPressed[0] = 1, w->head.speed.x = Below(w->head.physics.jogSpeed); }, 6, 65},
            {"stand, running jump at physics 10", 0,
             [](E*, W* w, V*) { ButtonAPressed[0] = 1, w->head.speed.x = w->head.physics.jogSpeed; }, 6, 121},
            {"stand, jump without control", 0, [](E* e, W*, V*) { ButtonAPressed[0] = 1, e->flags |= 0x4000; }, 0,
             kAnyAction},
            {"stand, stick", 0, [](E* e, W*, V*) { Stick(e, false); }, 1, 6},
            {"stand, steep and moving", 0,
             [](E*, W* w, V*) { w->head.groundCos = 0.76f, w->head.speed.x = w->head.physics.stillSpeed + 0.5f; },
             17, kAnyAction},
            {"stand, 0.77 is not steep", 0,
             [](E*, W* w, V*) { w->head.groundCos = 0.77f, w->head.speed.x = w->head.physics.stillSpeed + 0.5f; }, 0,
             kAnyAction},
            {"stand, steep but at physics 8", 0,
             [](E*, W* w, V*) { w->head.groundCos = 0.5f, w->head.speed.x = w->head.physics.stillSpeed; }, 0, kAnyAction},
            {"walk, stick ahead", 1, [](E* e, W* w, V*) { Stick(e, false), w->head.speed.x = 1.0f; }, 1, kAnyAction},
            {"walk, backward at physics 9", 1,
             [](E* e, W* w, V*) { Stick(e, true), w->head.speed.x = w->head.physics.walkSpeed; }, 12, 18},
            {"walk, backward below physics 9", 1,
             [](E* e, W* w, V*) { Stick(e, true), w->head.speed.x = Below(w->head.physics.walkSpeed); }, 1, kAnyAction},
            {"walk, no stick and still", 1, [](E*, W*, V*) {}, 0, kAnyAction},
            {"walk, jump", 1, [](E* e, W*, V*) { Stick(e, false), ButtonAPressed[0] = 1; }, 6, 65},
            {"skid, row 18 plays", 12, [](E*, W* w, V*) { Row(w, 18); }, 12, 18},
            {"skid, row 18 over", 12, [](E*, W* w, V*) { Row(w, 6); }, 0, kAnyAction},
            {"slide, slow", 17,
             [](E*, W* w, V* v) { w->head.groundCos = 0.5f, v->velocity.x = Below(w->head.physics.stillSpeed); }, 0,
             1},
            {"slide, fast", 17, [](E*, W* w, V* v) { w->head.groundCos = 0.5f, v->velocity.x = 5.0f + w->head.physics.stillSpeed; },
             17, kAnyAction},
            {"slide, flat again", 17, [](E*, W* w, V* v) { w->head.groundCos = 0.99f, v->velocity.x = 20.0f; }, 0, 1},
            {"slide, stick", 17, [](E* e, W* w, V* v) { Stick(e, false), w->head.groundCos = 0.5f, v->velocity.x = 20.0f; },
             1, 6},
        });
}

TEST_F(WalkerActionTest, JumpFallLandAndHover) {
    // A landing picks its row by the move work's velocity: 2.99 lands on row 16 and 3.0 on row 17,
    // with aiming keeping 16. A walker that still has speed goes straight into the walk or,
    // against the stick, into the skid. Hovering takes a press in the air plus upgrade bit
    // 0x100000, and it lasts while the button is held.
    Run(GorvakWalkerLoad,
        {
            {"jump, soft landing", 6, [](E*, W*, V* v) { v->velocity.x = 2.99f; }, 0, 16},
            {"jump, hard landing", 6, [](E*, W*, V* v) { v->velocity.x = 3.0f; }, 0, 17},
            {"jump, aiming lands soft", 6, [](E*, W* w, V* v) { v->velocity.x = 3.0f, w->aiming = 1; }, 0, 16},
            {"jump, landing while moving", 6, [](E*, W* w, V*) { w->head.speed.x = 1.0f; }, 1, 6},
            {"jump, landing backward", 6, [](E* e, W* w, V*) { Stick(e, true), w->head.speed.x = 1.0f; }, 12, 18},
            {"jump, hover with the jet", 6,
             [](E* e, W* w, V*) { Air(e), ButtonAPressed[0] = 1, w->head.upgradeBits = 0x100000; }, 60, 127},
            {"jump, no hover without it", 6, [](E* e, W* w, V*) { Air(e), ButtonAPressed[0] = 1, Row(w, 65); }, 6, 65},
            {"jump, no hover when missed", 6,
             [](E* e, W* w, V*) {
                 // Air, press and upgrade bit are given here, so flag 0x4000 is what keeps the
                 // walker in the jump. The upward speed of 0.5 makes it a walker still rising, for
                 // which the row stays at 65.
                 Air(e), ButtonAPressed[0] = 1, w->head.upgradeBits = 0x100000, w->head.powerUpFlags = 0x4000,
                                               Row(w, 65), w->head.speed.y = 0.5f;
             },
             6, 65},
            {"jump, top of the arc", 6, [](E* e, W* w, V*) { Air(e), Row(w, 121), w->head.speed.y = 0.0f; }, 6, 67},
            {"jump, still rising", 6, [](E* e, W* w, V*) { Air(e), Row(w, 65), w->head.speed.y = 0.01f; }, 6, 65},
            {"jump, another row", 6, [](E* e, W* w, V*) { Air(e), Row(w, 70), w->head.speed.y = -1.0f; }, 6, 70},
            {"launched, rising", 7, [](E* e, W* w, V* v) { Air(e), Row(w, 13), v->velocity.y = 1.0f; }, 7, 13},
            {"launched, level", 7, [](E* e, W* w, V* v) { Air(e), Row(w, 13), v->velocity.y = 0.0f; }, 10, 14},
            {"launched up, falling", 8, [](E* e, W*, V* v) { Air(e), v->velocity.y = -1.0f; }, 10, 14},
            {"fall, landing", 10, [](E*, W*, V*) {}, 0, 16},
            {"fall, hover", 10, [](E* e, W* w, V*) { Air(e), ButtonAPressed[0] = 1, w->head.upgradeBits = 0x100000; },
             60, 127},
            {"hover, held", 60,
             [](E* e, W* w, V*) { Air(e), ButtonAHeld[0] = 1, Row(w, 127); }, 60, 127},
            {"hover, let go", 60, [](E* e, W* w, V*) { Air(e), Row(w, 127); }, 10, 15},
            {"hover, landing", 60, [](E*, W*, V*) {}, 0, 16},
            {"edge stop, at 180", 11, [](E*, W* w, V*) { w->head.actionCounter = 180; }, 11, kAnyAction},
            {"edge stop, past 180", 11, [](E*, W* w, V*) { w->head.actionCounter = 181; }, 0, kAnyAction},
            {"edge stop, past 180 in the air", 11, [](E* e, W* w, V*) { Air(e), w->head.actionCounter = 181; }, 10, 15},
            {"edge stop, a flick", 11, [](E*, W*, V*) { StickPushed[0] = 1; }, 0, kAnyAction},
        });
}

TEST_F(WalkerActionTest, TheFoxHoversOnItsOwnRowAndTheDarkWalkerLandsHardWhileAiming) {
    // This walker hovers on bit 0x40 and row 179, where the other one needs 0x100000 and plays
    // 127, and its running jump is row 173 and not 121.
    Run(KitsoWalkerLoad, {
                             {"fall, hover", 10,
                              [](E* e, W* w, V*) { Air(e), ButtonAPressed[0] = 1, w->head.upgradeBits = 0x40; }, 60,
                              179},
                             {"jump, running", 0,
                              [](E*, W* w, V*) { ButtonAPressed[0] = 1, w->head.speed.x = w->head.physics.jogSpeed; },
                              6, 173},
                         });
    // These two turn the same loader's walker into the dark one, so they are set after the first
    // table and before the second. Aiming does not soften its landing: 3.0 gives row 17, where the
    // other walker gave 16.
    TwoPlayerMode = 1;
    PlayerAlternate[0] = 1;
    Run(GorvakWalkerLoad, {
                              {"dark walker, aiming", 6, [](E*, W* w, V* v) { v->velocity.x = 3.0f, w->aiming = 1; },
                               0, 17},
                          });
}

// The invulnerability timer counts down in the head of the machine before the
// hurt step reads it.
TEST_F(WalkerActionTest, HurtRecoveryByTimerStageAndRival) {
    // The timers set are one more than those named, because the step takes one off first: 91
    // becomes 90 and lets the walker go, 92 becomes 91 and does not. Stage 29 lets go from 65
    // down, and mode 3 below 120. Time alone is not enough: set to 50 in the air, the walker stays
    // hurt. With the jet it can hover out, and there holding the button is enough without a new
    // press.
    Run(GorvakWalkerLoad,
        {
            {"hurt, timer 91 after the count", 15, [](E* e, W*, V*) { e->counter = 92; }, 15, kAnyAction},
            {"hurt, timer 90", 15, [](E* e, W*, V*) { e->counter = 91; }, 0, 22},
            {"hurt, timer 90 while moving", 15, [](E* e, W* w, V*) { e->counter = 91, w->head.speed.x = 1; }, 1, 6},
            {"hurt, in the air", 15, [](E* e, W*, V*) { Air(e), e->counter = 50; }, 15, kAnyAction},
            {"hurt, hover in the air", 15,
             [](E* e, W* w, V*) { Air(e), e->counter = 91, ButtonAHeld[0] = 1, w->head.upgradeBits = 0x100000; }, 60,
             127},
            {"hurt, no hover at 91", 15,
             [](E* e, W* w, V*) { Air(e), e->counter = 92, ButtonAHeld[0] = 1, w->head.upgradeBits = 0x100000; }, 15,
             kAnyAction},
            {"hurt, stage 29 at 66", 15, [](E* e, W*, V*) { StageNumber = 29, e->counter = 67; }, 15, kAnyAction},
            {"hurt, stage 29 at 65", 15, [](E* e, W*, V*) { StageNumber = 29, e->counter = 66; }, 0, 22},
            {"hurt, rival at 120", 15, [](E* e, W*, V*) { e->mode = 3, e->counter = 121; }, 15, kAnyAction},
            {"hurt, rival at 119", 15, [](E* e, W*, V*) { e->mode = 3, e->counter = 120; }, 0, 22},
        });
}

TEST_F(WalkerActionTest, ObjectActionsPunchesAndSpecialsEndOnTheirMotion) {
    // Actions tell their end in different ways: 42 and 45 by the end flag, 46 and 47 by the
    // current row, special 2 by the previous one, and the bounce, the punches and the knock-back
    // by the requested row. When held, a press inside the mask takes 20 off the count, so 20
    // reaches 0 and frees the walker while 21 leaves 1.
    Run(GorvakWalkerLoad,
        {
            {"bounce, row 24", 16, [](E*, W* w, V*) { Row(w, 24); }, 16, 24},
            {"bounce, row 25", 16, [](E*, W* w, V*) { Row(w, 25); }, 16, 25},
            {"bounce, row 25 in the air", 16, [](E* e, W* w, V*) { Air(e), Row(w, 25); }, 10, 15},
            {"bounce, over", 16, [](E*, W* w, V*) { Row(w, 26); }, 0, kAnyAction},
            {"held, struggle to 0", 38, [](E*, W* w, V*) { w->specialCount = 20, GamePads[0].pressed = 0x2; }, 0, kAnyAction},
            {"held, struggle to 1", 38, [](E*, W* w, V*) { w->specialCount = 21, GamePads[0].pressed = 0x2; }, 38,
             kAnyAction},
            {"held, a button outside the mask", 38,
             [](E*, W* w, V*) { w->specialCount = 20, GamePads[0].pressed = 0x1; }, 38, kAnyAction},
            {"42, motion over", 42, [](E*, W* w, V*) { w->head.motion.flags = kMotionFlagEnd; }, 0, kAnyAction},
            {"42, playing", 42, [](E*, W*, V*) {}, 42, kAnyAction},
            {"45, motion over", 45, [](E*, W* w, V*) { w->head.motion.flags = kMotionFlagEnd; }, 0, kAnyAction},
            {"45, playing", 45, [](E*, W*, V*) {}, 53, kAnyAction},
            {"46, row 83", 46, [](E*, W* w, V*) { w->head.motion.currentEntry = 83; }, 47, kAnyAction},
            {"47, row 84", 47, [](E*, W* w, V*) { w->head.motion.currentEntry = 84; }, 0, kAnyAction},
            {"50", 50, [](E*, W*, V*) {}, 0, kAnyAction},
            {"54, stand command", 54, [](E* e, W* w, V*) { Pending(e, w, 15), e->flags |= 0x2500; }, 0, kAnyAction},
            {"54, another command", 54, [](E* e, W* w, V*) { Pending(e, w, 5); }, 54, kAnyAction},
            {"58, jump", 58, [](E*, W*, V*) { GamePads[0].pressed = 4; }, 1, 6},
            {"punch, playing", 61, [](E*, W* w, V*) { Row(w, 128); }, 61, 128},
            {"punch, over", 61, [](E* e, W* w, V*) { Row(w, 0), e->flags |= 0x400; }, 0, kAnyAction},
            {"punch, a command first", 61, [](E* e, W* w, V*) { Row(w, 128), Pending(e, w, 15); }, 0, kAnyAction},
            {"other punch, playing", 62, [](E*, W* w, V*) { Row(w, 180); }, 62, 180},
            {"other punch, over", 62, [](E*, W* w, V*) { Row(w, 128); }, 0, kAnyAction},
            {"special 2, playing", 64, [](E*, W* w, V*) { w->head.motion.previousEntry = 131; }, 64, kAnyAction},
            {"special 2, over", 64, [](E*, W* w, V*) { w->head.motion.previousEntry = 132; }, 0, kAnyAction},
            {"laser, count 160", 65, [](E*, W* w, V*) { w->specialCount = 160; }, 65, kAnyAction},
            {"laser, count 161", 65, [](E*, W* w, V*) { w->specialCount = 161; }, 0, kAnyAction},
            {"knock-back, row 25", 67, [](E*, W* w, V*) { Row(w, 25); }, 67, 25},
            {"knock-back, over", 67, [](E*, W* w, V*) { Row(w, 26); }, 0, kAnyAction},
            {"outside motion, no command", 18, [](E*, W* w, V*) { Row(w, 40); }, 18, 40},
        });
    // For the dark walker the laser lasts 60 counts longer: 220 still goes on and 221 ends,
    // against 160 and 161 above.
    TwoPlayerMode = 1;
    PlayerAlternate[0] = 1;
    Run(GorvakWalkerLoad, {
                              {"dark laser, count 220", 65, [](E*, W* w, V*) { w->specialCount = 220; }, 65, kAnyAction},
                              {"dark laser, count 221", 65, [](E*, W* w, V*) { w->specialCount = 221; }, 0, kAnyAction},
                          });
}

// The skid, the bounce off a wall and the punch wait in their actions while
// their rows play, so each row must end: played through the motion player,
// every walker stands again a few frames after the row began (its blend and
// the row's one pass), the villain's walker and the fox's alike (the fox's
// punch is row 180). A looping row never ended: a skidding rival stayed in
// the skid for the rest of the fight.
TEST_F(WalkerActionTest, TheSkidTheBounceAndThePunchEndInTheStand) {
    struct Case {
        const char* what;
        void (*loader)(int);
        int action, row;
    };
    const Case cases[] = {
        {"the villain's walker skids", GorvakWalkerLoad, 12, 18},
        {"the villain's walker bounces off a wall", GorvakWalkerLoad, 16, 24},
        {"the villain's walker punches", GorvakWalkerLoad, 61, 128},
        {"the fox's walker skids", KitsoWalkerLoad, 12, 18},
        {"the fox's walker bounces off a wall", KitsoWalkerLoad, 16, 24},
        {"the fox's walker punches", KitsoWalkerLoad, 62, 180},
        {"the dark walker skids", DarkWalkerLoad, 12, 18},
        {"the alternate walker skids", VobiWalkerLoad, 12, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Load(c.loader), nullptr);
        e_->flags = kEntityOnGround;
        w_->head.groundCos = 1.0f;
        // These frames let the motion from loading settle, so the row tested below begins from a
        // stand that is already playing.
        for (int frame = 0; frame < 30; ++frame) PlayerMotionControl(&w_->head.motion);
        ASSERT_EQ(e_->action, 0);
        e_->action = static_cast<std::uint8_t>(c.action);
        Row(w_, c.row);
        w_->head.motion.nextEntry = 0;
        // -1 means not standing yet. If the row loops, the 120 frames run out, stood keeps its -1
        // and the checks below fail, so the test cannot hang.
        int stood = -1;
        bool rowPlayed = false;
        for (int frame = 0; frame < 120 && stood < 0; ++frame) {
            // The machine goes first and judges the row as the frame before left it; the player
            // then moves the motion on. rowPlayed is gathered after the player, since a requested
            // row becomes the current one only when the player has run.
            WalkerActionControl(e_, move_, w_);
            if (e_->action == 0) stood = frame;
            PlayerMotionControl(&w_->head.motion);
            rowPlayed = rowPlayed || w_->head.motion.currentEntry == c.row;
        }
        EXPECT_TRUE(rowPlayed);
        // A stand in frame 0 would mean that the machine left the action at once, before the row
        // could hold it there.
        EXPECT_GE(stood, 1) << "the row played before the stand";
        EXPECT_LT(stood, 20) << "the row ended";
        TaskDelete(task_);
    }
}

TEST_F(WalkerActionTest, TheLaserCountsAndHoldsTheCannonOpen) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    e_->action = 65;
    e_->flags = kEntityOnGround;
    // Far enough under the limit of 160 that one step cannot end the laser, so the count going up
    // by one can be read on its own.
    w_->specialCount = -300;
    WalkerActionControl(e_, move_, w_);
    EXPECT_EQ(w_->specialCount, -299);
    EXPECT_FLOAT_EQ(w_->special3Frame, 2.0f);  // frame count of motion 130 (not loaded: 0) + 2
}

TEST_F(WalkerActionTest, InvulnerabilityCountsDownUnlessHeldAndInvincibilityKeepsItOff) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    e_->flags = kEntityOnGround | kEntityHurt;
    e_->counter = 5;
    WalkerActionControl(e_, move_, w_);
    EXPECT_EQ(e_->counter, 4);
    EXPECT_EQ(e_->flags & kEntityHurt, 0);
    // While an event holds the player the timer stands still, so the time spent there does not use
    // up the protection.
    EventHoldMask = 1;
    WalkerActionControl(e_, move_, w_);
    EXPECT_EQ(e_->counter, 4);
    EventHoldMask = 0;
    // Invincibility puts the timer to 0 at once but leaves bit 0x8000 up. The bit goes in the
    // first step after the power is gone, when the timer is 0 as well.
    w_->head.powerUpFlags = kPowerInvincible;
    WalkerActionControl(e_, move_, w_);
    EXPECT_EQ(e_->counter, 0);
    EXPECT_NE(e_->flags & 0x8000, 0);
    w_->head.powerUpFlags = 0;
    WalkerActionControl(e_, move_, w_);  // timer 0, no hit
    EXPECT_EQ(e_->flags & 0x8000, 0);
}

// A hit found by the damage check: the walker is hurt and made invulnerable;
// a barrier takes the hit instead of the health and goes.
TEST_F(WalkerActionTest, AHitHurtsTheWalkerOrTakesItsBarrier) {
    // The explicit type on the 0 matches that of kPowerBarrier, because a braced list in a
    // range-for needs one element type. The first pass has no barrier and loses health, the second
    // has one and keeps exactly 10.
    for (const std::uint16_t barrier : {std::uint16_t{0}, kPowerBarrier}) {
        ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
        e_->flags = kEntityOnGround | kEntityHurt | 0x0100;
        w_->head.powerUpFlags = barrier;
        w_->head.walkerHealth = 10.0f;
        WalkerActionControl(e_, move_, w_);
        // The timer reads its full 120 after the very step that took the hit, so the countdown
        // begins with the next step.
        EXPECT_EQ(e_->counter, 120);
        EXPECT_NE(e_->flags & 0x8000, 0);
        EXPECT_EQ(e_->flags & 0x0100, 0);
        EXPECT_EQ(w_->head.powerUpFlags & kPowerBarrier, 0);
        if (barrier)
            EXPECT_EQ(w_->head.walkerHealth, 10.0f);
        else
            EXPECT_LT(w_->head.walkerHealth, 10.0f);
        TaskDelete(task_);
    }
}

TEST_F(WalkerActionTest, ContextOffersOfTheStandingWalker) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    e_->flags = kEntityOnGround;
    w_->lockCount = 1;
    WalkerActionControl(e_, move_, w_);
    ASSERT_EQ(w_->head.contextActionCount, 2);
    EXPECT_EQ(w_->head.contextActions[0], 66);
    EXPECT_EQ(w_->head.contextActions[1], 42);
    // The list is emptied by hand so that the 2 counted next comes from the second step alone.
    // Without a lock, code 3 takes the place of 66, and 42 follows in both cases.
    w_->head.contextActionCount = 0;
    w_->lockCount = 0;
    WalkerActionControl(e_, move_, w_);
    ASSERT_EQ(w_->head.contextActionCount, 2);
    EXPECT_EQ(w_->head.contextActions[0], 3);
    EXPECT_EQ(w_->head.contextActions[1], 42);
}

TEST_F(WalkerActionTest, TheWalkingRowBySpeed) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    const PlayerPhysics& p = w_->head.physics;
    // The speed bands below need this order. With topSpeed at or under jogSpeed the cases for row
    // 8 would contradict those for rows 6 and 10.
    ASSERT_GT(p.topSpeed, p.jogSpeed);
    struct Case {
        float speed;
        int row;
    };
    // Both limits belong to the slower row: exactly topSpeed still gives 8 and exactly jogSpeed
    // still gives 6. The speed itself is handed on unchanged as the motion's speed parameter.
    for (const Case c : {Case{p.topSpeed + 0.01f, 10}, Case{p.topSpeed, 8}, Case{p.jogSpeed + 0.01f, 8},
                         Case{p.jogSpeed, 6}, Case{0.0f, 6}}) {
        w_->head.speed.x = c.speed;
        WalkerSetRunMotion(w_);
        EXPECT_EQ(w_->head.motion.requestedEntry, c.row) << c.speed;
        EXPECT_EQ(w_->head.motionSpeedParam, c.speed);
    }
}

TEST_F(WalkerActionTest, FreeMoveFollowsTheStickOutsideItsDeadZone) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    e_->action = 58;
    e_->pos = {0.0f, 0.0f, 0.0f};
    StickAngle[0] = 0;
    // 14 is the last value inside the dead zone and 15 the first outside it, which already moves
    // the walker by 5.0. The position carries over between passes, so the difference is checked
    // and not the place.
    for (const std::int16_t x : {14, 15}) {
        GamePads[0].stickX = x;
        const float before = e_->pos.x;
        WalkerActionMove(e_, move_, w_);
        EXPECT_FLOAT_EQ(e_->pos.x - before, x == 14 ? 0.0f : 5.0f) << x;
    }
    // The sideways stick is let go first, so that the step down under button 0x400 is tested
    // without a move along x mixed in.
    GamePads[0].stickX = 0;
    GamePads[0].stickY = 100;
    GamePads[0].held = 0x400;
    WalkerActionMove(e_, move_, w_);
    EXPECT_FLOAT_EQ(e_->pos.y, -5.0f);
}

// Every action runs a whole frame of the exec (machine, weapons, movement,
// shapes) without leaving the walker's codes.
TEST_F(WalkerActionTest, EveryActionRunsAWholeFrame) {
    // 67 is the highest action the tables above use. The walker is left as loaded, so the exec has
    // to cope with actions whose usual setup was not made, such as a hold without a holder.
    for (int action = 0; action <= 67; ++action) {
        ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
        e_->action = static_cast<std::uint8_t>(action);
        GorvakWalker(task_);
        EXPECT_LE(e_->action, 67) << action;
        TaskDelete(task_);
    }
}

// A jump off moving land carries the land's motion: the translation of the
// jumper's own ride record (the first for player 1, the second for every
// other player); still land, or land without ride records, adds nothing.
TEST_F(WalkerActionTest, AJumpOffMovingLandTakesTheRideTranslation) {
    struct Case {
        const char* what;
        int player;
        bool land;
        bool records;
        qzVector force;
    };
    // Not zero, so that an untouched force can be told from a cleared one. It also shows that the
    // ride translation replaces the force and is not added to it: x goes from 0.125 to 1.5, not to
    // 1.625.
    const qzVector kBefore = {0.125f, -0.5f, 0.25f};
    const Case cases[] = {
        {"player 1 on moving land", 0, true, true, {1.5f, -0.25f, 2.0f}},
        {"player 2 on moving land", 1, true, true, {-3.0f, 0.5f, 0.75f}},
        {"on still land", 0, false, false, kBefore},
        {"land without ride records", 0, true, false, kBefore},
    };
    for (const Case& c : cases) {
        WalkerWork* w = Load(GorvakWalkerLoad, c.player);
        ASSERT_NE(w, nullptr) << c.what;
        Task* land = nullptr;
        if (c.land) {
            land = TaskCreateWithWork(kTaskEntity, 2, [](Task*) {}, "MovingLand");
            ASSERT_NE(land, nullptr);
            if (c.records) {
                land->work3 = TaskAllocWork3();
                ASSERT_NE(land->work3, nullptr);
                TaskWord* words = static_cast<TaskWork3*>(land->work3)->w;
                // Rotation deltas in words 1-3 and 8-10 must not be taken for the motion.
                words[1].f = words[8].f = 9.0f;
                // The translations start at word 4 for player 1 and word 11 for player 2, seven
                // words apart. Were a record read from its start, the 9.0 above would turn up as
                // the force's x.
                words[4].f = 1.5f, words[5].f = -0.25f, words[6].f = 2.0f;
                words[11].f = -3.0f, words[12].f = 0.5f, words[13].f = 0.75f;
            }
        }
        w->head.standingLand = land;
        PlayerMoveWork* move = PlayerMoveWorks[c.player];
        move->force = kBefore;
        EXPECT_EQ(WalkerJump(PlayerEntities[c.player], move, w), 1) << c.what;
        EXPECT_EQ(PlayerEntities[c.player]->action, 6) << c.what;
        EXPECT_FLOAT_EQ(move->force.x, c.force.x) << c.what;
        EXPECT_FLOAT_EQ(move->force.y, c.force.y) << c.what;
        EXPECT_FLOAT_EQ(move->force.z, c.force.z) << c.what;
        // Unlinked before either task goes, so the walker keeps no pointer to land that is about
        // to be deleted.
        w->head.standingLand = nullptr;
        TaskDelete(PlayerTasks[c.player]);
        if (land) TaskDelete(land);
    }
}

// --- Commands ---

class WalkerCommandTest : public WalkerTest {};

TEST_F(WalkerCommandTest, EachCommandItsActionRowAndResult) {
    struct Case {
        int code, param, action;
        int result, afterAction, afterRow;
    };
    // The columns are code, parameter and starting action, then the expected result, action and
    // row. Code 9 plays the row its parameter names, so 40 gives row 40, but 86 gives row 0. The
    // five codes with result 0 leave the action at 1 and the row at 99.
    const Case cases[] = {
        {1, 0, 0, 1, 2, 8},     {4, 0, 0, 1, 7, 13},    {5, 0, 0, 1, 10, 74},  {6, 0, 0, 1, 8, 13},
        {8, 0, 0, 1, 10, 23},   {9, 40, 0, 1, 18, 40},  {9, 86, 0, 1, 18, 0},  {16, 0, 0, 1, 7, 13},
        {20, 44, 0, 1, 51, 44}, {24, 0, 1, 1, 16, 24},  {25, 0, 0, 1, 53, 56}, {27, 0, 0, 1, 55, 57},
        {28, 0, 0, 1, 56, 6},   {33, 54, 0, 1, 53, 54}, {37, 0, 1, 1, 57, 59}, {2, 0, 1, 0, 1, 99},
        {3, 0, 1, 0, 1, 99},    {26, 0, 1, 0, 1, 99},   {31, 0, 1, 0, 1, 99},  {35, 0, 1, 0, 1, 99},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
        e_->action = static_cast<std::uint8_t>(c.action);
        e_->flags = kEntityOnGround | 0x0500;
        // No accepted command in the table asks for row 99, so finding it afterwards means that no
        // motion was requested.
        w_->head.motion.requestedEntry = 99;
        w_->head.pathDistance = 5.0f;
        Pending(e_, w_, c.code, c.param);
        EXPECT_EQ(WalkerCheckCommand(e_, w_, move_), c.result) << c.code;
        EXPECT_EQ(e_->action, c.afterAction) << c.code;
        EXPECT_EQ(w_->head.motion.requestedEntry, c.afterRow) << c.code;
        // Command 1 differs from the other accepted ones: it leaves 0x2000 up and starts the path
        // from distance 0, where they clear all three bits of 0x2500.
        if (c.code == 1) {
            EXPECT_EQ(e_->flags & 0x2500, 0x2000);
            EXPECT_EQ(w_->head.pathDistance, 0.0f);
        } else if (c.result) {
            EXPECT_EQ(e_->flags & 0x2500, 0) << c.code;
        } else {
            EXPECT_EQ(e_->flags & 0x0500, 0x0500) << c.code;
        }
        TaskDelete(task_);
    }
}

TEST_F(WalkerCommandTest, NothingWithoutThePendingBit) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    e_->command = 5;
    EXPECT_EQ(WalkerCheckCommand(e_, w_, move_), 0);
    EXPECT_EQ(e_->action, 0);
}

TEST_F(WalkerCommandTest, ThePathRideWithoutFloorNeedsWalkingOrSpeed) {
    struct Case {
        int action;
        float speedOverPhysics10;  // added to physics 10
        bool onPath;
    };
    // From action 0 the walker needs a speed above jogSpeed, and exactly jogSpeed is not enough;
    // from action 1 it goes on the path even 5 below. The result is 0 in all three cases, so the
    // flags have to tell whether the ride began.
    for (const Case c : {Case{0, 0.0f, false}, Case{0, 0.01f, true}, Case{1, -5.0f, true}}) {
        ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
        e_->action = static_cast<std::uint8_t>(c.action);
        // Leaving out the ground bit makes this the case without floor. The assignment must stay
        // ahead of Pending, or it would wipe the pending bit.
        e_->flags = 0x500;
        w_->head.speed.x = w_->head.physics.jogSpeed + c.speedOverPhysics10;
        Pending(e_, w_, 17);
        EXPECT_EQ(WalkerCheckCommand(e_, w_, move_), 0);
        EXPECT_EQ(e_->action, c.action);
        EXPECT_EQ((e_->flags & kEntityOnPath) != 0, c.onPath) << c.action << " " << c.speedOverPhysics10;
        EXPECT_EQ((e_->flags & 0x500) == 0, c.onPath);
        TaskDelete(task_);
    }
}

TEST_F(WalkerCommandTest, TheGoalPoseResetsTheTurretAndTheRestartTheHealth) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    for (const int param : {54, 85, 86, 55}) {
        // One walker serves the whole loop, so the yaw is turned away again before the command is
        // given. Parameters 54, 85 and 86 bring it back to 0, and 55 leaves it.
        w_->gunYaw = 0x1234;
        Pending(e_, w_, 33, param);
        WalkerCheckCommand(e_, w_, move_);
        EXPECT_EQ(w_->gunYaw, param == 55 ? 0x1234 : 0) << param;
    }
    // The villain's walker with its armour comes back at 12.
    w_->head.upgradeBits = 0x800000;
    w_->head.walkerHealth = 1.5f;
    // Of these bits the restart keeps 0x00C0 and drops 0xC003, so the flags are masked and not
    // simply zeroed.
    w_->head.powerUpFlags = 0xC0C3;
    w_->gunYaw = 0x1234;
    e_->flags = 0x3C | kEntityOnGround;
    e_->action = 15;
    Pending(e_, w_, 36);
    EXPECT_EQ(WalkerCheckCommand(e_, w_, move_), 1);
    EXPECT_EQ(w_->head.walkerHealth, 12.0f);
    EXPECT_EQ(w_->head.powerUpFlags, 0x00C0);
    EXPECT_EQ(e_->flags & 0x3C, 0);
    EXPECT_EQ(e_->action, 0);
    EXPECT_EQ(w_->gunYaw, 0);
}

// --- Health ---

TEST(WalkerGauge, ColourAndLengthFollowTheHealth) {
    struct Case {
        float health, full;
        float length;
        std::uint32_t colour;
    };
    // The length is 152 times health over full: 0.5 of 10 gives 7.6 and 10.5 of 12 gives 133. The
    // colour does not follow that share: 10 of 10 and 12 of 12 both fill the gauge but differ in
    // colour. Below 0 the length stays at 0.
    const Case cases[] = {
        {-1.0f, 10.0f, 0.0f, 0xFF000000u},   {0.0f, 10.0f, 0.0f, 0xFF000000u},  {0.5f, 10.0f, 7.6f, 0xFFFF0000u},
        {2.0f, 10.0f, 30.4f, 0xFFFF0000u},   {2.5f, 10.0f, 38.0f, 0xFFFFFF00u}, {6.0f, 10.0f, 91.2f, 0xFFFFFF00u},
        {6.5f, 10.0f, 98.8f, 0xFF00FFFFu},   {10.0f, 10.0f, 152.0f, 0xFF00FFFFu},
        {10.5f, 12.0f, 133.0f, 0xFF2244FFu}, {12.0f, 12.0f, 152.0f, 0xFF2244FFu},
    };
    for (const Case& c : cases) {
        const WalkerGaugeLayout g = WalkerGaugeLayoutFor(0, false, true, c.health, c.full);
        EXPECT_NEAR(g.length, c.length, 1e-4f) << c.health;
        EXPECT_EQ(g.colour, c.colour) << c.health;
    }
    // 2.25 of 10 would lie at 34.2 along the gauge, but the element stands at 38, the place for
    // 2.5, so it does not follow the health exactly.
    EXPECT_FLOAT_EQ(WalkerGaugeLayoutFor(0, false, true, 2.25f, 10.0f).elementX, 244.0f + 38.0f);
}

TEST(WalkerGauge, ThePlaceByPlayAndScreen) {
    struct Case {
        int player;
        bool twoPlayer, wide;
        float x;
    };
    // Alone, the gauge stands at 244 on both screens. For two players the places lie evenly to
    // either side of that: 144 away on the wide screen, at 100 and 388, and 114 away on the other,
    // at 130 and 358.
    for (const Case c : {Case{0, false, true, 244}, Case{0, false, false, 244}, Case{0, true, true, 100},
                         Case{1, true, true, 388}, Case{0, true, false, 130}, Case{1, true, false, 358}}) {
        EXPECT_FLOAT_EQ(WalkerGaugeLayoutFor(c.player, c.twoPlayer, c.wide, 10.0f, 10.0f).x, c.x)
            << c.player << c.twoPlayer << c.wide;
    }
}

TEST_F(WalkerCommandTest, FullHealthByStageSlotAndArmour) {
    struct Case {
        void (*loader)(int);
        int player;
        std::int16_t stage;
        std::uint32_t bits;
        float full;
    };
    // Bit 0x800000 raises the full health to 12 for the villain's walker in slot 0. The fox's
    // walker, and the villain's in slot 1 on stage 20, stay at 10 with it. On stage 29 slot 1 gets
    // 12 without the bit and slot 0 does not.
    const Case cases[] = {
        {GorvakWalkerLoad, 0, 10, 0, 10.0f},       {GorvakWalkerLoad, 0, 10, 0x800000, 12.0f},
        {KitsoWalkerLoad, 0, 10, 0x800000, 10.0f}, {KitsoWalkerLoad, 1, 29, 0, 12.0f},
        {GorvakWalkerLoad, 1, 20, 0x800000, 10.0f}, {GorvakWalkerLoad, 0, 29, 0, 10.0f},
    };
    for (const Case& c : cases) {
        StageNumber = c.stage;
        WalkerWork* w = Load(c.loader, c.player);
        ASSERT_NE(w, nullptr);
        w->head.upgradeBits = c.bits;
        // A low value first, so that the 10 or 12 read afterwards can only come from the reset.
        w->head.walkerHealth = 0.5f;
        WalkerResetHealth(w);
        EXPECT_EQ(w->head.walkerHealth, c.full) << c.player << " " << c.stage;
        TaskDelete(PlayerTasks[c.player]);
    }
}

// --- Shapes ---

TEST_F(WalkerCommandTest, ShapesTakeTheInvincibleLevelsAndThePunch) {
    ASSERT_NE(Load(GorvakWalkerLoad), nullptr);
    CollisionShape* s = e_->colli->shapes;
    // The points are world positions and the shapes' centres are relative to the entity: with the
    // body at 30 and the entity at 10 the centre comes out at 20. The punch point keeps its z of 3
    // because the entity's z is 0.
    w_->nodePoints[kWalkerPointPunch] = {1.0f, 2.0f, 3.0f};
    w_->nodePoints[kWalkerPointBody] = {0.0f, 30.0f, 0.0f};
    e_->pos = {0.0f, 10.0f, 0.0f};
    w_->head.powerUpFlags = kPowerInvincible;
    e_->action = 61;
    WalkerSetShapes(e_, w_, task_);
    EXPECT_EQ(s[0].damage, 0xEF);
    EXPECT_EQ(s[1].damage, 0xEF);
    EXPECT_FLOAT_EQ(s[1].centre.y, 20.0f);
    EXPECT_EQ(s[2].flags & kShapeDisabled, 0u);
    EXPECT_EQ(s[3].flags & kShapeDisabled, 0u);
    EXPECT_FLOAT_EQ(s[3].centre.z, 3.0f);
    EXPECT_NE(s[4].flags & kShapeDisabled, 0u);
    EXPECT_FLOAT_EQ(e_->colli->radius, 50.0f);
    w_->head.powerUpFlags = 0;
    // The same shapes are set a second time, now for the laser. Shape 3 was switched on for the
    // punch and must go off again, so the setter has to write both states. Without invincibility
    // the low half of the damage byte is back at 0.
    e_->action = 65;
    e_->mode = 3;
    WalkerSetShapes(e_, w_, task_);
    EXPECT_EQ(s[0].damage, 0xE0);
    EXPECT_NE(s[3].flags & kShapeDisabled, 0u);
    EXPECT_EQ(s[0].attribute, 13);
}

} // namespace
} // namespace playertest
