// The speed characters' action machine as tables: for each action a set of
// situations (buttons, ground, speed, motion end) and the action and motion
// row that follow, each row pinned on both sides of the threshold it tests.
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_motion.h"
#include "tests/game/figure/vexon/vexon_machine_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace playertest {
namespace {

// Drives the action machine one frame at a time by writing a character's state straight into its
// fields, calling Step() once and reading the fields back. The table tests hand lists of these
// rows to RunCases, which rebuilds the character before each row so that no row inherits what an
// earlier one did. The remaining tests work on the fixture's character directly: some take several
// steps in a row because they test what carries over between frames, others call Make again to
// start their second half clean. Stage number, stick pushes and the event hold are globals, so
// they have to be put back by hand.
struct Case {
    const char* what;
    int action;
    std::function<void()> setup;
    int nextAction;
    int nextMotion; // -1: not checked
};

// Adds the table runner and a one-entry position history to the machine fixture. The setups
// capture this rather than the pointers, so entity_, work_, vw_ and move_ are read when a setup
// runs, after Make has built that row's character.
class VexonActionTest : public VexonMachineTest {
protected:
    // Each case starts from a fresh character standing on open ground.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The current character id and physics kind are read back and passed on, so a row is
            // rebuilt as the same kind of character the test started with.
            Make(work_->characterId, work_->physicsKind);
            Buttons(false, false, false);
            Stick(0.0f);
            // A global that the stage 64 row changes. Without this reset the row after it, which
            // expects no homing from a height of 20, would run under stage 64 as well.
            StageNumber = 0;
            StickPushed[0] = 0;
            // The action is written directly, so no entry code runs for it: timers, flags and the
            // requested motion stay as the lines around this one leave them.
            entity_->action = static_cast<std::uint8_t>(c.action);
            work_->motion.requestedEntry = 500; // a row no transition writes
            // Runs after all the defaults so that a row can override any of them. The brake rows,
            // for instance, replace the 500 with 18 to say that the braking motion is still the
            // requested one.
            c.setup();
            // A single step, so a row expects what follows within one frame. An action that needs
            // two transitions shows only the first.
            Step();
            EXPECT_EQ(entity_->action, c.nextAction);
            // A row that expects 500 claims that the step requested no motion at all, which is
            // stronger than -1, where the motion is left out of the check.
            if (c.nextMotion >= 0) {
                EXPECT_EQ(Requested(), c.nextMotion);
            }
        }
    }
    // Hands over a history of one entry, the position of the frame before. The homing attack and
    // the light dash measure how far they moved against it, so with the origin as history, pos.x
    // is the distance covered in this frame.
    void History(qzVector previous) { PlayerSetHistory(0, &previous, 1); }
};

// The slope limits for entering and leaving a slide lie apart. Standing gives way below a ground
// cosine of 0.77 (about 40 degrees), while a slide ends above 0.98 (about 11 degrees), so on a
// slope in between a standing character stays put and a sliding one goes on. With one shared limit
// the two actions could alternate from frame to frame.
TEST_F(VexonActionTest, StandRunAndBrake) {
    // Standing reads its still speed from work_->speed, the slide from move_->velocity, so the
    // rows fill different fields for the same 0.23 limit. The jump row with command 4 pending ends
    // in action 7 instead of 6, which fixes the order: commands are looked at before buttons. The
    // brake counts as done as soon as the requested motion is not 18, so the default 500 is enough
    // for the "motion done" row.
    RunCases({
        {"stand: nothing happens", 0, [] {}, 0, 500},
        {"stand: the stick starts a run", 0, [this] { Stick(1.0f); }, 1, 6},
        {"stand: no stick run without control", 0, [this] { Stick(1.0f); entity_->flags |= kPlayerNoControl; }, 0, 500},
        {"stand: the no-control timer holds the stick", 0, [this] { Stick(1.0f); work_->noControlTimer = 3; }, 0, 500},
        {"stand: on a path the timer does not", 0,
         [this] { Stick(1.0f); work_->noControlTimer = 3; entity_->flags |= kEntityOnPath; }, 1, 6},
        {"stand: jump", 0, [this] { Buttons(true, false, false); }, 6, 65},
        {"stand: a pending command comes first", 0, [this] { Buttons(true, false, false); Pending(4); }, 7, 13},
        {"stand: steep ground and speed slide", 0,
         [this] { work_->groundCos = 0.769f; work_->speed.x = 0.24f; }, 17, -1},
        {"stand: ground at 0.77 holds", 0, [this] { work_->groundCos = 0.77f; work_->speed.x = 0.24f; }, 0, 500},
        {"stand: still speed holds on a slope", 0, [this] { work_->groundCos = 0.5f; work_->speed.x = 0.23f; }, 0, 500},
        {"run: backward at the walk speed brakes", 1,
         [this] { Stick(1.0f, 0x8000); work_->speed.x = 0.46f; }, 12, 18},
        {"run: backward below the walk speed does not", 1,
         [this] { Stick(1.0f, 0x8000); work_->speed.x = 0.45f; }, 1, 500},
        {"run: stopped without input stands", 1, [] {}, 0, -1},
        {"run: a jump", 1, [this] { Stick(1.0f); work_->speed.x = 1.0f; Buttons(true, false, false); }, 6, 65},
        {"brake: while its motion plays", 12, [this] { work_->motion.requestedEntry = 18; work_->speed.x = 1.0f; }, 12, 18},
        {"brake: its motion done stands", 12, [this] { work_->speed.x = 1.0f; }, 0, -1},
        {"brake: stopped and backward turns round", 12,
         [this] { work_->motion.requestedEntry = 18; Stick(1.0f, 0x8000); }, 1, 27},
        {"slide: flat ground stands", 17, [this] { work_->groundCos = 0.981f; move_->velocity = {1, 0, 0}; }, 0, 1},
        {"slide: 0.98 keeps sliding", 17, [this] { work_->groundCos = 0.98f; move_->velocity = {1, 0, 0}; }, 17, 500},
        {"slide: slower than the still speed stands", 17,
         [this] { work_->groundCos = 0.5f; move_->velocity = {0.229f, 0, 0}; }, 0, 1},
        {"slide: the stick runs", 17, [this] { work_->groundCos = 0.5f; move_->velocity = {1, 0, 0}; Stick(0.5f); }, 1, 6},
    });
}

// Two limits on ballFrames end a charge. With upgrade bit 2 it ends at 120 frames, without it at
// 300, and each limit has a row one frame short of it that stays in action 3.
TEST_F(VexonActionTest, SpinChargeAndDash) {
    // The third argument of Buttons is the held action button, and RunCases clears it, so a row
    // that doesn't set it is a release. That is why the release row sets just the motion speed.
    // When a ball unrolls, leftover speed picks the next action: 0.1 after a charge or 0.45 in a
    // dash leads to running, zero to standing, both with motion 26.
    RunCases({
        {"charge: held at 119 ball frames with the upgrade", 3,
         [this] { Buttons(false, false, true); work_->upgradeBits = 2; vw_->ballFrames = 119; }, 3, 500},
        {"charge: 120 ball frames with the upgrade charge light speed", 3,
         [this] { Buttons(false, false, true); work_->upgradeBits = 2; vw_->ballFrames = 120; }, 0, 26},
        {"charge: 120 frames without the upgrade keep charging", 3,
         [this] { Buttons(false, false, true); vw_->ballFrames = 120; }, 3, 500},
        {"charge: 299 frames still charging", 3, [this] { Buttons(false, false, true); vw_->ballFrames = 299; }, 3, 500},
        {"charge: 300 frames end it, standing", 3, [this] { Buttons(false, false, true); vw_->ballFrames = 300; }, 0, 26},
        {"charge: 300 frames end it, running on", 3,
         [this] { Buttons(false, false, true); vw_->ballFrames = 300; work_->speed.x = 0.1f; }, 1, 26},
        {"charge: release dashes", 3, [this] { work_->motionSpeedParam = 4.0f; }, 4, 12},
        {"charge: leaving the ground curls up", 3, [this] { Air(); Buttons(false, false, true); }, 10, 11},
        {"dash: below the walk speed it unrolls into a run", 4, [this] { work_->speed.x = 0.45f; }, 1, 26},
        {"dash: stopped it unrolls standing", 4, [] {}, 0, 26},
        {"dash: at the walk speed it rolls on", 4, [this] { work_->speed.x = 0.46f; }, 4, 500},
        {"dash: the action button unrolls into a run", 4,
         [this] { work_->speed.x = 2.0f; Buttons(false, true, true); }, 1, 26},
    });
}

// A fresh character stands on the ground, so a row without Air() lands in this very step. Landing
// then asks two things: work_->speed decides between standing, running and braking, and for a
// standing landing move_->velocity picks the motion, 1 below 1.0, 16 from 1.0 up to 2.5 and 17
// from 2.5.
TEST_F(VexonActionTest, JumpFallAndLandings) {
    // Homing needs more than 8 units of height: at 8.0 the press leaves the character in action 6,
    // at 8.01 it gives 13. The no-control row starts at 20, well above that limit, so the flag
    // alone can be what stops it. The rising rows differ by a speed.y of 0.01, so exactly zero
    // already counts as falling.
    RunCases({
        {"jump: landing still", 6, [this] { move_->velocity = {0.99f, 0, 0}; }, 0, 1},
        {"jump: landing at 1.0", 6, [this] { move_->velocity = {1.0f, 0, 0}; }, 0, 16},
        {"jump: landing below 2.5", 6, [this] { move_->velocity = {2.49f, 0, 0}; }, 0, 16},
        {"jump: hard landing at 2.5", 6, [this] { move_->velocity = {2.5f, 0, 0}; }, 0, 17},
        {"jump: landing backward brakes", 6, [this] { Stick(1.0f, 0x8000); work_->speed.x = 0.1f; }, 12, 18},
        {"jump: landing moving runs", 6, [this] { work_->speed.x = 0.5f; }, 1, -1},
        {"jump: rising keeps the rising motion", 6,
         [this] { Air(); work_->motion.requestedEntry = 65; work_->speed.y = 0.01f; }, 6, 65},
        {"jump: at the top the fall motion", 6, [this] { Air(); work_->motion.requestedEntry = 65; }, 6, 67},
        {"jump: pressed 8 above the floor starts no homing", 6,
         [this] { Air(); entity_->pos.y = 8.0f; Buttons(true, false, false); }, 6, -1},
        {"jump: pressed higher homes", 6,
         [this] { Air(); entity_->pos.y = 8.01f; Buttons(true, false, false); }, 13, -1},
        {"jump: stage 64 has no height limit", 6,
         [this] { Air(); StageNumber = 64; Buttons(true, false, false); }, 13, -1},
        {"jump: no homing without control", 6,
         [this] { Air(); entity_->pos.y = 20.0f; entity_->flags |= kPlayerNoControl; Buttons(true, false, false); }, 6, -1},
        {"fall: landing", 10, [] {}, 0, 1},
        {"fall: in the air", 10, [this] { Air(); }, 10, 500},
        {"launched: rising", 7, [this] { Air(); move_->velocity = {0, 0.01f, 0}; }, 7, 500},
        {"launched: falling", 7, [this] { Air(); move_->velocity = {0, 0.0f, 0}; }, 10, 14},
        {"launched along up: falling", 8, [this] { Air(); move_->velocity = {0, -1.0f, 0}; }, 10, 14},
        {"launched toward: landing", 9, [] {}, 0, 1},
        {"ramp trick: landing ends the trick", 75, [this] { vw_->trickRank = 255; }, 0, 1},
        {"rail trick: landing", 73, [this] { vw_->trickRank = 255; }, 0, 1},
        {"edge stop: 180 frames wait", 11, [this] { work_->actionCounter = 180; }, 11, 500},
        {"edge stop: after 180 stands", 11, [this] { work_->actionCounter = 181; }, 0, -1},
        {"edge stop: the stick pushed in the air falls", 11, [this] { Air(); StickPushed[0] = 1; }, 10, 15},
    });
}

// The button is held, not newly pressed, when the character touches down. The counter reads 1
// after this step, so it begins on the landing frame itself and not on the one after.
TEST_F(VexonActionTest, LandingFromAFallWithActionHeldStartsTheSpinCounter) {
    entity_->action = 10;
    Buttons(false, false, true);
    Step();
    EXPECT_EQ(entity_->action, 0);
    EXPECT_EQ(vw_->spinCounter, 1);
    // Not while the light-speed charge is ready.
    Make(0, 0);
    // A new character is needed here because the first half left the counter at 1, and the check
    // below wants to see that it never started.
    entity_->action = 10;
    entity_->flags |= kVexonLightCharge;
    Buttons(false, false, true);
    Step();
    EXPECT_EQ(vw_->spinCounter, 0);
}

// Clearing the ball belongs to the jump's own landing and not to landing in general: the same
// flags survive when action 10 lands. Moving the clear into code that both landings share would
// break the second half.
TEST_F(VexonActionTest, LandingFromAJumpClearsTheBall) {
    entity_->action = 6;
    entity_->flags |= kVexonBallFlags;
    Step();
    EXPECT_EQ(entity_->flags & kVexonBallFlags, 0);
    // A fall keeps it.
    entity_->action = 10;
    // The first step took these flags away, so they are set again before the fall; otherwise the
    // second check would compare against bits already gone.
    entity_->flags |= kVexonBallFlags;
    Step();
    EXPECT_EQ(entity_->flags & kVexonBallFlags, kVexonBallFlags);
}

// Most rows put the character at x = 1.0 so that it counts as having moved; a move of 0.5 or less
// would touch homingState, as the next test shows, and blur what the row is about.
TEST_F(VexonActionTest, HomingAttack) {
    // The values are those on entering the step: 359 still flies and 360 gives up, and homingState
    // does the same at 14 and 15. Running out of time replaces a requested motion of 100 with 15
    // but leaves 500 alone, whereas dropping out by the action button requests 15 even over the
    // 500.
    RunCases({
        {"homing: flying, counter 358", 13,
         [this] { Air(); entity_->pos.x = 1.0f; vw_->moveCounter = 358; }, 13, 500},
        {"homing: the last frame at 359", 13, [this] { Air(); entity_->pos.x = 1.0f; vw_->moveCounter = 359; }, 13, 500},
        {"homing: out of time at 360", 13,
         [this] { Air(); entity_->pos.x = 1.0f; vw_->moveCounter = 360; work_->motion.requestedEntry = 100; }, 10, 15},
        {"homing: out of time keeps a ball motion", 13,
         [this] { Air(); entity_->pos.x = 1.0f; vw_->moveCounter = 360; }, 10, 500},
        {"homing: state 14 flies on", 13, [this] { Air(); entity_->pos.x = 1.0f; vw_->homingState = 14; }, 13, 500},
        {"homing: state 15 gives up", 13, [this] { Air(); entity_->pos.x = 1.0f; vw_->homingState = 15; }, 10, -1},
        {"homing: action drops into a fall", 13,
         [this] { Air(); entity_->pos.x = 1.0f; Buttons(false, true, true); }, 10, 15},
        {"homing: landing", 13, [this] { entity_->pos.x = 1.0f; }, 0, 1},
    });
}

// Pins the least movement a homing attack must make in one frame. From the origin, 0.5 is too
// little and sets homingState to 1, while 0.51 leaves it at 0.
TEST_F(VexonActionTest, AHomingAttackThatStopsMovingMarksItsState) {
    entity_->action = 13;
    Air();
    History({0.0f, 0.0f, 0.0f});
    entity_->pos = {0.5f, 0.0f, 0.0f};
    Step();
    EXPECT_EQ(vw_->homingState, 1);
    Make(0, 0);
    entity_->action = 13;
    Air();
    History({0.0f, 0.0f, 0.0f});
    entity_->pos = {0.51f, 0.0f, 0.0f};
    Step();
    EXPECT_EQ(vw_->homingState, 0);
    // Shows that the frame counter behind the 360-frame limit rises by one in a frame in which the
    // attack flies on.
    EXPECT_EQ(vw_->moveCounter, 1);
}

// All four hits land on the same character, with no Make in between, because homingChain has to
// survive from one attack to the next for the motions to advance.
TEST_F(VexonActionTest, AHomingHitBouncesThroughTheChain) {
    Task* enemy = Object(0, 3);
    const int motions[] = {101, 102, 103, 101};
    for (int chain = 0; chain < 4; ++chain) {
        SCOPED_TRACE(chain);
        // The step before ended in action 6 and cleared kVexonBall, so each pass arms the attack
        // again. homingChain is left untouched on purpose, as it is what the loop tests.
        entity_->action = 13;
        Air();
        entity_->flags |= kVexonBall;
        HitBy(enemy);
        Step();
        EXPECT_EQ(entity_->action, 6);
        EXPECT_EQ(Requested(), motions[chain]);
        EXPECT_EQ(vw_->homingState, -1);
        EXPECT_EQ(entity_->flags & kVexonBall, 0);
        // The counter wraps after three: the hit at chain 2 plays 103 and leaves (2 + 1) % 3 = 0,
        // so the fourth hit starts over with 101.
        EXPECT_EQ(vw_->homingChain, (chain + 1) % 3);
    }
}

// The second argument of Object is 0 here and 3 for the enemy in the test before, and that picks
// the knock-back instead of the bounce. The result depends on direction and not on speed: (3, 4)
// has length 5, which gives the direction (0.6, 0.8), reversed and scaled to 4. The fall of -2
// takes no part in that length and is replaced by a rise of 2.5.
TEST_F(VexonActionTest, AHomingHitOnAPlayerKnocksBack) {
    Task* rival = Object(0, 0);
    entity_->action = 13;
    Air();
    move_->velocity = {3.0f, -2.0f, 4.0f};
    HitBy(rival);
    Step();
    EXPECT_FLOAT_EQ(move_->velocity.x, -4.0f * 0.6f);
    EXPECT_FLOAT_EQ(move_->velocity.y, 2.5f);
    EXPECT_FLOAT_EQ(move_->velocity.z, -4.0f * 0.8f);
}

// The invulnerability counter goes down before the hurt action looks at it, so the setups are one
// higher than the value they test. 121 is seen as 120, the first hurt frame; 62 is seen as 61 and
// still holds; 61 is seen as 60 and lets the stick break free.
TEST_F(VexonActionTest, HurtStunnedAndHeldStates) {
    // Several of these actions last as long as the requested motion is their own: 16 waits on 24,
    // 65 on 95 and 64 on 94. Their "done" rows therefore need no motion flag, just another row
    // number, and the default 500 will do. Action 42 is different and watches kMotionFlagEnd. The
    // capture passes 20 by counting first: 19 becomes 20 and stays, 20 becomes 21 and ends.
    RunCases({
        {"hurt: timer out on the ground runs", 15,
         [this] { work_->motion.requestedEntry = 21; }, 1, -1},
        {"hurt: timer out in the air falls", 15, [this] { Air(); work_->motion.requestedEntry = 21; }, 10, 15},
        {"hurt: the first frame stays", 15, [this] { work_->motion.requestedEntry = 21; entity_->counter = 121; }, 15, 21},
        {"hurt: later without the stick the getting-up motion", 15,
         [this] { work_->motion.requestedEntry = 21; entity_->counter = 100; }, 15, 22},
        {"hurt: 61 with the stick still held", 15,
         [this] { work_->motion.requestedEntry = 21; entity_->counter = 62; Stick(1.0f); }, 15, 22},
        {"hurt: 60 with the stick runs", 15,
         [this] { work_->motion.requestedEntry = 22; entity_->counter = 61; Stick(1.0f); }, 1, -1},
        {"hurt: another motion and standing still", 15, [this] { work_->motion.requestedEntry = 1; }, 0, -1},
        {"knock-back: its motion plays", 16, [this] { work_->motion.requestedEntry = 24; }, 16, 24},
        {"knock-back: done", 16, [this] { work_->motion.requestedEntry = 26; }, 0, -1},
        {"stunned: a stick push at 20 frees", 38, [this] { vw_->moveCounter = 20; StickPushed[0] = 1; }, 0, -1},
        {"stunned: at 21 not yet", 38, [this] { vw_->moveCounter = 21; StickPushed[0] = 1; }, 38, 500},
        {"stunned: no push no count", 38, [this] { vw_->moveCounter = 20; }, 38, 500},
        {"event-held: a command 15 releases", 54, [this] { Pending(15); }, 0, -1},
        {"event-held: other commands do not", 54, [this] { Pending(14); }, 54, 500},
        {"waiting: jump", 58, [this] { Buttons(true, false, false); }, 1, 6},
        {"miss: no checks, no commands", 57, [this] { Pending(15); Buttons(true, false, false); }, 57, 500},
        {"drown: no checks", 55, [this] { Buttons(true, true, true); }, 55, 500},
        {"capture: counter reaches 20", 74, [this] { vw_->moveCounter = 19; }, 74, 500},
        {"capture: passes 20", 74, [this] { vw_->moveCounter = 20; }, 0, -1},
        {"object pose: motion end stands", 42, [this] { work_->motion.flags = kMotionFlagEnd; }, 0, -1},
        {"object pose: playing", 42, [] {}, 42, 500},
        {"flute: playing becomes 53", 45, [] {}, 53, 500},
        {"attack hop: its motion", 65, [this] { work_->motion.requestedEntry = 95; }, 65, 95},
        {"attack hop: done", 65, [] {}, 0, -1},
        {"recovery: its motion", 64, [this] { work_->motion.requestedEntry = 94; }, 64, 94},
        {"boost: the button let go stands", 87, [] {}, 0, -1},
        {"boost: held", 87, [this] { Buttons(false, false, true); }, 87, 500},
    });
}

// Actions 71 and 72 fall as soon as kEntityOnPath is missing, so their other rows set it; without
// it they would pass or fail for the wrong reason. The path launch below 1.85 is no change of
// action: it stays in 5 and just takes the curled motion 11.
TEST_F(VexonActionTest, RailsAndPathActions) {
    RunCases({
        {"grind: off the path falls", 71, [] {}, 10, 15},
        {"grind: 120 ball frames stays", 71,
         [this] { entity_->flags |= kEntityOnPath; vw_->ballFrames = 120; Buttons(false, false, true); }, 71, 500},
        {"grind: past 120 wobbles off", 71, [this] { entity_->flags |= kEntityOnPath; vw_->ballFrames = 121; }, 10, 15},
        // Jump with the stick against the facing (yaw 0): turn classes 1 to 3
        // (gap 5121 or more) leave the rail sideways, class 4 (below 5121) and
        // no stick (class 0) take the plain jump.
        {"grind: jump, no stick jumps straight", 71,
         [this] { entity_->flags |= kEntityOnPath; Buttons(true, false, false); }, 6, 65},
        {"grind: jump, stick 5120 off (class 4) jumps straight", 71,
         [this] { entity_->flags |= kEntityOnPath; Stick(1.0f, 5120); Buttons(true, false, false); }, 6, 65},
        {"grind: jump, stick 5121 off (class 3) leaves sideways", 71,
         [this] { entity_->flags |= kEntityOnPath; Stick(1.0f, 5121); Buttons(true, false, false); }, 10, 15},
        {"grind: jump, stick -5121 off (class 3) leaves sideways", 71,
         [this] { entity_->flags |= kEntityOnPath; Stick(1.0f, -5121); Buttons(true, false, false); }, 10, 15},
        {"grind: jump, stick 13313 off (class 2) leaves sideways", 71,
         [this] { entity_->flags |= kEntityOnPath; Stick(1.0f, 13313); Buttons(true, false, false); }, 10, 15},
        {"grind: jump, stick 0x6001 off (class 1) leaves sideways", 71,
         [this] { entity_->flags |= kEntityOnPath; Stick(1.0f, 0x6001); Buttons(true, false, false); }, 10, 15},
        {"hang: off the path", 72, [] {}, 10, 15},
        {"hang: jump lets go", 72, [this] { entity_->flags |= kEntityOnPath; Buttons(true, false, false); }, 10, 15},
        {"path ride: below the walk speed runs", 2, [this] { work_->speed.x = 0.45f; }, 1, 6},
        {"path ride: at the walk speed rides", 2, [this] { work_->speed.x = 0.46f; Stick(1.0f); }, 2, 500},
        {"path launch: below 1.85 curls", 5, [this] { work_->speed.x = 1.84f; }, 5, 11},
        {"path launch: at 1.85 flies on", 5, [this] { work_->speed.x = 1.85f; }, 5, 500},
    });
}

// A full turn is 0x10000, so a quarter is 0x4000 and the facing goes from 0x1000 to 0x5000. The
// speed of 1.0 is raised to 1.39, the same floor as for a sideways jump off the rail. This covers
// the case in which motion 113 is playing.
TEST_F(VexonActionTest, WobblingOffARailTurnsAQuarterAndKeepsRunSpeed) {
    entity_->action = 71;
    entity_->flags |= kEntityOnPath;
    entity_->rot.y = 0x1000;
    vw_->ballFrames = 121;
    work_->motion.currentEntry = 113;
    work_->speed.x = 1.0f;
    Step();
    EXPECT_EQ(entity_->rot.y, 0x5000);
    // The wanted rotation has to change together with the facing; code that alters the turn must
    // write both.
    EXPECT_EQ(move_->wantedRotation.y, 0x5000);
    EXPECT_FLOAT_EQ(work_->speed.x, 1.39f);
    EXPECT_EQ(entity_->flags & kEntityOnPath, 0);
}

TEST_F(VexonActionTest, JumpingOffARailWithTheStickTurnedTurnsTowardItsSide) {
    // Facing 0x2000; the turn is 12288 - 800 x (local speed length) toward the
    // stick's side, the up speed gains 0.45 - 0.026 x length, the forward
    // speed is at least physics 10 (1.39) and control waits 12 frames.
    struct Row {
        // How far the stick points away from the facing; the loop adds it to 0x2000 to get the
        // stick's angle. Its sign decides which way the character turns.
        std::int32_t gap;
        float speedX;
        int action;
        std::int32_t yaw;
        float speedY, endSpeedX;
        int timer;
    };
    const Row rows[] = {
        // Class 4: the plain jump, facing kept, the jump speed (physics 6).
        {5120, 2.0f, 6, 0x2000, 1.66f, 2.0f, 0},
        {-5120, 2.0f, 6, 0x2000, 1.66f, 2.0f, 0},
        // Class 3: length 2 turns 10688.
        {5121, 2.0f, 10, 0x2000 + 10688, 0.45f - 0.052f, 2.0f, 12},
        {-5121, 2.0f, 10, 0x2000 - 10688, 0.45f - 0.052f, 2.0f, 12},
        // Length 0.5 turns 11888 and is raised to 1.39 forward.
        {5121, 0.5f, 10, 0x2000 + 11888, 0.45f - 0.013f, 1.39f, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gap);
        // Each row needs its own character, since the jump ends the grind, clears the path flag
        // and leaves a control timer behind.
        Make(0, 0);
        Buttons(true, false, false);
        entity_->action = 71;
        entity_->flags |= kEntityOnPath;
        entity_->rot.y = 0x2000;
        work_->speed = {r.speedX, 0.0f, 0.0f};
        Stick(1.0f, 0x2000 + r.gap);
        Step();
        EXPECT_EQ(entity_->action, r.action);
        // Angles are compared in their low 16 bits because a turn to the negative side may wrap.
        // 0x2000 - 10688 is -2496, which as a 16-bit angle is 63040.
        EXPECT_EQ(entity_->rot.y & 0xFFFF, r.yaw & 0xFFFF);
        EXPECT_NEAR(work_->speed.y, r.speedY, 1e-6f);
        EXPECT_FLOAT_EQ(work_->speed.x, r.endSpeedX);
        EXPECT_EQ(work_->noControlTimer, r.timer);
        EXPECT_EQ(entity_->flags & kEntityOnPath, 0);
    }
}

// No button is held on the rail here, and the step offers 71 as its one context action while the
// grind goes on.
TEST_F(VexonActionTest, GrindingWithoutTheButtonOffersTheRailContext) {
    entity_->action = 71;
    entity_->flags |= kEntityOnPath;
    Step();
    // Stops the test when the count is wrong, so that the next line doesn't read a slot the step
    // never filled. The other context tests do the same.
    ASSERT_EQ(work_->contextActionCount, 1);
    EXPECT_EQ(work_->contextActions[0], 71);
}

// Letting go moves the character 10 units down at once, besides giving it a downward speed of 1.5.
// The slow 0.2 along the rail is lifted to the 1.39 that leaving a grind also guarantees.
TEST_F(VexonActionTest, LettingGoOfARailHangDropsBelowIt) {
    entity_->action = 72;
    entity_->flags |= kEntityOnPath;
    entity_->pos = {0.0f, 50.0f, 0.0f};
    work_->speed.x = 0.2f;
    Buttons(true, false, false);
    Step();
    EXPECT_FLOAT_EQ(entity_->pos.y, 40.0f);
    EXPECT_FLOAT_EQ(work_->speed.y, -1.5f);
    EXPECT_FLOAT_EQ(work_->speed.x, 1.39f);
}

// A dash goes on while two things hold: time is left on lightDashTimer and the last frame covered
// more than 1.5. Too short a move brakes, no time left falls. The kind-21 row has time left and a
// position of 5, so that the object is what ends it.
TEST_F(VexonActionTest, LightDashEndsByDistanceAndTime) {
    RunCases({
        {"dash: moving fast keeps dashing", 59,
         [this] { History({0, 0, 0}); entity_->pos = {1.51f, 0, 0}; vw_->lightDashTimer = 5; }, 59, 500},
        {"dash: moving 1.5 brakes", 59,
         [this] { History({0, 0, 0}); entity_->pos = {1.5f, 0, 0}; vw_->lightDashTimer = 5; }, 12, 18},
        {"dash: out of time falls", 59, [] {}, 10, 15},
        {"dash: a kind-21 object stops it", 59,
         [this] { vw_->lightDashTimer = 5; HitBy(Object(21)); entity_->pos = {5, 0, 0}; }, 10, 15},
    });
}

// The timer is left at zero, so the dash ends in the first step. The speed (3, 4) has length 5 and
// is scaled by 2/5 to (1.2, 1.6), which keeps its direction. In the second half (1, 1) has length
// 1.41, under the limit, and stays as it is.
TEST_F(VexonActionTest, ALightDashOutOfTimeKeepsAtMostTwoOfItsSpeed) {
    entity_->action = 59;
    work_->speed = {3.0f, 0.0f, 4.0f};
    Step();
    EXPECT_FLOAT_EQ(work_->speed.x, 1.2f);
    EXPECT_FLOAT_EQ(work_->speed.z, 1.6f);
    EXPECT_EQ(entity_->flags & kVexonBallAttack, 0);
    // Slower than 2 it keeps its speed.
    Make(0, 0);
    entity_->action = 59;
    work_->speed = {1.0f, 0.0f, 1.0f};
    Step();
    EXPECT_FLOAT_EQ(work_->speed.x, 1.0f);
    EXPECT_FLOAT_EQ(work_->speed.z, 1.0f);
}

// Follows one target object through three steps to show when it counts as a new one. The dash
// tells targets apart by position, so moving the same ring far enough makes it count again.
TEST_F(VexonActionTest, ALightDashCountsEachNewTargetOnce) {
    Task* ring = Object(17);
    ring->entity->pos = {10.0f, 0.0f, 0.0f};
    entity_->action = 59;
    entity_->pos = {5.0f, 0.0f, 0.0f};
    // Enough time for all three steps; at zero the dash would end before the later counts are
    // checked.
    vw_->lightDashTimer = 10;
    vw_->moveCounter = 30;
    HitBy(ring);
    Step();
    EXPECT_EQ(vw_->lightDashCount, 1);
    // A newly counted target also restarts moveCounter, here from 30.
    EXPECT_EQ(vw_->moveCounter, 0);
    // The same target again (within 0.5) is not counted.
    ring->entity->pos = {10.5f, 0.0f, 0.0f};
    // Moves the character on by 5 before each step, above the 1.5 a dash must cover in a frame to
    // keep going.
    entity_->pos.x += 5.0f;
    Step();
    EXPECT_EQ(vw_->lightDashCount, 1);
    // The distance is taken from the target last counted, at 10.0, and not from where it was a
    // frame ago. From 10.5 this would be a move of 0.01 and no new target; from 10.0 it is 0.51
    // and counts.
    ring->entity->pos = {10.51f, 0.0f, 0.0f};
    entity_->pos.x += 5.0f;
    Step();
    EXPECT_EQ(vw_->lightDashCount, 2);
    EXPECT_EQ(entity_->action, 59);
}

// Nothing has been set up as a target, so action 60 gives up in its first step: it changes to the
// fall, requests motion 15 and takes the ball flags away.
TEST_F(VexonActionTest, TheLightSpeedAttackWithoutATargetDropsWithTheJumpSpeed) {
    entity_->action = 60;
    Air();
    entity_->flags |= kVexonBallFlags;
    Step();
    EXPECT_EQ(entity_->action, 10);
    EXPECT_EQ(Requested(), 15);
    EXPECT_EQ(entity_->flags & kVexonBallFlags, 0);
    EXPECT_FLOAT_EQ(work_->speed.y, 1.66f);
    EXPECT_FLOAT_EQ(move_->velocity.y, -1.66f);
}

// One character goes through all the steps, and each part starts from the counter the part before
// left behind, so the order of the blocks matters.
TEST_F(VexonActionTest, DamageOpensTheFrame) {
    // While the invulnerability timer runs it counts down and clears the hurt bit.
    entity_->counter = 5;
    entity_->flags |= kEntityHurt;
    Step();
    EXPECT_EQ(entity_->counter, 4);
    EXPECT_EQ(entity_->flags & kEntityHurt, 0);
    // An event hold stops the count.
    EventHoldMask = 1;
    // The hold mask is a global, so it is set back to zero right after this step; otherwise the
    // later steps here, and tests after this one, would run held.
    Step();
    EXPECT_EQ(entity_->counter, 4);
    EventHoldMask = 0;
    // Invincible: hit this frame, no timer.
    work_->powerUpFlags = kPowerInvincible;
    Step();
    // The counter was 4, and a plain countdown would give 3. Being invincible ends it at once.
    EXPECT_EQ(entity_->counter, 0);
    EXPECT_NE(entity_->flags & kVexonHitThisFrame, 0);
    // Without a hit the bit goes again.
    work_->powerUpFlags = 0;
    Step();
    EXPECT_EQ(entity_->flags & kVexonHitThisFrame, 0);
}

// The damage comes from the ground's surface flag and not from an object. The hit uses up the
// barrier, drops the spin counter and starts the hurt action at 120, the value the hurt table
// treats as its first frame.
TEST_F(VexonActionTest, AHitClearsTheSpinCounterAndTheBall) {
    work_->surfaceFlags = 0x400; // damaging ground
    vw_->spinCounter = 7;
    entity_->flags |= kVexonBallFlags | kEntityOnPath;
    work_->powerUpFlags = kPowerBarrier;
    Step();
    EXPECT_EQ(entity_->counter, 120);
    EXPECT_EQ(entity_->action, 15);
    EXPECT_EQ(vw_->spinCounter, 0);
    // Checks the whole group of bits 8 to 13 at once, so a new flag placed in that range would
    // have to be cleared by a hit too.
    EXPECT_EQ(entity_->flags & 0x3F00, 0);
    EXPECT_NE(entity_->flags & kVexonHitThisFrame, 0);
    EXPECT_EQ(work_->powerUpFlags & kPowerBarrier, 0);
}

// The list of context actions is built anew in each step: the second step again counts two entries
// and not four. An object's signal takes the first slot in place of the base action 3, while 42
// keeps the second.
TEST_F(VexonActionTest, TheStandingCharacterOffersTheBaseAndTheRest) {
    Step();
    ASSERT_EQ(work_->contextActionCount, 2);
    EXPECT_EQ(work_->contextActions[0], 3);
    EXPECT_EQ(work_->contextActions[1], 42);
    // An object's signal 50 comes first on the ground.
    work_->objectSignal = 50;
    Step();
    ASSERT_EQ(work_->contextActionCount, 2);
    EXPECT_EQ(work_->contextActions[0], 50);
    EXPECT_EQ(work_->contextActions[1], 42);
    // Running: no base, no 42.
    entity_->action = 1;
    work_->objectSignal = 83;
    // Speed and stick keep the character running through the step; without them action 1 would
    // fall back to standing, where 42 is offered again.
    work_->speed.x = 1.0f;
    Stick(1.0f);
    Step();
    ASSERT_EQ(work_->contextActionCount, 1);
    EXPECT_EQ(work_->contextActions[0], 83);
}

} // namespace
} // namespace playertest
