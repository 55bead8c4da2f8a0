// The stage frame: the order of a logic step (pads, task levels 0 to 5, clock,
// pause check), the pause results, the extra step of timing mode 2, the debug
// buttons, the ring mission, the ways demo play ends, the pose frame, the
// reduced frames and the per-frame counters.
#include "src/stage/stage_frame.h"

#include "graphics/screen/qxv_screen.h"
#include "port/app_shell.h"
#include "port/console_pad.h"
#include "src/app/main_gc.h"
#include "src/camera/camera.h"
#include "src/core/demo.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/swap_once.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_game.h"
#include "src/stage/stage_setup.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tasktest::g_log;

// Logs the task's number with player 1's pressed word and the frame counter
// it sees.
void LogStep(Task* task) {
    // A task numbered 2 that sees Start pressed while the counter is 5 logs "L2 p8 c5", the form
    // in which the expected lists are written.
    std::string line = "L";
    line += std::to_string(task->spare1.i);
    line += " p";
    line += std::to_string(GamePads[0].pressed);
    line += " c";
    line += std::to_string(StageFrameCounter);
    g_log.push_back(line);
}
// The letter D sets display calls apart from logic steps, so one log shows which of a task's two
// functions ran.
void LogDisplay(Task* task) { g_log.push_back(std::string("D").append(std::to_string(task->spare1.i))); }

// The stage frame works on globals, so the fixture brings all those it names to a plain running
// stage: one player, no demo, no pose, nothing pressed. A test then sets only what its case is
// about.
class StageFrameTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        Reset();
    }
    // The reverse order of SetUp: the globals are reset while the base fixture is still up, and
    // the base goes last.
    void TearDown() override {
        Reset();
        TaskTest::TearDown();
    }
    // Static and free of fixture state, so the table tests also call it before each row. A row
    // must therefore set its pads, mission and flags after the call, not before.
    static void Reset() {
        TimingMode = 0;
        FiveFrameCounter = 0;
        PosePlayer = 0;
        std::memset(StageDebugWords, 0, sizeof StageDebugWords);
        DemoMode = 0;
        TwoPlayerMode = 0;
        SecondPlayer = 0;
        StageOver = StageEnded = MiniEventStarted = 0;
        StageClearGuard[0] = StageClearGuard[1] = 0;
        PadInputLive = 1;
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        // The clear has to come before the loop, since it also wipes the support masks that the
        // loop fills in.
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        for (auto& record : ConsolePads) record.supportMask = kConsoleSupportMask; // a pad on every port
        std::memset(GamePads, 0, sizeof GamePads);
        StageFrameCounter = 0;
        LogicFrameCounter = 0;
        EndReason = 0;
        InGameDebug = 0;
        MissionNumber = 0;
        PlayerRings[0] = PlayerRings[1] = 0;
        StageNumber = 10;
        StageState = kStagePlay;
        AttractLoop = 0;
        SplitScreen = 0;
        TwoPlayerPictureTimer = 0;
        // Tests point these at a local entity, a shared work or a task of their own. Nulling them
        // keeps a later frame from following a pointer whose target is gone.
        for (auto& e : PlayerEntities) e = nullptr;
        for (auto& w : PlayerWorks) w = nullptr;
        for (auto& t : PlayerTasks) t = nullptr;
        std::memset(SaveRecordData, 0, kSaveRecordSize);
        // There may be no demo area, and then there is nothing to clear. Where there is one, a
        // Start left in its first frame would end the next demo case too early.
        if (DemoPadFrame* frames = DemoFrames()) std::memset(static_cast<void*>(frames), 0, kDemoAreaSize);
    }
    // The id is the number the log functions print. Unless another function is given, the task
    // logs each logic step.
    static Task* Make(int level, int id, TaskFunc exec = LogStep) { return tasktest::MakeTask(level, id, exec); }
};

TEST_F(StageFrameTest, AStepRunsPadsThenLevelsZeroToFiveThenTheClock) {
    // One task per level, with the level as its number, so the order of the log is the order of
    // the levels. Since every line shows p8 and c5, the pads were read before the first task and
    // the counter moved only after the last.
    for (int level = 0; level <= 6; ++level) Make(level, level);
    ConsolePads[0].pressed = kPadStart;
    StageFrameCounter = 5;
    EXPECT_EQ(GameFrame(), kFramePausedBy1);
    const std::vector<std::string> expected = {"L0 p8 c5", "L1 p8 c5", "L2 p8 c5",
                                               "L3 p8 c5", "L4 p8 c5", "L5 p8 c5"};
    EXPECT_EQ(g_log, expected);  // level 6 is not a logic level
    EXPECT_EQ(StageFrameCounter, 6u);
}

// Writes to the game's pad and not the console's, because the console pads have already been read
// when tasks run. The press thus exists only from this task on.
void PressPauseOfPlayer2(Task*) { GamePads[1].pressed |= kPadStart; }

TEST_F(StageFrameTest, PauseIsCheckedAfterTheTasksRan) {
    // Player 2 may pause only in two-player play or as second player. The task sits on level 5,
    // the last logic level, so a pause check made any earlier in the step would miss its press.
    TwoPlayerMode = 1;
    Make(5, 0, PressPauseOfPlayer2);
    EXPECT_EQ(GameFrame(), kFramePausedBy2);
}

TEST_F(StageFrameTest, PauseResults) {
    // The expected values are plain numbers: 0 for no pause, 1 and 2 for the player who paused.
    // The last three rows press Start as player 1 and show each blocking flag on its own.
    struct Case {
        const char* name;
        std::uint32_t p1, p2;
        std::uint8_t twoPlayer, second, stageOver, miniEvent, guard;
        int expected;
    } cases[] = {
        {"player 1", kPadStart, 0, 0, 0, 0, 0, 0, 1},
        {"player 2 alone in one-player play", 0, kPadStart, 0, 0, 0, 0, 0, 0},
        {"player 2 as second player", 0, kPadStart, 0, 1, 0, 0, 0, 2},
        {"player 2 in two-player play", 0, kPadStart, 1, 0, 0, 0, 0, 2},
        {"both: player 1 wins", kPadStart, kPadStart, 1, 0, 0, 0, 0, 1},
        {"another button", kPadA, kPadA, 1, 0, 0, 0, 0, 0},
        {"stage over", kPadStart, 0, 0, 0, 1, 0, 0, 0},
        {"mini event", kPadStart, 0, 0, 0, 0, 1, 0, 0},
        {"cleared", kPadStart, 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        ConsolePads[0].pressed = c.p1;
        ConsolePads[1].pressed = c.p2;
        TwoPlayerMode = c.twoPlayer;
        SecondPlayer = c.second;
        StageOver = c.stageOver;
        MiniEventStarted = c.miniEvent;
        // The second slot is set while player 1 presses, so a guard in that slot blocks the pause
        // of player 1 too.
        StageClearGuard[1] = c.guard;
        EXPECT_EQ(GameFrame(), c.expected);
    }
}

int g_steps;
void CountStep(Task*) { ++g_steps; }

// In mode 2 five frames run six steps, so ten frames make twelve. The extra step falls on the
// fifth frame of each group, and the other modes keep to one step a frame.
TEST_F(StageFrameTest, TimingModeTwoRunsTwoStepsOnEveryFifthFrame) {
    Make(0, 0, CountStep);
    struct Case {
        std::uint8_t mode;
        std::vector<int> stepsPerFrame;
    } cases[] = {
        {2, {1, 1, 1, 1, 2, 1, 1, 1, 1, 2}},
        {1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TimingMode = c.mode;
        // The group of five has to start afresh for each mode, or the double step would land on
        // another frame than the table says.
        FiveFrameCounter = 0;
        std::vector<int> seen;
        for (int frame = 0; frame < 10; ++frame) {
            g_steps = 0;
            GameFrame();
            seen.push_back(g_steps);
            // Both counters hold the steps of the frame just run, 1 or 2, and do not add up over
            // the ten frames.
            EXPECT_EQ(LogicStepsThisFrame, g_steps);
            EXPECT_EQ(LogicStepsDone, g_steps);
        }
        EXPECT_EQ(seen, c.stepsPerFrame);
    }
}

TEST_F(StageFrameTest, DebugButtonsNeedTheSettingAndL) {
    // The presses of A and Y are set once and stay in the console pad through all three frames,
    // and R is held throughout. Only the debug setting and L change, so each silent frame shows
    // one missing condition.
    ConsolePads[0].held = kPadR;
    ConsolePads[0].pressed = kPadA | kPadY;
    GameFrame();
    EXPECT_EQ(StageDebugWords[0], 0);  // in-game debug is off

    InGameDebug = 1;
    GameFrame();
    EXPECT_EQ(StageDebugWords[0], 0);  // L is not held
    EXPECT_EQ(EndReason, 0);

    ConsolePads[0].held = kPadL | kPadR;
    GameFrame();
    EXPECT_EQ(StageDebugWords[0], 1);
    EXPECT_EQ(StageDebugWords[1], 0);
    EXPECT_EQ(StageDebugWords[2], 1);
    EXPECT_EQ(EndReason, kEndCleared);  // Y with R held ends the stage
}

TEST_F(StageFrameTest, RingMissionClearsAtOneHundredRings) {
    // Only mission index 1 in one-player play clears, and 150 rings do as well as 100, so the
    // count is a minimum and not an exact match. Stages 60 and 70 clear like stage 10, while 61 is
    // left out.
    struct Case {
        std::uint8_t mission;
        std::int16_t stage, rings;
        std::uint8_t twoPlayer;
        bool clears;
    } cases[] = {
        {1, 10, 100, 0, true},  {1, 60, 150, 0, true},  {1, 70, 100, 0, true},
        {1, 10, 99, 0, false},  {0, 10, 100, 0, false}, {2, 10, 100, 0, false},
        {1, 61, 100, 0, false}, {1, 10, 100, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mission) + "/" + std::to_string(c.stage) + "/" + std::to_string(c.rings));
        Reset();
        MissionNumber = c.mission;
        StageNumber = c.stage;
        PlayerRings[0] = c.rings;
        TwoPlayerMode = c.twoPlayer;
        GameFrame();
        // A clear shows in the first player's guard slot, which Reset had set to 0.
        EXPECT_EQ(StageClearGuard[0] != 0, c.clears);
    }
}

// A player's work whose power-up flags the cases below set.
PlayerWork g_work{};

TEST_F(StageFrameTest, DemoPlayEnds) {
    // The rows' lambdas have to convert to plain function pointers and so cannot capture. This
    // entity is therefore handed to them as an argument, and the shared work lives at namespace
    // scope.
    EntityData missed{};
    missed.flags = kPlayerNoControl;
    struct Case {
        const char* name;
        std::uint8_t demoMode;
        void (*arrange)(EntityData*);
        // Ending the demo and leaving the attract loop are separate results. Every ending ends the
        // stage as cleared, but only a press on the real controller leaves the loop; a Start in
        // the recorded input, a miss or the last frame keeps it going.
        bool ends;
        bool leavesAttractLoop;
    } cases[] = {
        {"nothing pressed", 1, [](EntityData*) {}, false, false},
        {"start on the controller", 1, [](EntityData*) { ConsolePads[0].pressed = kPadStart; }, true, true},
        {"start in the demo input", 1, [](EntityData*) { DemoFrames()[0].pressed[0] = kPadStart; }, true, false},
        {"any button on the controller", 1, [](EntityData*) { ConsolePads[0].pressed = kPadA; }, true, true},
        {"a jump in the demo input", 1, [](EntityData*) { DemoFrames()[0].pressed[0] = kPadA; }, false, false},
        {"start while recording", 2, [](EntityData*) { ConsolePads[0].pressed = kPadStart; }, true, true},
        {"a jump while recording", 2, [](EntityData*) { ConsolePads[0].pressed = kPadA; }, false, false},
        {"player 2 lost control", 1, [](EntityData* e) { PlayerEntities[1] = e; }, true, false},
        {"player 1 missed", 1, [](EntityData*) { g_work.powerUpFlags = kPowerMissed; PlayerWorks[0] = &g_work; },
         true, false},
        {"player 2 missed", 1, [](EntityData*) { g_work.powerUpFlags = kPowerMissed; PlayerWorks[1] = &g_work; },
         true, false},
        {"player 1's other power-up bits", 1,
         [](EntityData*) {
             // Every bit except the missed one is set, so the frame must test that single bit and
             // not whether the word is non-zero. The cast is needed because the complement is
             // computed as an int.
             g_work.powerUpFlags = static_cast<std::uint16_t>(~kPowerMissed);
             PlayerWorks[0] = &g_work;
         },
         false, false},
        {"playback reaches the last frame", 1, [](EntityData*) { StageFrameCounter = kDemoFrameCount - 1; }, true,
         false},
        {"playback before the last frame", 1, [](EntityData*) { StageFrameCounter = kDemoFrameCount - 2; }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the pointers, presses and counter of the row before. The shared work keeps its
        // flags, which is harmless because each row that uses it assigns the whole word.
        Reset();
        DemoMode = c.demoMode;
        AttractLoop = 1;
        c.arrange(&missed);
        GameFrame();
        EXPECT_EQ(EndReason, c.ends ? kEndCleared : 0);
        EXPECT_EQ(AttractLoop, c.leavesAttractLoop ? 0 : 1);
    }
}

// The counterpart of the demo rows: the same Start press with DemoMode 0 is an ordinary pause, and
// neither the end reason nor the attract loop changes.
TEST_F(StageFrameTest, WithoutDemoPlayAPausePressEndsNothing) {
    ConsolePads[0].pressed = kPadStart;
    AttractLoop = 1;
    EXPECT_EQ(GameFrame(), kFramePausedBy1);
    EXPECT_EQ(EndReason, 0);
    EXPECT_EQ(AttractLoop, 1);
}

TEST_F(StageFrameTest, PoseFrameRunsLevelZeroAndThePosingPlayerOnly) {
    Make(0, 0);
    Make(1, 1);
    PlayerTasks[1] = Make(7, 9);  // level 7 is linked in no list: only the pose frame runs it
    // The value counts players from 1, with 0 for no pose, so 2 selects PlayerTasks[1]. The level
    // 1 task must stay out of the log.
    PosePlayer = 2;
    ConsolePads[0].pressed = kPadStart;
    StageFrameCounter = 3;
    EXPECT_EQ(GameFrame(), kFrameNoPause);  // no pause check in a pose
    const std::vector<std::string> expected = {"L0 p8 c3", "L9 p8 c3"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(StageFrameCounter, 3u);  // the clock holds
}

TEST_F(StageFrameTest, PoseFrameEndsDemoPlay) {
    // Player 1 has no task here, so the pose frame also has to cope with an empty slot. Start
    // still ends the demo although a pose has no pause check.
    PosePlayer = 1;
    DemoMode = 1;
    ConsolePads[0].pressed = kPadStart;
    GameFrame();
    EXPECT_EQ(EndReason, kEndCleared);
}

TEST_F(StageFrameTest, ReducedFramesDrawWithoutRunningTheStage) {
    // The task keeps LogStep as its logic function, so a step run by mistake would add an "L4"
    // line to the log.
    Task* task = Make(0, 4);
    task->display = LogDisplay;
    ConsolePads[0].held = kPadA;
    // Starts away from zero so that the 0 expected below must come from the call itself.
    LogicStepsDone = 3;
    GameDisplayPaused();
    EXPECT_EQ(g_log, std::vector<std::string>{"D4"});
    EXPECT_EQ(GamePads[0].held, kPadA);  // the pads still update
    EXPECT_EQ(LogicStepsDone, 0);

    g_log.clear();
    GameDisplayOnly();
    EXPECT_EQ(g_log, std::vector<std::string>{"D4"});

    g_log.clear();
    LogicStepsDone = 2;
    GameDisplayMessageOnly();
    EXPECT_TRUE(g_log.empty());  // the card message alone
    EXPECT_EQ(LogicStepsDone, 0);
}

TEST_F(StageFrameTest, SplitScreenDrawsEveryViewAndEndsFullScreen) {
    // The logic function does nothing, so the log holds display calls alone, one for each of the
    // two cameras.
    Task* task = Make(0, 1, NullTaskFunc);
    task->display = LogDisplay;
    SplitScreen = 1;
    CameraCount = 2;
    // The right half of the screen is set beforehand, so the full 640 by 480 found afterwards must
    // have been set by the frame and cannot be left over.
    QXVViewportSet(320.0f, 0.0f, 320.0f, 480.0f, 0.0f, 1.0f);
    GameFrame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"D1", "D1"}));
    float viewport[6];
    QXVViewportGet(viewport);
    EXPECT_FLOAT_EQ(viewport[0], 0.0f);
    EXPECT_FLOAT_EQ(viewport[2], 640.0f);
    EXPECT_FLOAT_EQ(viewport[3], 480.0f);
    // Reset does not cover the camera count, so the test puts it back itself.
    CameraCount = 1;
}

TEST_F(StageFrameTest, TwoPlayerPictureCountsDownInTwoPlayerPlay) {
    // In one-player play the timer holds at 2. In two-player play three frames take it to 1, then
    // 0, where it stays and does not go negative.
    TwoPlayerPictureTimer = 2;
    GameFrame();
    EXPECT_EQ(TwoPlayerPictureTimer, 2);
    TwoPlayerMode = 1;
    for (int i = 0; i < 3; ++i) GameFrame();
    EXPECT_EQ(TwoPlayerPictureTimer, 0);
}

TEST_F(StageFrameTest, PlayTimeCountsPerFrameAndStops) {
    auto at = [](std::size_t offset) { return LoadU32(SaveRecordData + offset); };
    // Mode 2 makes the frame and step counts differ, 5 against 6, so a counter tied to logic steps
    // would fail here.
    TimingMode = 2;
    for (int i = 0; i < 5; ++i) GameFrame();  // six logic steps, five frames
    EXPECT_EQ(at(kSaveRecordPlayTime), 5u);
    EXPECT_EQ(at(kSaveRecordPlayTimeTotal), 5u);

    SaveRecordData[kSaveRecordEmblemCount] = 180;
    // One below the maximum, so the first frame reaches it and the second must leave it there.
    StoreU32(SaveRecordData + kSaveRecordPlayTimeTotal, kSaveRecordPlayTimeMax - 1);
    GameFrame();
    GameFrame();
    EXPECT_EQ(at(kSaveRecordPlayTime), 5u);  // all emblems: this one stops
    EXPECT_EQ(at(kSaveRecordPlayTimeTotal), kSaveRecordPlayTimeMax);
}

// The frames of a demo playing back are not the player's; a recording's are.
TEST_F(StageFrameTest, PlayTimeLeavesOutADemoPlayingBack) {
    auto at = [](std::size_t offset) { return LoadU32(SaveRecordData + offset); };
    const struct {
        std::uint8_t demo;
        // The count expected after three frames, the same for both play-time fields. Mode 3 is
        // left out just like mode 1.
        std::uint32_t counted;
    } cases[] = {{0, 3}, {1, 0}, {2, 3}, {3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.demo));
        std::memset(SaveRecordData, 0, kSaveRecordSize);
        DemoMode = c.demo;
        for (int i = 0; i < 3; ++i) GameFrame();
        DemoMode = 0;
        EXPECT_EQ(at(kSaveRecordPlayTime), c.counted);
        EXPECT_EQ(at(kSaveRecordPlayTimeTotal), c.counted);
    }
}

} // namespace
