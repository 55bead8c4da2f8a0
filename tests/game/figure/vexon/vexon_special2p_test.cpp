// The speed characters' two-player specials: how each starts, what it does to
// the opponent and when it ends, the failure paths (no frozen or blinded
// player left behind), and the speed-up sharing one base copy with the item.
#include "src/figure/vexon/vexon_move.h"

#include "src/hud/score.h"
#include "src/player/pl_powerup.h"
#include "src/stage/stage_game.h"
#include "tests/game/figure/vexon/vexon_fixture.h"

namespace vexontest {
namespace {

// Adds the second player as the opponent of w_'s character, along with helpers that find a special
// by its exec function and run it frame by frame without the scheduler.
class SpecialTest : public SpeedTest {
protected:
    void SetUp() override {
        SpeedTest::SetUp();
        TwoPlayerMode = 1;
        VexonLoad(1);
        // The mode is written again after the load so that it holds whatever the load did to it.
        TwoPlayerMode = 1;
        ASSERT_NE(PlayerTasks[1], nullptr);
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        std::memset(GamePads, 0, sizeof GamePads);
        // The wind cutter ends itself early in a stage, so the frame counter starts well past
        // that.
        StageFrameCounter = 1000;
        FlashLock = nullptr;
    }
    void TearDown() override {
        // The tasks go first, so anything their ending writes to the lock or the control flags is
        // overwritten by the resets below.
        TaskDeleteAll();
        FlashLock = nullptr;
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        SpeedTest::TearDown();
    }
    // Searches each level's ring. The head is handled inside the do loop because the ring ends
    // where it began, and empty levels are skipped before it.
    static Task* Find(TaskFunc exec) {
        for (Task* head : TaskLevelHeads) {
            if (!head) continue;
            Task* t = head;
            do {
                if (t->exec == exec) return t;
                t = t->next;
            } while (t != head);
        }
        return nullptr;
    }
    static Vexon2PSpecialWork* Work(Task* t) { return static_cast<Vexon2PSpecialWork*>(t->work4); }
    // Runs the task's exec n times, stopping early when it is gone.
    static int Run(TaskFunc exec, int n) {
        int runs = 0;
        for (; runs < n; ++runs) {
            // The task is looked up again for each run because the exec may delete it; a kept
            // pointer could be stale. The run that ends the task is still counted in the result.
            Task* t = Find(exec);
            if (!t) break;
            exec(t);
        }
        return runs;
    }
};

// --- Time stop ---

TEST_F(SpecialTest, ATimeStopFreezesTheOpponentForItsDuration) {
    struct Case {
        const char* what;
        int kind, costume;
        int duration;
    };
    const Case cases[] = {{"lead hero", 0, 0, 600}, {"rival in costume 1", 1, 1, 300}, {"rival", 1, 0, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w_->physicsKind = static_cast<std::int8_t>(c.kind);
        w_->costume = static_cast<std::uint8_t>(c.costume);
        LagFlags[0][2] = 1;
        VexonStartTimeStop(w_);
        Task* t = Find(Vexon2PTimeStopMan);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Work(t)->counter, 1);
        EXPECT_EQ(Work(t)->duration, c.duration);
        EXPECT_EQ(Work(t)->b0, 0);
        EXPECT_EQ(Work(t)->b1, 1);
        EXPECT_EQ(TimeStopMask, 2);
        EXPECT_EQ(LagFlags[0][2], 0);
        EXPECT_EQ(t->displayOverFade, VexonTimeStopOverlay);
        // The run that finds the counter at the duration ends it.
        EXPECT_EQ(Run(Vexon2PTimeStopMan, c.duration - 1), c.duration - 1);
        EXPECT_EQ(TimeStopMask, 2);
        Run(Vexon2PTimeStopMan, 1);
        EXPECT_EQ(Find(Vexon2PTimeStopMan), nullptr);
        EXPECT_EQ(TimeStopMask, 0);
    }
}

TEST_F(SpecialTest, MashingButtonsTakesSixFramesAFrameOffTheStop) {
    w_->physicsKind = 1;
    w_->costume = 1;  // 300 frames
    VexonStartTimeStop(w_);
    // The value stays set, so each run sees a fresh press. The five extra frames are added before
    // the duration is compared: after 49 runs the counter is 1 + 49 x 6 = 295, and the 50th run
    // makes it 300 and ends.
    GamePads[1].pressed = 0x2;
    // Before run r the counter is 6r: the 50th run finds 300.
    EXPECT_EQ(Run(Vexon2PTimeStopMan, 49), 49);
    EXPECT_NE(Find(Vexon2PTimeStopMan), nullptr);
    Run(Vexon2PTimeStopMan, 1);
    EXPECT_EQ(Find(Vexon2PTimeStopMan), nullptr);
    EXPECT_EQ(TimeStopMask, 0);
    // Other buttons do not count.
    GamePads[1].pressed = 0x1;
    VexonStartTimeStop(w_);
    EXPECT_EQ(Run(Vexon2PTimeStopMan, 299), 299);
}

TEST_F(SpecialTest, TheStopEndsWithTheStageOrWhenTheOpponentIsGone) {
    VexonStartTimeStop(w_);
    StageOver = 1;
    Run(Vexon2PTimeStopMan, 1);
    EXPECT_EQ(Find(Vexon2PTimeStopMan), nullptr);
    EXPECT_EQ(TimeStopMask, 0);
    StageOver = 0;
    VexonStartTimeStop(w_);
    // The mask has to be cleared even though nobody is left to release, or a player loaded later
    // would start frozen.
    TaskDelete(PlayerTasks[1]);
    Run(Vexon2PTimeStopMan, 1);
    EXPECT_EQ(Find(Vexon2PTimeStopMan), nullptr);
    EXPECT_EQ(TimeStopMask, 0);
}

TEST_F(SpecialTest, ATimeStopWithoutItsWorkAreaFreezesNobody) {
    // The level is used up even when the special fails to start, so the check below expects it
    // cleared while the mask stays 0.
    LagFlags[0][2] = 1;
    playertest::FailAllocationsAfter(1);  // the task, not its work area
    VexonStartTimeStop(w_);
    AllocatorInstall();
    EXPECT_EQ(Find(Vexon2PTimeStopMan), nullptr);
    EXPECT_EQ(TimeStopMask, 0);
    EXPECT_EQ(LagFlags[0][2], 0);
}

// --- Flash ---

TEST_F(SpecialTest, TheFlashBlindsTheOpponentFrom20FramesOnAndLasts20Longer) {
    w_->physicsKind = 8;
    LagFlags[0][2] = 1;
    YuzStartFlash(w_);
    Task* t = Find(Yuz2PYuzFlashMan);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(FlashLock, t);
    EXPECT_EQ(Work(t)->b0, 1);
    EXPECT_EQ(Work(t)->duration, 1200);
    EXPECT_EQ(LagFlags[0][2], 0);
    Run(Yuz2PYuzFlashMan, 20);
    EXPECT_EQ(PlayerControlEnabled[1], 1);
    EXPECT_EQ(t->displayOverFade, nullptr);
    Run(Yuz2PYuzFlashMan, 1);
    EXPECT_EQ(PlayerControlEnabled[1], 0);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
    EXPECT_EQ(t->displayOverFade, YuzFlashOverlay);
    // The run that finds the counter at 1220 ends it.
    EXPECT_EQ(Run(Yuz2PYuzFlashMan, 1199), 1199);
    Run(Yuz2PYuzFlashMan, 1);
    EXPECT_EQ(Find(Yuz2PYuzFlashMan), nullptr);
    EXPECT_EQ(PlayerControlEnabled[1], 1);
    EXPECT_EQ(FlashLock, nullptr);
}

// Presses during the lead are ignored, and the striking run still adds just 1. From the next run a
// press counts 6 in all, so 21 becomes 27.
TEST_F(SpecialTest, MashingCountsOnlyOnceTheFlashHasStruck) {
    w_->physicsKind = 8;
    YuzStartFlash(w_);
    Task* t = Find(Yuz2PYuzFlashMan);
    GamePads[1].pressed = 0x4;
    Run(Yuz2PYuzFlashMan, 20);
    EXPECT_EQ(Work(t)->counter, 20);
    Run(Yuz2PYuzFlashMan, 1);
    EXPECT_EQ(Work(t)->counter, 21);
    Run(Yuz2PYuzFlashMan, 1);
    EXPECT_EQ(Work(t)->counter, 27);
}

// Ended by its time the flash gives the pad back; cut short by the stage's
// end it leaves the pad cut until the next stage's set-up.
TEST_F(SpecialTest, AFlashGivesThePadBackUnlessTheStageIsOver) {
    for (const int over : {0, 1}) {
        SCOPED_TRACE(over);
        StageOver = 0;
        w_->physicsKind = 8;
        YuzStartFlash(w_);
        // Thirty runs are past the strike, so the pad is certain to be cut before either ending is
        // tried.
        Run(Yuz2PYuzFlashMan, 30);
        ASSERT_EQ(PlayerControlEnabled[1], 0);
        StageOver = static_cast<std::uint8_t>(over);
        if (!over) Work(Find(Yuz2PYuzFlashMan))->counter = 1220;
        Run(Yuz2PYuzFlashMan, 1);
        EXPECT_EQ(Find(Yuz2PYuzFlashMan), nullptr);
        EXPECT_EQ(PlayerControlEnabled[1], over ? 0 : 1);
        EXPECT_EQ(FlashLock, nullptr);
        // The stage-over pass leaves the pad cut, so it is restored by hand.
        PlayerControlEnabled[1] = 1;
    }
    StageOver = 0;
}

TEST_F(SpecialTest, OnlyTheFirstFlashHoldsTheLock) {
    w_->physicsKind = 8;
    YuzStartFlash(w_);
    Task* first = FlashLock;
    ASSERT_NE(first, nullptr);
    YuzStartFlash(w_);
    EXPECT_EQ(FlashLock, first);
}

TEST_F(SpecialTest, AFlashWithoutItsWorkAreaClearsItsLevelAndNothingElse) {
    w_->physicsKind = 8;
    LagFlags[0][2] = 1;
    playertest::FailAllocationsAfter(1);
    YuzStartFlash(w_);
    AllocatorInstall();
    EXPECT_EQ(Find(Yuz2PYuzFlashMan), nullptr);
    EXPECT_EQ(FlashLock, nullptr);
    EXPECT_EQ(LagFlags[0][2], 0);
    EXPECT_EQ(PlayerControlEnabled[1], 1);
}

// --- Speed-up ---

TEST_F(SpecialTest, TheSpeedUpMultipliesThreeValuesAndDoublesARunnersSpeed) {
    const PlayerPhysics base = w_->physics;
    LagFlags[0][0] = 1;
    e_->action = 1;
    w_->speed = {3, 0, 0};
    VexonStartSpeedUp(w_, e_);
    Task* t = Find(Vexon2PSpeedUpMan);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(w_->physics.runAccel, base.runAccel * 4.0f);
    EXPECT_FLOAT_EQ(w_->physics.dragFreeSpeed, base.dragFreeSpeed * 2.5f);
    EXPECT_FLOAT_EQ(w_->physics.groundFriction, base.groundFriction * 2.5f);
    EXPECT_FLOAT_EQ(w_->speed.x, 6.0f);
    EXPECT_EQ(LagFlags[0][0], 0);
    TaskDelete(t);
    EXPECT_FLOAT_EQ(w_->physics.runAccel, base.runAccel);
    EXPECT_FLOAT_EQ(w_->physics.dragFreeSpeed, base.dragFreeSpeed);
    EXPECT_FLOAT_EQ(w_->physics.groundFriction, base.groundFriction);
    // Not running: the speed is left alone.
    e_->action = 0;
    VexonStartSpeedUp(w_, e_);
    EXPECT_FLOAT_EQ(w_->speed.x, 6.0f);
}

// The item doubles the acceleration and the special makes it four times, together 8. If each saved
// the values it found, the item's end would restore 1 and the special's end would then bring back
// 2. With one shared base, ending the item leaves 4 and ending the special leaves the base.
TEST_F(SpecialTest, SpeedUpsOfBothKindsEndingInAnyOrderLeaveTheBaseValues) {
    const PlayerPhysics base = w_->physics;
    CreatePlayerSpeedUp(0);
    Task* item = Find(PlayerSpeedUp);
    ASSERT_NE(item, nullptr);
    PlayerSpeedUp(item);  // its first run starts it
    VexonStartSpeedUp(w_, e_);
    EXPECT_FLOAT_EQ(w_->physics.runAccel, base.runAccel * 8.0f);
    TaskDelete(item);
    EXPECT_FLOAT_EQ(w_->physics.runAccel, base.runAccel * 4.0f);
    TaskDelete(Find(Vexon2PSpeedUpMan));
    EXPECT_FLOAT_EQ(w_->physics.runAccel, base.runAccel);
    EXPECT_FLOAT_EQ(w_->physics.dragFreeSpeed, base.dragFreeSpeed);
}

TEST_F(SpecialTest, ASpeedUpWithoutItsTaskStillClearsItsLevelAndChangesNothing) {
    const PlayerPhysics base = w_->physics;
    LagFlags[0][0] = 1;
    playertest::FailAllocationsAfter(1);
    VexonStartSpeedUp(w_, e_);
    AllocatorInstall();
    EXPECT_EQ(Find(Vexon2PSpeedUpMan), nullptr);
    EXPECT_FLOAT_EQ(w_->physics.runAccel, base.runAccel);
    EXPECT_EQ(LagFlags[0][0], 0);
}

// --- Wind cutter ---

TEST_F(SpecialTest, TheWindCutterStrikesTheOpponentAtFrame40) {
    LagFlags[0][1] = 1;
    VexonStartWindCutter(w_);
    Task* t = Find(Vexon2PWindCutterMan);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Work(t)->b0, 1);
    EXPECT_EQ(Work(t)->b1, 0);
    EXPECT_EQ(LagFlags[0][1], 0);
    EntityData* target = PlayerEntities[1];
    // Cleared first so that a hurt flag seen later can come only from the strike.
    target->flags = 0;
    Run(Vexon2PWindCutterMan, 39);
    EXPECT_EQ(target->flags & kEntityHurt, 0);
    Run(Vexon2PWindCutterMan, 1);
    EXPECT_NE(target->flags & kEntityHurt, 0);
    EXPECT_EQ(PlayerWorks[1]->noControlTimer, 0);
    // The run that finds the counter at 60 ends it.
    EXPECT_EQ(Run(Vexon2PWindCutterMan, 20), 20);
    EXPECT_NE(Find(Vexon2PWindCutterMan), nullptr);
    Run(Vexon2PWindCutterMan, 1);
    EXPECT_EQ(Find(Vexon2PWindCutterMan), nullptr);
}

TEST_F(SpecialTest, TheCostumeLeadHerosWindCutterAlsoDizzies) {
    w_->costume = 1;
    VexonStartWindCutter(w_);
    Run(Vexon2PWindCutterMan, 40);
    // The strike of the plain costume leaves this timer at 0; costume 1 adds 180 frames without
    // control.
    EXPECT_EQ(PlayerWorks[1]->noControlTimer, 180);
}

TEST_F(SpecialTest, TheWindCutterMissesABoostingRobotAndWaitsForTheStagesFirstSecond) {
    PlayerEntities[1]->action = 87;
    PlayerEntities[1]->flags = 0;
    VexonStartWindCutter(w_);
    Run(Vexon2PWindCutterMan, 40);
    EXPECT_EQ(PlayerEntities[1]->flags & kEntityHurt, 0);
    // Deleting the tasks takes the players with them, so both are loaded again and the user is
    // fetched from PlayerWorks instead of the old w_.
    TaskDeleteAll();
    VexonLoad(0);
    VexonLoad(1);
    // At frame 59 the cutter's first run deletes its own task, long before the 40 runs a strike
    // needs.
    StageFrameCounter = 59;
    VexonStartWindCutter(PlayerWorks[0]);
    Run(Vexon2PWindCutterMan, 1);
    EXPECT_EQ(Find(Vexon2PWindCutterMan), nullptr);
}

} // namespace
} // namespace vexontest
