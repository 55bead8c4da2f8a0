// The speed characters' button checks and starters: the spin counter's
// frames from a press to the attack or the spin charge, the attack under a
// low ceiling, the combo steps, the boost, the jumps (plain, ramp, carrying)
// and the context actions with the two-player offers.
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_motion.h"
#include "src/world/set.h"
#include "tests/game/figure/vexon/vexon_machine_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace playertest {
namespace {

// Drives the speed characters' machine through the fixture's entity_, work_, move_ and vw_. A test
// sets an action, speeds, probes or motion flags, feeds buttons and calls Step, or calls one of
// the checks directly, then reads back the action, the requested motion and the counters. Tables
// put values just below, at and just past a limit side by side, so they show which side the limit
// itself belongs to. Make builds a new character between cases. Lag flags, stage and proximity
// list are globals outside that character, so the tests write them themselves.
class VexonStartersTest : public VexonMachineTest {
protected:
    // Presses action in action 0, holds it for `held` frames in all (the
    // press frame included), then lets go for one frame.
    void Hold(int held, bool release = true) {
        // Press and hold are separate inputs: the first frame gives both, the later ones the hold
        // alone. Hold(24) runs one press frame, 23 held frames and, with release set, one frame of
        // letting go, 25 steps together. A count of 1 skips the loop and is a tap.
        Buttons(false, true, true);
        Step();
        for (int i = 1; i < held; ++i) {
            Buttons(false, false, true);
            Step();
        }
        if (release) {
            Buttons(false, false, false, true);
            Step();
        }
    }
    // A low ceiling 5 above the feet on flat ground.
    void LowCeiling() {
        // Both heights are taken from the entity's present position, so place the entity before
        // calling this. The gap comes to exactly 5, the largest that still counts as low. The
        // flags are cleared because a set water bit would stop the ceiling from counting.
        work_->footProbe.aboveHeight = entity_->pos.y + 5.0f;
        work_->footProbe.floorHeight = entity_->pos.y;
        work_->footProbe.aboveFlags = 0;
    }
};

TEST_F(VexonStartersTest, TwentyFourFramesOfHoldingAttackAndTwentyFiveChargeTheSpin) {
    // The attack comes from letting go, not from the press: 24 held frames are one short of the
    // charge, so the release frame turns them into the first hit.
    Hold(24);
    EXPECT_EQ(entity_->action, 61);
    EXPECT_EQ(Requested(), 91);
    EXPECT_FLOAT_EQ(work_->speed.x, 1.875f);
    EXPECT_EQ(vw_->queuedAttack, 3);
    EXPECT_EQ(vw_->spinCounter, 0);

    Make(0, 0);
    // The 25th held frame starts the charge by itself with the button still down, so no release is
    // fed here.
    Hold(25, false);
    EXPECT_EQ(entity_->action, 3);
    EXPECT_EQ(Requested(), 11);
    EXPECT_EQ(entity_->flags & kVexonBallFlags, kVexonBallFlags);
    EXPECT_FLOAT_EQ(work_->motionSpeedParam, 0.46f); // the walk speed at a stand
    EXPECT_EQ(vw_->spinCounter, 0);
}

TEST_F(VexonStartersTest, WhileHeldTheBodyAttacksAndOnlyTheHeroesCharge) {
    Hold(24, false);
    EXPECT_EQ(entity_->action, 0);
    EXPECT_EQ(vw_->spinCounter, 24);
    EXPECT_NE(entity_->flags & kVexonBallAttack, 0);
    // Kind 1 gets into the charge on the 25th frame and kind 8 does not, yet the counter is back
    // at 0 for both. A counter of 0 therefore does not tell whether a charge began.
    for (int kind : {1, 8}) {
        SCOPED_TRACE(kind);
        Make(kind == 8 ? 0 : 1, kind);
        Hold(25, false);
        EXPECT_EQ(entity_->action, kind == 1 ? 3 : 0);
        EXPECT_EQ(vw_->spinCounter, 0);
    }
}

TEST_F(VexonStartersTest, TheRobotDoubleBoostsAfterTwentyFourFramesOnTheGround) {
    Make(1, 12);
    // The robot's limit lies one frame before the charge: 23 frames leave the action at 0, and the
    // 24th, fed by hand below, starts the boost.
    Hold(23, false);
    EXPECT_EQ(entity_->action, 0);
    Buttons(false, false, true);
    Step();
    EXPECT_EQ(entity_->action, 87);
    EXPECT_EQ(Requested(), 243);
    EXPECT_NE(entity_->flags & kVexonBallAttack, 0);
}

TEST_F(VexonStartersTest, TheRobotDoubleBoostsInTheAirAfterAPressAndTwoHeldFrames) {
    Make(1, 12);
    // Action 6 with an upward speed stands for a jump. In the air boostInputCounter does the
    // counting: the press makes it 1, the first held frame 2, and the second held frame starts the
    // boost.
    entity_->action = 6;
    entity_->pos.y = 5.0f;
    Air();
    work_->speed.y = 1.0f;
    Buttons(false, true, true);
    Step();
    EXPECT_EQ(vw_->boostInputCounter, 1);
    Buttons(false, false, true);
    Step();
    EXPECT_EQ(entity_->action, 6);
    EXPECT_EQ(vw_->boostInputCounter, 2);
    work_->speed.x = 4.0f;
    Step();
    EXPECT_EQ(entity_->action, 87);
    EXPECT_FLOAT_EQ(work_->speed.x, 3.0f); // capped at the drag-free speed
    EXPECT_EQ(vw_->boostInputCounter, 0);
}

TEST_F(VexonStartersTest, HoldingTheChargeAddsSpeedUpToTen) {
    struct Row {
        float before;
        float after;
    };
    // A step adds 0.4 while the charge is below 10, and it tests before it adds, so the last step
    // can overshoot: 9.99 passes and ends at 10.39. At 10.0 nothing more is added.
    const Row rows[] = {{0.46f, 0.86f}, {9.59f, 9.99f}, {9.99f, 10.39f}, {10.0f, 10.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        Make(0, 0);
        entity_->action = 3;
        work_->motionSpeedParam = r.before;
        Buttons(false, false, true);
        EXPECT_EQ(VexonSpinChargeStep(entity_, work_, vw_), 0);
        EXPECT_FLOAT_EQ(work_->motionSpeedParam, r.after);
    }
    // Let go: the dash takes the charge as its speed.
    Buttons(false, false, false);
    // This goes on from the last table row, whose charge stayed at 10.0, so the dash speed
    // expected below depends on that row being last.
    EXPECT_EQ(VexonSpinChargeStep(entity_, work_, vw_), 1);
    EXPECT_EQ(entity_->action, 4);
    EXPECT_FLOAT_EQ(work_->speed.x, 10.0f);
    EXPECT_FLOAT_EQ(work_->motionSpeedParam, 0.0f);
    EXPECT_EQ(vw_->ballFrames, 0);
}

TEST_F(VexonStartersTest, ATapAttacksOnlyUnderALowCeilingOnFlatGround) {
    struct Row {
        const char* what;
        int held;
        float above;  // over the feet
        float floor;  // under the feet
        float groundCos;
        int action;
    };
    // On open ground two frames do nothing and three attack, while under a low ceiling one is
    // enough. The ceiling counts up to a gap of 5, measured from the feet and from the floor: 5.0
    // over a floor at -0.01 leaves 5.01 and fails. Flat means a groundCos above 0.99, with 0.99
    // itself left out.
    const Row rows[] = {
        {"two frames on open ground", 2, 1000.0f, 0.0f, 1.0f, 0},
        {"three frames on open ground", 3, 1000.0f, 0.0f, 1.0f, 61},
        {"one frame under a ceiling 5 up", 1, 5.0f, 0.0f, 1.0f, 61},
        {"two frames under a ceiling 5 up", 2, 5.0f, 0.0f, 1.0f, 61},
        {"a ceiling 5.01 up is open", 2, 5.01f, 0.0f, 1.0f, 0},
        {"the floor more than 5 below the ceiling", 2, 5.0f, -0.01f, 1.0f, 0},
        {"ground 0.99 is not flat", 2, 5.0f, 0.0f, 0.99f, 0},
        {"ground 0.991 is flat", 2, 5.0f, 0.0f, 0.991f, 61},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Make(0, 0);
        // These are written as plain heights, which match the table's columns only while the feet
        // are at height 0.
        work_->footProbe.aboveHeight = r.above;
        work_->footProbe.floorHeight = r.floor;
        work_->groundCos = r.groundCos;
        Hold(r.held);
        EXPECT_EQ(entity_->action, r.action);
    }
}

TEST_F(VexonStartersTest, IdlingUnderALowCeilingStartsNoAttack) {
    LowCeiling();
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(entity_->action, 0);
    // Water above is no ceiling.
    work_->footProbe.aboveFlags = 0x2;
    Hold(1);
    EXPECT_EQ(entity_->action, 0);
}

TEST_F(VexonStartersTest, AFastAttackIsTheSlide) {
    // The checks compare with the same 1.39f, so the first speed is not above it and expects the
    // plain attack, while 1.4 gives the slide. The starting speed is lost either way: both leave
    // at 1.875.
    for (float speed : {1.39f, 1.4f}) {
        SCOPED_TRACE(speed);
        Make(0, 0);
        entity_->action = 1;
        vw_->spinCounter = 5;
        work_->speed.x = speed;
        Stick(1.0f);
        Buttons(false, false, false, true);
        Step();
        EXPECT_EQ(entity_->action, speed > 1.39f ? 66 : 61);
        EXPECT_EQ(Requested(), speed > 1.39f ? 96 : 91);
        EXPECT_FLOAT_EQ(work_->speed.x, 1.875f);
    }
}

TEST_F(VexonStartersTest, TheComboFollowsTheQueuedStep) {
    // First hit, button pressed again during it: the second hit at 2.5.
    entity_->action = 61;
    // queuedAttack carries the combo from frame to frame. It starts at 3, a press during the hit
    // turns it into the next hit, 62, and the action follows when the motion raises its flag. A
    // new hit sets it to 64, the recovery, so the combo ends by itself unless another press comes.
    vw_->queuedAttack = 3;
    Buttons(false, true, true);
    Step();
    EXPECT_EQ(vw_->queuedAttack, 62);
    EXPECT_EQ(entity_->action, 61);
    work_->motion.flags = kMotionFlagEnd;
    Buttons(false, false, false);
    Step();
    EXPECT_EQ(entity_->action, 62);
    EXPECT_FLOAT_EQ(work_->speed.x, 2.5f);
    EXPECT_EQ(vw_->queuedAttack, 64);
    // Second hit, pressed again: the third at 2.5 when it nears its end.
    work_->motion.flags = 0;
    Buttons(false, true, true);
    Step();
    EXPECT_EQ(vw_->queuedAttack, 63);
    work_->motion.flags = kMotionFlagNearEnd;
    Buttons(false, false, false);
    Step();
    EXPECT_EQ(entity_->action, 63);
    EXPECT_EQ(vw_->queuedAttack, 64);
    // The third ends into the recovery (no stick).
    work_->speed.x = 3.0f;
    Step();
    EXPECT_EQ(entity_->action, 64);
    EXPECT_FLOAT_EQ(work_->speed.x, 1.39f);
    EXPECT_EQ(entity_->flags & kVexonBallAttack, 0);
}

TEST_F(VexonStartersTest, AFirstHitWithoutTheButtonEndsAndAHeldOneCharges) {
    entity_->action = 61;
    vw_->queuedAttack = 3;
    Step();
    EXPECT_EQ(vw_->queuedAttack, 64);
    work_->motion.flags = kMotionFlagEnd;
    Step();
    EXPECT_EQ(entity_->action, 64);
    EXPECT_EQ(Requested(), 94);

    Make(0, 0);
    entity_->action = 61;
    vw_->queuedAttack = 3;
    work_->motion.flags = kMotionFlagEnd;
    // Held but not newly pressed: no second hit is queued, and the end of the motion leads into
    // the charge.
    Buttons(false, false, true);
    Step();
    EXPECT_EQ(entity_->action, 3);
}

TEST_F(VexonStartersTest, UnderALowCeilingTheAttackRepeats) {
    LowCeiling();
    entity_->action = 61;
    vw_->moveCounter = 30;
    work_->motion.flags = kMotionFlagEnd;
    work_->speed.x = 0.5f;
    Step();
    EXPECT_EQ(entity_->action, 61);
    EXPECT_EQ(Requested(), 91);
    EXPECT_EQ(vw_->moveCounter, 0);
    EXPECT_FLOAT_EQ(work_->speed.x, 1.875f);
    // The slide waits for 41 frames unless a ceiling holds it down.
    Make(0, 0);
    entity_->action = 66;
    vw_->queuedAttack = 64;
    // The motion is over from the start, so the counter decides alone. From 40, the first step
    // stays in the slide and the second lets it go into the recovery queued as 64.
    vw_->moveCounter = 40;
    work_->motion.flags = kMotionFlagEnd;
    Step();
    EXPECT_EQ(entity_->action, 66);
    Step();
    EXPECT_EQ(entity_->action, 64);
    Make(0, 0);
    LowCeiling();
    entity_->action = 66;
    // A count of 5 is far from the end of the wait, so it is the ceiling that starts the slide
    // again. The counter is put at 40, not 0, so that the slide can end soon after the ceiling is
    // gone.
    vw_->moveCounter = 5;
    work_->motion.flags = kMotionFlagEnd;
    Step();
    EXPECT_EQ(entity_->action, 66);
    EXPECT_EQ(Requested(), 96);
    EXPECT_EQ(vw_->moveCounter, 40);
}

TEST_F(VexonStartersTest, JumpingOutOfAnAttack) {
    entity_->action = 62;
    Buttons(true, false, false);
    Step();
    EXPECT_EQ(entity_->action, 65); // no stick: the hop back
    EXPECT_EQ(Requested(), 95);
    EXPECT_FLOAT_EQ(work_->speed.x, -4.0f);
    Make(0, 0);
    entity_->action = 62;
    Stick(1.0f);
    Buttons(true, false, false);
    Step();
    EXPECT_EQ(entity_->action, 6);
    EXPECT_EQ(Requested(), 103);
}

TEST_F(VexonStartersTest, AttacksStopAtAKind21Object) {
    Task* wall = Object(21);
    entity_->action = 61;
    work_->speed.x = 2.0f;
    entity_->colli->lastOther = wall->entity->colli;
    Step();
    EXPECT_FLOAT_EQ(work_->speed.x, 0.0f);
}

TEST_F(VexonStartersTest, ThePlainJump) {
    work_->speed.x = 2.3f; // a ramp needs more than the run speed
    // The ramp is there to be refused: 2.3 is exactly the limit, so the jump stays plain. The
    // three flags raised here must go, or the character would still count as standing on the
    // object or riding the path while in the air.
    Task* ramp = Object(24);
    work_->standingLand = ramp;
    entity_->flags |= kEntityOnObject | kEntityOnPath | kVexonBall;
    Buttons(true, false, false);
    Step();
    EXPECT_EQ(entity_->action, 6);
    EXPECT_EQ(Requested(), 65);
    EXPECT_FLOAT_EQ(work_->speed.y, 1.66f);
    EXPECT_EQ(entity_->flags & (kEntityOnObject | kEntityOnPath | kVexonBall), 0);
    EXPECT_NE(entity_->flags & kVexonBallAttack, 0);
}

TEST_F(VexonStartersTest, TheStoodOnObjectGivesItsForce) {
    Task* lift = Object(5);
    auto* rows = static_cast<TaskWork3*>(lift->work3)->w;
    rows[1].f = 0.5f;
    rows[2].f = 1.5f;
    rows[3].f = -2.0f;
    work_->standingLand = lift;
    Buttons(true, false, false);
    Step();
    EXPECT_FLOAT_EQ(move_->force.x, 0.5f);
    EXPECT_FLOAT_EQ(move_->force.y, 1.5f);
    EXPECT_FLOAT_EQ(move_->force.z, -2.0f);
    // Kinds 27 to 33 give none.
    Make(0, 0);
    // The lift keeps the words written above, so a force of 0 here comes from the kind and not
    // from empty data.
    lift->entity->mode = 27;
    work_->standingLand = lift;
    Buttons(true, false, false);
    Step();
    EXPECT_FLOAT_EQ(move_->force.y, 0.0f);
}

TEST_F(VexonStartersTest, AnObjectHoldsForceRowsForTwoPlayersOnly) {
    Task* lift = Object(5);
    auto* words = static_cast<TaskWork3*>(lift->work3)->w;
    // The rows are seven words apart: row 0 starts at word 1, row 1 at word 8, and a row 2 would
    // start at word 15.
    words[8].f = 3.0f; // row 1, the force's x
    VexonTakeObjectForce(work_, lift, 1);
    EXPECT_FLOAT_EQ(move_->force.x, 3.0f);
    // A third player's row would lie past the work area: no force.
    move_->force = {};
    VexonTakeObjectForce(work_, lift, 2);
    EXPECT_FLOAT_EQ(move_->force.x, 0.0f);
}

TEST_F(VexonStartersTest, TheRampTrickJumpBySpeed) {
    struct Row {
        float speed;
        float z;
    };
    // Run speed 2.3, top speed 5.09.
    const Row rows[] = {{2.31f, 2.4f}, {5.08f, 2.4f}, {5.09f, 0.0f}, {6.09f, 1.0f}, {7.48f, 2.39f}, {7.5f, 0.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.speed);
        Make(0, 0);
        Task* ramp = Object(24);
        work_->standingLand = ramp;
        work_->speed.x = r.speed;
        Buttons(true, false, false);
        Step();
        EXPECT_EQ(entity_->action, 75);
        EXPECT_EQ(Requested(), 117);
        EXPECT_EQ(work_->motion.nextEntry, 15);
        EXPECT_EQ(vw_->trickRank, 2);
        EXPECT_FLOAT_EQ(move_->force.y, 0.7f);
        EXPECT_NEAR(move_->force.z, r.z, 1e-5f);
        EXPECT_EQ(entity_->rot.y, 0x4000); // facing down an unturned ramp
    }
}

TEST_F(VexonStartersTest, APlacedRampWithItsByteSetScoresNothing) {
    PlacementEntry entry{};
    entry.user = 1;
    Task* ramp = Object(24);
    ramp->setEntry = &entry;
    work_->standingLand = ramp;
    work_->speed.x = 3.0f;
    Buttons(true, false, false);
    Step();
    EXPECT_EQ(vw_->trickRank, 255);
    // The entry lives on this function's stack and the ramp may outlive it, so the link is cut
    // before the entry goes out of scope.
    ramp->setEntry = nullptr;
}

TEST_F(VexonStartersTest, JumpingWhileCarrying) {
    Task* crate = Object(10);
    work_->carriedTask = crate;
    entity_->flags |= kEntityCarrying;
    // Action 21 is the starting point for both objects. Kind 10 goes along into the carry jump
    // with the same 1.66 upward as the plain jump, and kind 13 ends the carrying.
    entity_->action = 21;
    Buttons(true, false, false);
    Step();
    EXPECT_EQ(entity_->action, 29);
    EXPECT_EQ(Requested(), 45);
    EXPECT_FLOAT_EQ(work_->speed.y, 1.66f);
    EXPECT_NE(entity_->flags & kEntityCarrying, 0);
    // An object that allows no carry jump is dropped for a plain jump.
    Make(0, 0);
    Task* box = Object(13);
    work_->carriedTask = box;
    entity_->flags |= kEntityCarrying;
    entity_->action = 21;
    Buttons(true, false, false);
    Step();
    EXPECT_EQ(entity_->action, 6);
    EXPECT_EQ(entity_->flags & kEntityCarrying, 0);
}

TEST_F(VexonStartersTest, TheContextCodeActedOn) {
    struct Row {
        const char* what;
        std::vector<int> codes;
        int signal;
        int action;
        int motion;
        int result;
    };
    // A listed signal beats the first code and an unlisted one is ignored: with 23 and 44 offered,
    // signal 44 gives 44 and signal 50 gives 23. Result 0 means nothing was done, 2 that a special
    // took over. An action of -1 skips the action and motion checks.
    const Row rows[] = {
        {"the first code", {23, 44}, 0, 23, 43, 1},
        {"the signal when listed", {23, 44}, 44, 44, 73, 1},
        {"the signal when not listed", {23, 44}, 50, 23, 43, 1},
        {"object pose 50", {50}, 50, 50, 0, 1},
        {"pose 83", {83}, 0, 83, 201, 1},
        {"an unknown code", {7}, 0, 0, 500, 0},
        // The specials' own starts decide their action and motion.
        {"the first special", {84}, 0, -1, -1, 2},
        {"the second special", {85}, 0, -1, -1, 2},
        {"the third special", {86}, 0, -1, -1, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Make(0, 0);
        // 500 and 9 are markers. After the unknown code both must still be there, which shows that
        // it neither asked for a motion nor used up the spin count.
        work_->motion.requestedEntry = 500;
        vw_->spinCounter = 9;
        work_->contextActionCount = 0;
        for (int code : r.codes) work_->contextActions[work_->contextActionCount++] = static_cast<std::uint8_t>(code);
        work_->objectSignal = static_cast<std::uint8_t>(r.signal);
        entity_->flags |= kEntityOnPath;
        Buttons(false, true, true);
        EXPECT_EQ(VexonCheckContextAction(entity_, work_, vw_), r.result);
        if (r.action >= 0) {
            EXPECT_EQ(entity_->action, r.action);
            EXPECT_EQ(Requested(), r.motion);
        }
        if (r.result != 0) {
            EXPECT_EQ(work_->contextObject, r.codes[0] == 23 ? (r.signal == 44 ? 44 : 23) : r.codes[0]);
        }
        EXPECT_EQ(vw_->spinCounter, r.result ? 0 : 9);
    }
}

TEST_F(VexonStartersTest, ContextCodesWithoutAPressOrAList) {
    // Pressed with an empty list: nothing.
    Buttons(false, true, true);
    EXPECT_EQ(VexonCheckContextAction(entity_, work_, vw_), 0);
    // Let go of with the light-speed attack first in the list: it starts.
    work_->contextActions[0] = 60;
    work_->contextActionCount = 1;
    entity_->flags |= kVexonLightCharge;
    Buttons(false, false, true);
    EXPECT_EQ(VexonCheckContextAction(entity_, work_, vw_), 0);
    Buttons(false, false, false);
    EXPECT_EQ(VexonCheckContextAction(entity_, work_, vw_), 1);
    EXPECT_EQ(entity_->action, 60);
    EXPECT_FLOAT_EQ(work_->speed.y, 16.0f);
    EXPECT_EQ(entity_->flags & kVexonLightCharge, 0);
    EXPECT_EQ(entity_->flags & kVexonBallFlags, kVexonBallFlags);
    EXPECT_EQ(entity_->colli->shapes[0].damage & 0x0F, 0x0F);
}

TEST_F(VexonStartersTest, TheTwoPlayerSpecialsOffered) {
    struct Row {
        const char* what;
        int kind;
        int lag;         // the set lag flag, -1 none
        int hold;
        int action;
        std::uint8_t timeStop;
        bool flashLock;
        bool twoPlayer;
        int stage;
        int result;
        int code;        // -1 none pushed
    };
    // The code is 84 plus the lag level, so flags 0, 1 and 2 give 84, 85 and 86. A hold above 0
    // blocks the offer. Result 1 without a code is a case of its own: the special is due, but the
    // frozen other player or the flash lock keeps it off the list.
    const Row rows[] = {
        {"level 3", 0, 2, 0, 0, 0, false, true, 1, 1, 86},
        {"level 2", 0, 1, 0, 1, 0, false, true, 1, 1, 85},
        {"level 1", 0, 0, 0, 0, 0, false, true, 1, 1, 84},
        {"no level", 0, -1, 0, 0, 0, false, true, 1, 0, -1},
        {"held level", 0, 2, 1, 0, 0, false, true, 1, 0, -1},
        {"hold run out", 0, 2, -1, 0, 0, false, true, 1, 1, 86},
        {"jumping", 0, 2, 0, 6, 0, false, true, 1, 0, -1},
        {"the robot double", 12, 2, 0, 0, 0, false, true, 1, 0, -1},
        {"one player", 0, 2, 0, 0, 0, false, false, 1, 0, -1},
        {"one player in stage 42", 0, 2, 0, 0, 0, false, false, 42, 1, 86},
        {"the other player frozen", 0, 2, 0, 0, 2, false, true, 1, 1, -1},
        {"only itself frozen", 0, 2, 0, 0, 1, false, true, 1, 1, 86},
        {"the pink sprinter under the flash lock", 8, 2, 0, 0, 0, true, true, 1, 1, -1},
        {"the lead hero ignores the flash lock", 0, 2, 0, 0, 0, true, true, 1, 1, 86},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Make(r.kind == 12 ? 1 : 0, r.kind);
        // With a lag of -1 no index matches, so the three flags are cleared, which is the case
        // without a level.
        for (int i = 0; i < 3; ++i) LagFlags[0][i] = i == r.lag ? 1 : 0;
        LagHoldCounter[0] = static_cast<std::int16_t>(r.hold);
        entity_->action = static_cast<std::uint8_t>(r.action);
        TimeStopMask = r.timeStop;
        YuzFlashLock = r.flashLock ? task_ : nullptr;
        TwoPlayerMode = r.twoPlayer ? 1 : 0;
        StageNumber = static_cast<std::int16_t>(r.stage);
        work_->contextActionCount = 0;
        EXPECT_EQ(VexonAddTwoPlayerSpecials(entity_, work_), r.result);
        EXPECT_EQ(work_->contextActionCount, r.code < 0 ? 0 : 1);
        if (r.code >= 0) {
            EXPECT_EQ(work_->contextActions[0], r.code);
        }
    }
    // The lock points at the fixture's own task, so it must not stay set once the test is over.
    YuzFlashLock = nullptr;
    TimeStopMask = 0;
}

TEST_F(VexonStartersTest, PlayersBeyondTheTwoHaveNoLagState) {
    TwoPlayerMode = 1;
    work_->playerIndex = 5;
    EXPECT_EQ(VexonAddTwoPlayerSpecials(entity_, work_), 0);
    work_->playerIndex = 0;
}

TEST_F(VexonStartersTest, ThePushWithBase) {
    work_->contextActionCount = 0;
    // The base code 3 goes in ahead of the first code and not again: after 74 the list is 3, 74,
    // and 42 brings the count to 3, not 4.
    EXPECT_EQ(VexonPushContextWithBase(work_, 74), 1);
    ASSERT_EQ(work_->contextActionCount, 2);
    EXPECT_EQ(work_->contextActions[0], 3);
    EXPECT_EQ(work_->contextActions[1], 74);
    EXPECT_EQ(VexonPushContextWithBase(work_, 42), 1);
    EXPECT_EQ(work_->contextActionCount, 3);
}

TEST_F(VexonStartersTest, TheCaptureTakesTheNearestLiveEnemyInRange) {
    Task* far = Object(0, 3);
    Task* near = Object(0, 3);
    Task* off = Object(0, 3);
    off->entity->colli->shapes[0].flags = 0x10;
    Task* object = Object(0, 4);
    // The two nearest entries are decoys: one was made with 4 where the enemies have 3, the other
    // has flag 0x10 on its shape. The list is not sorted, so 100 has to win over 159999 although
    // it comes later. The null entity ends the list.
    CollisionProximityOther[0][0] = {object->entity, 10.0f};
    CollisionProximityOther[0][1] = {off->entity, 20.0f};
    CollisionProximityOther[0][2] = {far->entity, 159999.0f};
    CollisionProximityOther[0][3] = {near->entity, 100.0f};
    CollisionProximityOther[0][4] = {nullptr, 0.0f};
    EXPECT_EQ(VexonFindCaptureTarget(entity_, work_), near);
    // The limit itself is out of range: at 160000 the nearer enemy no longer counts and the one at
    // 159999 is taken.
    CollisionProximityOther[0][3] = {near->entity, 160000.0f};
    EXPECT_EQ(VexonFindCaptureTarget(entity_, work_), far);
    StageNumber = 90;
    EXPECT_EQ(VexonFindCaptureTarget(entity_, work_), nullptr);
    StageNumber = 0;

    // The capture itself: action 74 and the target marked hurt.
    CollisionProximityOther[0][3] = {near->entity, 100.0f};
    VexonStartCapture(entity_, work_, vw_);
    EXPECT_EQ(entity_->action, 74);
    EXPECT_EQ(Requested(), 35);
    EXPECT_NE(near->entity->flags & kEntityHurt, 0);
    // The list is global, and a null in its first slot empties it, so a later test does not find
    // entities of this one.
    CollisionProximityOther[0][0].entity = nullptr;
}

} // namespace
} // namespace playertest
