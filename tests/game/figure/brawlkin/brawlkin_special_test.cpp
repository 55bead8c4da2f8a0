// The treasure hunters' two-player specials: each start (on the ground and in
// the air), the effect on the opponent and the end in the task's destructor;
// the power flash's duration and its shortening by presses; the stage-33
// bounce.
#include "src/figure/brawlkin/brawlkin.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/hud/score.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "tests/game/player_fixture.h"

#include <cstring>

namespace playertest {
namespace {

// Plays the specials of player 0 against player 1 without the game loop: a start function creates
// a task, Find picks it out of its level's list, the test calls its exec by hand frame by frame,
// and TaskDelete runs the destructor. What happens in the runs and what happens in the destructor
// is checked separately, since the earthquake strikes only in the destructor while the other two
// specials undo their effect there. The tests share the globals for lag flags, pad control, stage
// frame counter and stage end.
class BrawlkinSpecialTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // The old values are taken before anything below overwrites them, so that TearDown can put
        // them back.
        savedControl_[0] = PlayerControlEnabled[0];
        savedControl_[1] = PlayerControlEnabled[1];
        savedFrames_ = StageFrameCounter;
        TwoPlayerMode = 1;
        TwoPlayerOption = 0;
        // A counter of 100 is past the first 60 frames, in which the earthquake has no effect.
        StageFrameCounter = 100;
        EventHoldMask = 0;
        std::memset(StageClearGuard, 0, sizeof StageClearGuard);
        user_ = MakeCharacter(0, 4, 4);
        target_ = MakeCharacter(1, 5, 5);
        ASSERT_TRUE(user_ && target_);
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        std::memset(&GamePads[1], 0, sizeof GamePads[1]);
    }
    void TearDown() override {
        std::memset(&GamePads[1], 0, sizeof GamePads[1]);
        PlayerControlEnabled[0] = savedControl_[0];
        PlayerControlEnabled[1] = savedControl_[1];
        StageFrameCounter = savedFrames_;
        PlayerTest::TearDown();
    }
    std::uint8_t savedControl_[2] = {};
    std::uint32_t savedFrames_ = 0;
    static Task* Find(TaskFunc exec, int level) {
        Task* head = TaskLevelHeads[level];
        // The tasks of a level form a ring, so the walk stops when next leads back to the head;
        // waiting for null would never end. An empty level has a null head and gives null.
        for (Task* t = head; t; t = t->next == head ? nullptr : t->next)
            if (t->exec == exec) return t;
        return nullptr;
    }
    // Runs the task's exec until it asks to be deleted; the runs it took.
    static int RunOut(Task* task, TaskFunc exec, int limit = 5000) {
        int runs = 0;
        // A task asks for its deletion by changing its exec, and the run that does so is counted
        // too. The task still exists afterwards, so the caller has to pass it to TaskDelete. The
        // limit stops a task that never ends.
        while (task->exec == exec && runs < limit) {
            exec(task);
            ++runs;
        }
        return runs;
    }
    Task* user_ = nullptr;
    Task* target_ = nullptr;
};

TEST_F(BrawlkinSpecialTest, TheEarthquakeKnocksDownAStandingOpponentAtItsEnd) {
    struct Case {
        int userKind;
        std::uint16_t targetFlags;
        bool knocked;
        std::uint16_t noControl;
    };
    // Standing on the ground or on an object both count; with neither flag the opponent is left
    // alone. Kind 16 holds the opponent for 300 frames where kind 4 holds it for 120.
    const Case cases[] = {{4, kEntityOnGround, true, 120}, {16, kEntityOnObject, true, 300}, {4, 0, false, 0}};
    for (const Case& c : cases) {
        WorkOf(user_)->physicsKind = static_cast<std::int8_t>(c.userKind);
        user_->entity->flags = kEntityOnGround;
        user_->entity->action = 1;
        // Raised by hand so that the check after the start proves it was cleared. The three
        // specials use entries 0, 1 and 2 of the player's row.
        LagFlags[0][0] = 1;
        target_->entity->flags = c.targetFlags;
        // 7 is only a marker: it must turn into 123 on a hit and stay 7 on a miss.
        WorkOf(target_)->commandParam = 7;
        WorkOf(target_)->noControlTimer = 0;
        BrawlkinStartEarthquake(user_->entity, MoveOf(user_), WorkOf(user_));
        EXPECT_EQ(LagFlags[0][0], 0);
        EXPECT_EQ(user_->entity->action, 64);
        EXPECT_EQ(WorkOf(user_)->motion.requestedEntry, 138);
        Task* quake = Find(Brawlkin2PEarthquakeExec, 3);
        ASSERT_NE(quake, nullptr);
        EXPECT_STREQ(quake->name, "Brawlkin2PEarthquakeMan");
        // 61 runs: the one whose count before was 60 ends it.
        EXPECT_EQ(RunOut(quake, Brawlkin2PEarthquakeExec), 61);
        EXPECT_EQ(WorkOf(target_)->noControlTimer, 0) << "nothing before the end";
        TaskDelete(quake);
        EXPECT_EQ(WorkOf(target_)->commandParam, c.knocked ? 123u : 7u) << c.userKind;
        EXPECT_EQ(WorkOf(target_)->noControlTimer, c.noControl) << c.userKind;
    }
    // Started in the air: the task runs, the user keeps its action.
    user_->entity->flags = 0;
    user_->entity->action = 10;
    LagFlags[0][0] = 1;
    BrawlkinStartEarthquake(user_->entity, MoveOf(user_), WorkOf(user_));
    EXPECT_EQ(user_->entity->action, 10);
    EXPECT_EQ(LagFlags[0][0], 0);
    Task* quake = Find(Brawlkin2PEarthquakeExec, 3);
    ASSERT_NE(quake, nullptr);
    // The opponent gone: the task ends at once and does nothing.
    target_->entity->flags = kEntityOnGround;
    WorkOf(target_)->commandParam = 7;
    // The opponent stands on the ground, so the hit is held back by the counter, which drops from
    // the fixture's 100 to 59.
    StageFrameCounter = 59;
    TaskDelete(quake);
    EXPECT_EQ(WorkOf(target_)->commandParam, 7u) << "not in the first 60 frames";
}

TEST_F(BrawlkinSpecialTest, TheEarthflameTwistsTheOpponentsStick) {
    struct Case {
        int userKind;
        int targetAction;
        std::uint16_t twist;
    };
    // Actions 61, 63, 65 and 67 escape the twist while 64 and 68 do not, so the exempt actions are
    // not one continuous range. Kind 16 twists for 720 where kind 4 does for 600.
    const Case cases[] = {{4, 1, 600}, {16, 1, 720}, {4, 61, 0}, {4, 63, 0}, {4, 64, 600}, {4, 65, 0}, {4, 67, 0},
                          {4, 68, 600}};
    for (const Case& c : cases) {
        WorkOf(user_)->physicsKind = static_cast<std::int8_t>(c.userKind);
        target_->entity->action = static_cast<std::uint8_t>(c.targetAction);
        // Cleared in each case, or the hurt flag left by an earlier hit would make a missed case
        // look like a hit.
        target_->entity->flags = 0;
        WorkOf(target_)->inputTwistTimer = 0;
        LagFlags[0][1] = 1;
        BrawlkinStartEarthflame(WorkOf(user_), user_->entity);
        EXPECT_EQ(LagFlags[0][1], 0);
        Task* flame = Find(Brawlkin2PEarthflameMan, 3);
        ASSERT_NE(flame, nullptr);
        for (int i = 0; i < 24; ++i) Brawlkin2PEarthflameMan(flame);
        EXPECT_EQ(WorkOf(target_)->inputTwistTimer, 0) << "the hit falls on frame 25";
        Brawlkin2PEarthflameMan(flame);
        EXPECT_EQ(WorkOf(target_)->inputTwistTimer, c.twist) << c.userKind << "/" << c.targetAction;
        EXPECT_EQ((target_->entity->flags & kEntityHurt) != 0, c.twist != 0);
        // 625 frames at most; the end clears the twist.
        EXPECT_EQ(RunOut(flame, Brawlkin2PEarthflameMan), 601);
        TaskDelete(flame);
        EXPECT_EQ(WorkOf(target_)->inputTwistTimer, 0);
    }
}

TEST_F(BrawlkinSpecialTest, PowerFlashDurations) {
    struct Case {
        int kind;
        std::uint8_t costume;
        int duration;
    };
    // Costume 1 halves the time for kind 5 only: kinds 15 and 4 keep 600 with the same costume,
    // and kind 5 is back at 600 with costume 2.
    const Case cases[] = {{4, 0, 600}, {16, 0, 1800}, {5, 1, 300}, {5, 2, 600}, {15, 1, 600}, {4, 1, 600}};
    for (const Case& c : cases) {
        PlayerWork* w = WorkOf(user_);
        w->physicsKind = static_cast<std::int8_t>(c.kind);
        w->costume = c.costume;
        EXPECT_EQ(BrawlkinPowerFlashDuration(w), c.duration) << c.kind << "/" << int(c.costume);
    }
}

TEST_F(BrawlkinSpecialTest, ThePowerFlashCutsThePadAndPressesShortenIt) {
    for (bool pressing : {false, true}) {
        LagFlags[0][2] = 1;
        BrawlkinStartPowerFlash(WorkOf(user_), user_->entity);
        EXPECT_EQ(LagFlags[0][2], 0);
        Task* flash = Find(Brawlkin2PPowerFlashMan, 2);
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(BrawlkinPowerFlashTasks[0], flash);
        // No pad update runs between the calls, so the bit stays set and every run sees a fresh
        // press.
        GamePads[1].pressed = pressing ? 0x2u : 0x1u; // 0x1 is not one of the buttons
        // The count starts at 0, so twenty runs reach it without acting on it, and the
        // twenty-first makes the cut and puts up the overlay.
        for (int i = 0; i < 20; ++i) Brawlkin2PPowerFlashMan(flash);
        EXPECT_EQ(PlayerControlEnabled[1], 1) << "the cut falls on frame 20";
        Brawlkin2PPowerFlashMan(flash);
        EXPECT_EQ(PlayerControlEnabled[1], 0);
        EXPECT_EQ(flash->displayOverFade, BrawlkinPowerFlashOverlay);
        // 600 + 20 frames and one more run; with a press in every frame after
        // frame 20 each run counts 6: 21 runs, then 26 + 6 (k - 22) >= 620 at k = 121.
        EXPECT_EQ(21 + RunOut(flash, Brawlkin2PPowerFlashMan), pressing ? 121 : 621);
        TaskDelete(flash);
        EXPECT_EQ(PlayerControlEnabled[1], 1);
        EXPECT_EQ(BrawlkinPowerFlashTasks[0], nullptr);
    }
    // When the stage is over the pad stays cut.
    BrawlkinStartPowerFlash(WorkOf(user_), user_->entity);
    Task* flash = Find(Brawlkin2PPowerFlashMan, 2);
    ASSERT_NE(flash, nullptr);
    // The cut has to be made before the stage ends, otherwise the last check would not show that
    // the destructor leaves it in place.
    for (int i = 0; i < 21; ++i) Brawlkin2PPowerFlashMan(flash);
    // The next run asks for deletion at once, with nearly all of the flash's time still left.
    StageOver = 1;
    Brawlkin2PPowerFlashMan(flash);
    EXPECT_EQ(flash->exec, TaskDelete);
    TaskDelete(flash);
    EXPECT_EQ(PlayerControlEnabled[1], 0);
    StageOver = 0;
}

TEST_F(BrawlkinSpecialTest, HuntersBounceOffEachOtherInStage33) {
    const CollisionShape body = {};
    ASSERT_EQ(CollisionInit(user_, &body, 1, 0), 1);
    ASSERT_EQ(CollisionInit(target_, &body, 1, 0), 1);
    CollisionInfo* info = user_->entity->colli;
    // All records are blanked first, so the one written below is the only hit the test function
    // can find.
    for (CollisionHitRecord& h : info->hits) h = {0xFF, 0xFF, 0, nullptr};
    info->hits[0] = {0, 0, 0, target_};
    info->hitCount = 1;
    MoveOf(user_)->velocity = {3.0f, 0.0f, 4.0f};
    // Bit 0x400 is set in advance so that the check at the end can see the bounce clear it.
    user_->entity->flags = 0x400;

    // Each refusal leaves one obstacle in place: the wrong stage, then an opponent in action 57,
    // then a hurt opponent. With the last one removed, the same hit bounces.
    StageNumber = 32;
    EXPECT_EQ(BrawlkinStage33HitTest(MoveOf(user_), user_->entity, WorkOf(user_)), 0);
    StageNumber = 33;
    target_->entity->action = 57;
    EXPECT_EQ(BrawlkinStage33HitTest(MoveOf(user_), user_->entity, WorkOf(user_)), 0);
    target_->entity->action = 1;
    target_->entity->flags = kEntityHurt;
    EXPECT_EQ(BrawlkinStage33HitTest(MoveOf(user_), user_->entity, WorkOf(user_)), 0);
    target_->entity->flags = 0;
    EXPECT_EQ(BrawlkinStage33HitTest(MoveOf(user_), user_->entity, WorkOf(user_)), 1);
    EXPECT_EQ(user_->entity->action, 6);
    EXPECT_EQ(WorkOf(user_)->motion.requestedEntry, 23);
    EXPECT_EQ(user_->entity->flags & 0x400, 0);
    // The sideways 3.0 comes back as -3.0, and the bounce adds an upward 2.8 where the velocity
    // had 0.
    EXPECT_FLOAT_EQ(WorkOf(user_)->speed.x, -3.0f);
    EXPECT_FLOAT_EQ(WorkOf(user_)->speed.y, 2.8f);
}

} // namespace
} // namespace playertest
