// The stage tests' shared fixture.
#include "tests/game/stage_fixture.h"

#include "graphics/view/qz_view.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "port/console_pad.h"
#include "port/sound/sound_system.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/frontend/front_end.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/player/restart.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_frame.h"
#include "src/stage/stage_game.h"
#include "src/stage/story.h"
#include "tools/testing/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace stagetest {

FakeStageCalls g_fake;

const StartPositionRow kStartRows[] = {
    {13, {0x1000, 0x2000, 0x3000}, {{10.0f, 20.0f, 30.0f}, {11.0f, 21.0f, 31.0f}, {12.0f, 22.0f, 32.0f}}},
    {33, {0x4000, 0x5000, 0x6000}, {{40.0f, 0.0f, 0.0f}, {41.0f, 0.0f, 0.0f}, {42.0f, 0.0f, 0.0f}}},
    {kStartTableEnd, {0, 0, 0}, {}},
};

namespace {

ModuleDescriptor g_fakeStage = {{'S', 'T', 'G', '1', '3', ' ', ' ', ' '},
                                kModuleKindPlay,
                                [] { ++g_fake.loads; },
                                [] { ++g_fake.frees; },
                                {.exec = [](Task*) { ++g_fake.hookRuns; }}};

void ResetStageWorld() {
    AllocatorInstall();
    TaskDeleteAll();
    DeferredReleaseTick(1);
    InitPlayerSystem();
    g_fake = {};
    CurrentModule = &g_fakeStage;
    CurrentModuleEntry = nullptr;

    StageNumber = 13;
    PrevStage = NextStage = 0;
    StageState = kStageEnter;
    EndReason = kEndNone;
    RetryCount = 0;
    PlayFrameCount = 0;
    TwoPlayerMode = DemoMode = MissionNumber = 0;
    StageChain = StageRepeat = 0;
    StoryKind = StoryStep = StoryAdvance = 0;
    SecondaryChain = 0;
    TwoPlayerKind = 0;
    SecondPlayer = 0;
    Player1Character = Player2Character = 0;
    PlayerAlternate[0] = PlayerAlternate[1] = 0;
    SelectedCharacter = {0, -2};
    PlayerLives[0] = PlayerLives[1] = 4;
    PlayerRings[0] = PlayerRings[1] = 0;
    RingsAtRestart = 0;
    Score = RestartScore = 0;
    StageTime = RestartTime = {0, 0, 0};
    TwoPlayerWins[0] = TwoPlayerWins[1] = 0;
    MatchWins[0] = MatchWins[1] = 0;
    StageClearGuard[0] = StageClearGuard[1] = 0;
    ReloadInPlace = 0;
    SplitScreen = 0;
    SaveSlot = -1;
    CardStatus = 0;
    CardErrorShown = CardErrorLevel = 0;
    CardMessageTimer = 0;
    PausedBy = 0;
    PauseCursor = 0;
    PauseItemCount = 6;
    StageOver = StageEnded = 0;
    MiniEventStarted = 0;
    PadInputLive = 1;
    FadeColour = 0;
    TimingMode = 0;
    PosePlayer = 0;
    qzFog.colour = 0;
    std::memset(SaveRecordData, 0, sizeof SaveRecordData);
    std::memset(ConsolePads, 0, sizeof ConsolePads);
    for (auto& record : ConsolePads) record.supportMask = kConsoleSupportMask; // a pad on every port
    std::memset(GamePads, 0, sizeof GamePads);
    PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
    RestartPointReset(0);
    RestartPointReset(1);
    for (auto& table : StartPositionTables) table = nullptr;
    for (auto& table : MissionStartTables) table = nullptr;
    for (auto& table : ResultPositionTables) table = nullptr;
    TwoPlayerEndTable = nullptr;
    StartPositionTables[0] = kStartRows;
    GravityReset();
}

} // namespace

void StageTest::SetUp() {
    dir_ = new testsupport::TempDir;
    savedBase_ = platform::fs::BaseDirectory();
    // An empty data folder: no module stub is found, so the fake stays current.
    platform::fs::SetBaseDirectory(dir_->path());
    // A data library an earlier test left loaded would install its stage
    // tables over the fixture's at the stage entry.
    DataLibraryUnload();
    ResetStageWorld();
}

void StageTest::TearDown() {
    // Stage loading loads the pause menu's panels; a test that stops inside
    // the stage gives them back here.
    PauseMenuRelease();
    // A test that stops in the pause menu leaves the sound paused.
    SoundPaused = 0;
    // The stage's cameras are gone with it: no later test may clip against
    // the views they left.
    std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
    ResetStageWorld();
    CurrentModule = nullptr;
    StartPositionTables[0] = nullptr;
    platform::fs::SetBaseDirectory(savedBase_);
    delete dir_;
}

StageTest::Trace StageTest::RunUntil(int stop, int frames) {
    Trace trace;
    int last = StageState;
    for (int i = 0; i < frames; ++i) {
        trace.result = StageGameMachine();
        if (StageState != last) {
            last = StageState;
            trace.states.push_back(last);
        }
        if (trace.result != 0 || StageState == stop) break;
    }
    return trace;
}

void StageTest::EnterPlay() {
    StagePlayBegin();
    RunUntil(kStagePlay);
}

void StageTest::PressOnPad1(std::uint32_t buttons) {
    ConsolePads[0].held = buttons;
    ConsolePads[0].pressed = buttons;
}

} // namespace stagetest
