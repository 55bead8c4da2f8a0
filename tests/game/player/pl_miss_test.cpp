// Miss, death and restart: the miss task's outcome on its 122nd run in one-
// and two-player play, the restart at the restart point, the lives a restart
// takes, the breath counter's drown and surfacing, the sinking speeds, the
// fall pull and the kill-zone metrics text.
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/player/restart.h"
#include "src/stage/stage_game.h"
#include "tests/game/player_fixture.h"
#include "tests/game/voice_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace playertest {
namespace {

// Drives the miss, drown, fall and restart code on characters made by hand and checks what each
// leaves behind. A miss call puts a task on level 0; Run steps that level until the task writes
// its outcome, which the tests read from EndReason, ClockStopped, the lives and rings, and the
// character's entity and work. Several of these are globals shared between tests, so SetUp and
// TearDown put them back to a known start.
class MissTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        EndReason = kEndNone;
        ClockStopped = 0;
        PlayerLives[0] = PlayerLives[1] = 4;
        PlayerRings[0] = PlayerRings[1] = 0;
        RestartPointReset(0);
        RestartPointReset(1);
    }
    void TearDown() override {
        ClockStopped = 0;
        EndReason = kEndNone;
        PlayerLives[0] = PlayerLives[1] = 4;
        RestartPointReset(0);
        RestartPointReset(1);
        PlayerTest::TearDown();
    }
    // EXPECT is used because gtest's ASSERT macros need a function returning void, so after a
    // failed creation the null task still goes back to the caller.
    Task* Player(int n, int kind = 0) {
        Task* task = MakeCharacter(n, kind, kind);
        EXPECT_NE(task, nullptr);
        return task;
    }
    // The level's list is circular, so the walk ends on coming back to the head; an empty level
    // has a null head and skips the loop. The exec test comes before the step, so a lone task is
    // still seen.
    static Task* Find(int level, TaskFunc exec) {
        for (Task* t = TaskLevelHeads[level]; t;) {
            if (t->exec == exec) return t;
            t = t->next;
            if (t == TaskLevelHeads[level]) break;
        }
        return nullptr;
    }
    static void Run(int frames) {
        for (int i = 0; i < frames; ++i) TaskRunLevel(0);
    }
    VoiceRecorder voices_;
};

TEST_F(MissTest, OnePlayerMissEndsTheStageOnTheMissTasks122ndRun) {
    Task* task = Player(0);
    PlayerMissed(0);
    EXPECT_EQ(task->entity->command, kCommandMiss);
    EXPECT_TRUE(WorkOf(task)->powerUpFlags & kPowerMissed);
    EXPECT_EQ(ClockStopped, 1);
    ASSERT_NE(Find(0, GamePlayerMissed), nullptr);
    Run(121);
    EXPECT_EQ(EndReason, kEndNone);
    ASSERT_NE(Find(0, GamePlayerMissed), nullptr);
    Run(1);
    EXPECT_EQ(EndReason, kEndMissed);
    EXPECT_EQ(Find(0, GamePlayerMissed), nullptr);
}

// A miss declared by an object gives the death feedback (the lead hero's
// voice 1571, the clock stopped in one-player play) even when its miss task
// cannot be made; only the outcome is lost.
TEST_F(MissTest, AMissByZoneWithoutItsTaskStillGivesTheFeedback) {
    Player(0);
    // Has to follow Player(0), whose character needs memory of its own; allocations then fail
    // until AllocatorInstall.
    FailAllocationsAfter(0);
    PlayerMissedByZone(0);
    AllocatorInstall();
    EXPECT_EQ(Find(0, GamePlayerMissed), nullptr);
    EXPECT_EQ(voices_.Clips(), std::vector<int>{1571});
    EXPECT_EQ(ClockStopped, 1);
    Run(130);
    EXPECT_EQ(EndReason, kEndNone); // no outcome
}

// Two refusals: health left on the walker, and the other player already flagged as missed. Neither
// creates a miss task.
TEST_F(MissTest, AWalkerWithHealthLeftOrASecondPlayerMissingTooDoesNotMiss) {
    Task* one = Player(0, 6);
    WorkOf(one)->walkerHealth = 0.5f;
    PlayerMissed(0);
    EXPECT_EQ(Find(0, GamePlayerMissed), nullptr);
    EXPECT_EQ(one->entity->command, 0);

    Task* two = Player(1);
    // Clears the health that refused the first miss, so that the missed flag, set by hand, decides
    // the second.
    WorkOf(one)->walkerHealth = 0.0f;
    WorkOf(one)->powerUpFlags |= kPowerMissed;
    PlayerMissed(1);
    EXPECT_FLOAT_EQ(WorkOf(two)->walkerHealth, 0.01f);
    EXPECT_EQ(Find(0, GamePlayerMissed), nullptr);
}

TEST_F(MissTest, TwoPlayerMissPutsThePlayerBackAtItsRestartPointWithNoRings) {
    TwoPlayerMode = 1;
    Player(0);
    Task* task = Player(1);
    StageNumber = 10;
    const qzVector point = {100.0f, 20.0f, -50.0f};
    const qzAngle3 facing = {0, 0x2000, 0};
    RestartPointSet(&point, &facing, 1, 3);
    PlayerRings[1] = 37;
    task->entity->pos = {5000.0f, -900.0f, 0.0f};
    PlayerMissed(1);
    Run(122);
    EXPECT_FLOAT_EQ(task->entity->pos.x, 100.0f);
    EXPECT_FLOAT_EQ(task->entity->pos.z, -50.0f);
    EXPECT_EQ(PlayerRings[1], 0);
    // Unlike the one-player restart, which takes a life for the missed flag, this one leaves the
    // count alone.
    EXPECT_EQ(PlayerLives[1], 4);
    EXPECT_EQ(task->entity->command, kCommandRestart);
    EXPECT_FALSE(WorkOf(task)->powerUpFlags & kPowerMissed);
    EXPECT_EQ(EndReason, kEndNone);
}

// Only the missed flag costs a life. The count has no floor at zero (0 gives -1), and 120 less one
// is held to 99.
TEST_F(MissTest, ARestartAfterAOnePlayerMissTakesALifeKeptAtMost99) {
    Task* task = Player(0);
    struct Case {
        bool missed;
        std::int16_t before, after;
    };
    for (const Case& c : {Case{true, 0, -1}, Case{true, 4, 3}, Case{true, 120, 99}, Case{false, 4, 4}}) {
        PlayerLives[0] = c.before;
        // The barrier bit is set in both kinds of case, to show that the restart clears more than
        // the missed flag.
        WorkOf(task)->powerUpFlags = c.missed ? kPowerMissed | kPowerBarrier : kPowerBarrier;
        task->entity->flags = 0x003C | kEntityOnGround;
        task->entity->counter = 50;
        PlayerResetForRestart(0);
        EXPECT_EQ(PlayerLives[0], c.after) << c.before;
        EXPECT_EQ(WorkOf(task)->powerUpFlags, 0);
        EXPECT_EQ(task->entity->flags, kEntityOnGround | kEntityCommandPending);
        EXPECT_EQ(task->entity->counter, 0);
    }
    PlayerResetForRestart(3); // an empty slot: nothing
}

// The reset only posts a command; PlayerPreUpdate acts on it. Nonzero values are planted first, so
// the zeros afterwards show the restart's work.
TEST_F(MissTest, TheRestartIsTakenByThePreUpdate) {
    Task* task = Player(0);
    task->entity->action = 57;
    WorkOf(task)->actionCounter = 9;
    WorkOf(task)->contextActionCount = 3;
    WorkOf(task)->contextObject = 45;
    PlayerResetForRestart(0);
    PlayerPreUpdate(task, task->entity, MoveOf(task), WorkOf(task));
    EXPECT_EQ(task->entity->action, 0);
    // The timer restarts at 0 and the standing motion counts this frame.
    EXPECT_EQ(WorkOf(task)->actionCounter, 1);
    EXPECT_EQ(WorkOf(task)->contextActionCount, 0);
    EXPECT_EQ(WorkOf(task)->contextObject, 0);

    // Held by an event, the player keeps its pose action through the restart.
    task->entity->action = 54;
    EventHoldMask = 1;
    PlayerResetForRestart(0);
    PlayerPreUpdate(task, task->entity, MoveOf(task), WorkOf(task));
    EXPECT_EQ(task->entity->action, 54);
    EventHoldMask = 0;
}

class BreathCounterTest : public MissTest {
protected:
    // Builds the counter task by hand: the first word of its work block carries the player number,
    // and the block is attached before the first run.
    Task* Counter(int n) {
        Task* task = TaskCreate(0, BreathCounterP, "BreathCounterP");
        auto* w = static_cast<TaskWork4*>(TaskAllocWork4());
        w->w[0].i = n;
        task->work4 = w;
        return task;
    }
};

// Stops at 700 runs, short of the drown, then drops the breath count from 1140 to 59: one further
// run removes the task and posts no command.
TEST_F(BreathCounterTest, SurfacingBeforeTheDrownEndsTheCounter) {
    Task* player = Player(0);
    WorkOf(player)->breathCount = 1140;
    Counter(0);
    Run(700);
    ASSERT_NE(Find(0, BreathCounterP), nullptr);
    EXPECT_TRUE(voices_.Jingle("timer.adx"));
    WorkOf(player)->breathCount = 59;
    Run(1);
    EXPECT_EQ(Find(0, BreathCounterP), nullptr);
    EXPECT_EQ(player->entity->command, 0);
}

// The drown comes on run 721 and the outcome on run 720 + 1 + 179 + 1 = 901, as for a count that
// stands at 0 on the first run.
TEST_F(BreathCounterTest, TheDrownComesAt720AndTheStageEndsAt900) {
    Task* player = Player(0, 1);
    WorkOf(player)->breathCount = 1140;
    Counter(0);
    Run(720);
    EXPECT_EQ(player->entity->command, 0);
    WorkOf(player)->breathCount = 0; // surfacing no longer saves it
    Run(1);
    EXPECT_EQ(player->entity->command, kCommandDrown);
    EXPECT_TRUE(WorkOf(player)->powerUpFlags & kPowerMissed);
    EXPECT_EQ(ClockStopped, 1);
    EXPECT_EQ(voices_.Clips(), std::vector<int>{1566});
    Run(179);
    EXPECT_EQ(EndReason, kEndNone);
    Run(1);
    EXPECT_EQ(EndReason, kEndMissed);
    EXPECT_EQ(Find(0, BreathCounterP), nullptr);
}

TEST_F(MissTest, SinkingCancelsMostOfTheFallByVerticalSpeed) {
    Task* task = Player(0);
    PlayerWork* w = WorkOf(task);
    w->physics.weight = 0.5f;
    struct Case {
        float vy, after;
        bool cancelled; // force = gravity x -0.4, else cleared or kept
        float keptForce;
    };
    // Between the fastest case and -0.2 the speed keeps 95 percent: -3.0 x 0.95 = -2.85. From -0.2
    // up it is left alone, but the force still acts against gravity: -1 x -0.4 = 0.4. At speed 0
    // nothing is written, which the planted force of 7 shows by surviving.
    const Case cases[] = {
        {-4.0f, -2.0f, false, 0.0f}, {-3.0f, -2.85f, true, 0.0f}, {-0.21f, -0.1995f, true, 0.0f},
        {-0.2f, -0.2f, true, 0.0f},  {-0.01f, -0.01f, true, 0.0f}, {0.0f, 0.0f, false, 7.0f},
    };
    for (const Case& c : cases) {
        PlayerMissedSinking(0);
        Task* miss = Find(0, GamePlayerMissed);
        ASSERT_NE(miss, nullptr);
        ASSERT_NE(miss->firstChild, nullptr);
        w->powerUpFlags = 0;
        w->speed.y = c.vy;
        MoveOf(task)->force = {0.0f, c.keptForce, 0.0f};
        // Runs only the child, so each case measures a single sinking step.
        TaskRunChildren(miss);
        EXPECT_FLOAT_EQ(w->speed.y, c.after) << c.vy;
        EXPECT_FLOAT_EQ(MoveOf(task)->force.y, c.cancelled ? 0.4f : c.keptForce) << c.vy;
        // Find returns the first match, so this round's task has to go before the next round looks
        // for its own.
        TaskDelete(miss);
    }
}

// Each case is one step. At -9.9 the sum with 10 is 0.1, still above the kill height, and the pull
// is 0.25; at -10.0 it is 0, no longer above, and the pull drops to 0.07.
TEST_F(MissTest, TheFallPullSlowsOnceTenBelowTheKillHeight) {
    Task* task = Player(0);
    struct Case {
        float y, after;
    };
    // Gravity straight down; kill height 0: fast while y + 10 > 0.
    for (const Case& c : {Case{-9.9f, -10.15f}, Case{-10.0f, -10.07f}, Case{50.0f, 49.75f}}) {
        PlayerMissedFalling(0, 0.0f);
        EXPECT_EQ(task->entity->command, kCommandFallDeath);
        Task* fall = nullptr;
        // Picks the fall task by elimination: a level 0 task with a child that is not the miss
        // task. The step expression turns the list's return to its head into null.
        for (Task* t = TaskLevelHeads[0]; t; t = t->next == TaskLevelHeads[0] ? nullptr : t->next)
            if (t->firstChild && t->exec != GamePlayerMissed) fall = t;
        ASSERT_NE(fall, nullptr);
        task->entity->pos.y = c.y;
        TaskRunChildren(fall);
        EXPECT_NEAR(task->entity->pos.y, c.after, 1e-4f) << c.y;
        TaskDelete(fall);
    }
}

TEST(KillZoneText, PositionsOfAnySizeFitTheText) {
    char text[64];
    const qzVector plain = {1.5f, -2.25f, 3.0f};
    KillZoneFormatPosition(&plain, text);
    EXPECT_STREQ(text, "1.50, -2.25, 3.00");
    const float huge = std::numeric_limits<float>::max();
    const qzVector big = {huge, -huge, std::numeric_limits<float>::quiet_NaN()};
    // Leaves no zero byte in the buffer, so a terminator found inside it was written by the
    // formatter.
    std::memset(text, 'x', sizeof text);
    KillZoneFormatPosition(&big, text);
    // The largest float prints as 39 digits plus ".00", so three such fields cannot fit in 64
    // bytes and the text has to be cut.
    EXPECT_LT(std::strlen(text), sizeof text);
    EXPECT_EQ(std::string(text).rfind("340282346638528859811704183484516925440.00, -3402823", 0), 0u);
}


// The countdown over a drowning player: 5 to 1 a second from count 360, each
// digit popping to 1.3 times its size over its first 18 frames; 48-unit
// digits below a 16:10 screen, 44 from it on.
TEST(BreathCountdownTest, DigitsPopAndSizeByTheScreen) {
    const float savedW = ScreenWidth, savedH = ScreenHeight;
    struct Case {
        int count;
        float w, h;
        bool drawn;
        std::uint32_t digit;
        float scale, cell;
    };
    // The digit is 5 less the whole 60s past 360: 659 is 299 past, so 5 - 4 = 1. The pop grows by
    // 1/60 a frame: 17 frames in, 2 x (1 + 17/60); from frame 18 it holds at 2 x 1.3 = 2.6 until
    // the next digit. For the cell, 1279/800 is just under 1.6 and keeps 48, while 1280/800 is
    // exactly 1.6 and takes 44.
    const Case cases[] = {
        {359, 640, 480, false, 0, 0, 0},
        {360, 640, 480, true, 5, 2.0f, 48},
        {377, 640, 480, true, 5, 2.0f * (1.0f + 17.0f / 60.0f), 48},
        {378, 640, 480, true, 5, 2.6f, 48},
        {379, 640, 480, true, 5, 2.6f, 48},
        {419, 640, 480, true, 5, 2.6f, 48},
        {420, 640, 480, true, 4, 2.0f, 48},
        {659, 640, 480, true, 1, 2.6f, 48},
        {660, 640, 480, false, 0, 0, 0},
        {360, 1279, 800, true, 5, 2.0f, 48},
        {360, 1280, 800, true, 5, 2.0f, 44},
        {360, 1920, 1080, true, 5, 2.0f, 44},
    };
    for (const Case& c : cases) {
        ScreenWidth = c.w;
        ScreenHeight = c.h;
        NumberSprite sprite{};
        ASSERT_EQ(BreathCountdownSprite(c.count, 300.0f, 200.0f, &sprite), c.drawn ? 1 : 0) << c.count;
        if (!c.drawn) continue;
        EXPECT_EQ(sprite.value, c.digit) << c.count;
        EXPECT_FLOAT_EQ(sprite.scale, c.scale) << c.count;
        EXPECT_FLOAT_EQ(sprite.cell, c.cell) << c.count << " " << c.w;
        EXPECT_FLOAT_EQ(sprite.x, 300.0f);
        // The digit sits 96 above the given 200 whatever its scale or cell, so the pop does not
        // move its anchor.
        EXPECT_FLOAT_EQ(sprite.y, 104.0f);
        // One digit, its drawn size the cell times the pop.
        NumberCell cells[kNumberCellsMax];
        ASSERT_EQ(NumberSpriteLayout(&sprite, cells), 1);
        EXPECT_FLOAT_EQ(cells[0].size, c.cell * c.scale) << c.count;
    }
    ScreenWidth = savedW;
    ScreenHeight = savedH;
}

} // namespace
} // namespace playertest
