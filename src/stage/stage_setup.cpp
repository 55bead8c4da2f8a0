// Stage set-up and tear-down: stage entry and exit for the mode machine, the
// start of a stage and of every run of it, the resets after a miss, a restart
// or a reload in place, the next-stage choice after a clear, and the loading
// and placing of the players.
#include "src/stage/stage_setup.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "port/frame_script.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "src/camera/camera.h"
#include "src/camera/camera_file.h"
#include "src/collision/c_colli.h"
#include "src/core/adx_task.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/core/vibration.h"
#include "src/figure/characters.h"
#include "src/figure/zwalker/zwa_special.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/object/minimal.h"
#include "src/object/o_gwkdai.h"
#include "src/player/player.h"
#include "src/player/player_control.h"
#include "src/player/playersub.h"
#include "src/player/restart.h"
#include "src/player/stage_hooks.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/save/store_message.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_frame.h"
#include "src/stage/stage_game.h"
#include "src/stage/story.h"
#include "src/stage/stage_tables.h"
#include "src/text/Text.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cstdio>
#include <iterator>


const StartPositionRow* StartPositionTables[kCharacterKinds];
const StartPositionRow* MissionStartTables[kCharacterKinds];
const ResultPositionRow* ResultPositionTables[kCharacterKinds];
const TwoPlayerEndRow* TwoPlayerEndTable;
const std::int16_t* TwoPlayerStageLists[2][2];
std::int32_t ResultAngleOffsets[kCharacterKinds];
float ResultSecondOffsets[kCharacterKinds][3];

qzTexList* PressStartTexList;


namespace {

using CharacterLoader = void (*)(int player);
constexpr CharacterLoader kLoaders[kCharacterLoaderCount] = {
    VexonLoad, UmbrixLoad, KitsoLoad, GorvakLoad, BrawlkinLoad, SorlaLoad, KitsoWalkerLoad, GorvakWalkerLoad,
};

Task* g_extraTask;
// The logic frame in which a kart player without a task last lost a life.
std::uint32_t g_kartLifeFrame[2] = {~0u, ~0u};

// The player layer, the characters, the HUD, the objects and the stage switch
// call these through hooks: they sit below the stage flow and may not include
// it.
const bool g_stageHooksSet = [] {
    PlayerStartPositionGetHook = PlayerStartPositionGet;
    PlayerPlaceAtStartHook = PlayerPlaceAtStart;
    PlayerPlaceAtTwoPlayerStartHook = PlayerPlaceAtTwoPlayerStart;
    StageClearHook = StageClear;
    StageEndMissionGoalHook = StageEndMissionGoal;
    PlayersLoadHook = PlayersLoad;
    return true;
}();

bool IsRivalStage(int stage) {
    return stage == 19 || stage == 20 || stage == 29 || stage == 33 || stage == 42;
}
bool IsFinalBaseStage(int stage) { return stage >= 34 && stage <= 38; }
bool IsPlayerIndex(int player) { return player == 0 || player == 1; }

// The character kind of a player: the kind byte of its work, -1 without one.
int PlayerKind(int player) {
    const PlayerWork* work = PlayerWorks[player];
    return work ? work->physicsKind : -1;
}

// Kinds 0 and 9 share one table; the tables are stage data, absent until
// installed.
template <typename Row>
const Row* TableForKind(const Row* const* tables, int kind) {
    if (kind < 0 || kind >= kCharacterKinds) return nullptr;
    return tables[kind == 9 ? 0 : kind];
}

template <typename Row>
const Row* FindStageRow(const Row* table, int stage) {
    if (!table) return nullptr;
    for (const Row* row = table; row->stage != kStartTableEnd; ++row)
        if (row->stage == stage) return row;
    return nullptr;
}

// Variant 0 serves one-player play; 1 player 1 and 2 player 2 in two-player
// play and on the rival stages.
int StartVariant(int player) {
    if (TwoPlayerMode || IsRivalStage(StageNumber)) return player == 0 ? 1 : 2;
    return 0;
}

// Missions 1 and 2 of one-player play start elsewhere, except on the rival
// stages and the boss stages.
bool UsesMissionStart() {
    if (TwoPlayerMode || IsRivalStage(StageNumber)) return false;
    if (StageNumber > 60 && StageNumber != 70) return false;
    return MissionNumber == 1 || MissionNumber == 2;
}

void PlaceEntity(int player, const float pos[3], int angleY) {
    EntityData* entity = PlayerEntities[player];
    if (!entity) return;
    entity->pos = {pos[0], pos[1], pos[2]};
    entity->rot = {0, angleY, 0};
    PlayerPhysicsPlace(player);
}

void ReleaseTwoPlayerList() {
    if (!TwoPlayerTexList) return;
    TexlistRelease(TwoPlayerTexList);
    TwoPlayerTexList = nullptr;
}

// The next stage of a two-player match from the pair's list: the first stage
// after the match's first is drawn at random among those not yet played, the
// later ones are taken in order; with none left the stage is played again.
int TwoPlayerNextStage(int listKind) {
    int pair;
    if (Player1Character == kCharVexon || Player1Character == kCharUmbrix) pair = 0;
    else if (Player1Character == kCharBrawlkin || Player1Character == kCharSorla) pair = 1;
    else return StageNumber;
    const std::int16_t* list = TwoPlayerStageLists[listKind][pair];
    if (!list) return StageNumber;
    const int length = listKind == 0 ? 2 : 3;

    auto played = [](int stage) {
        return std::find(std::begin(TwoPlayerPlayedStages), std::end(TwoPlayerPlayedStages), stage) !=
               std::end(TwoPlayerPlayedStages);
    };
    if (!played(StageNumber)) {
        auto* slot = std::find(std::begin(TwoPlayerPlayedStages), std::end(TwoPlayerPlayedStages), -1);
        if (slot != std::end(TwoPlayerPlayedStages)) *slot = StageNumber;
    }
    int candidates[3];
    int count = 0;
    for (int i = 0; i < length; ++i)
        if (!played(list[i])) candidates[count++] = list[i];
    if (count == 0) return StageNumber;
    if (MatchWins[0] + MatchWins[1] <= 1) return candidates[count * platform::crt::Rand() / 32768];
    return candidates[0];
}

} // namespace

// --- Entry and exit ---

int StagePlayBegin() {
    StageMenuSwitch = 1;
    StageMenuSwitchSaved = 1;
    PauseMenuHidden = 0;
    StageState = kStageReload;
    EndReason = kEndNone;
    ReloadInPlace = 0;
    if (!StageRepeat) PadRepeatReset();

    if (!StageChain) {
        StageState = kStageEnter;
        RestartTimeClear();
        RingsAtRestart = 0;
        RestartScore = 0;
    }
    // The console cleared two more carry words and a byte with these, and a
    // stage byte below; nothing in this program carries or reads them.

    std::fill(std::begin(TwoPlayerPlayedStages), std::end(TwoPlayerPlayedStages), -1);
    GravityReset();
    PauseCursor = 0;

    // A rival battle is one player against the game whichever menu chose it:
    // its player 2 is driven by the stage's rival control, and the battle
    // mode's rules (split views, versus results, the objects that leave
    // player 2 alone) must stay off for it.
    if (IsRivalStage(StageNumber)) TwoPlayerMode = 0;
    if (TwoPlayerMode) {
        MissionNumber = 0;
        const bool walkers = (Player1Character == kCharKitsoWalker || Player1Character == kCharGorvakWalker) &&
                             (Player2Character == kCharKitsoWalker || Player2Character == kCharGorvakWalker);
        if (walkers && TwoPlayerKind != 1 && TwoPlayerKind != 4) {
            if (StageNumber != 71) SplitScreen = 0;
        } else {
            SplitScreen = 1;
        }
    } else {
        SplitScreen = 0;
        if ((StageNumber > 60 && StageNumber != 70) || IsRivalStage(StageNumber)) MissionNumber = 0;
    }

    TaskListsReset();
    // The enemies counted by tag went with the tasks: every count starts
    // again from 0, and so does the enemy switch word.
    EnemyTagCountsClear();
    // The last stage's collision lists name its entities, gone with its
    // tasks: the title card runs the new players before the first pass.
    CollisionListsInit();
    TextFilesLoad();
    PauseMenuLoad();
    // The console also made a centred text panel of the pause screen from
    // the text file here; no pass of the pause menu draws it, so it is not
    // made. The missing-save box's picture and panels: the store client's notice
    // and question are drawn on them, and hold play only while they exist.
    NoSaveDataMessageBoxOpen();
    if (TextLanguage <= 1) PressStartTexList = TexlistCreate("PRESSSTART");
    else if (PressStartPictureLoadHook) PressStartPictureLoadHook();

    if (DemoMode) platform::crt::Srand(0xDEAD0CABu);

    if (StageNumber == 90) {
        SplitScreen = 1;
        StageViewCount = 2;
        CameraFilesLoad();
        PoseOneView = 1;
    } else {
        StageViewCount = SplitScreen ? 2 : 1;
    }

    if (StageNumber == 70 || StageNumber == 71) {
        KartPlayerFlag = 1;
    } else {
        InitPlayerSystem();
        StageTablesInstall();
        PlayersLoad();
    }

    // The console zeroed the 128 KiB behind its module area here, and a
    // 256-byte table with its count and a sound byte below: the module area
    // here ends at its own size, and the table and the byte have no reader.
    LandSystemInit();
    AdxTaskCreate();
    VoiceResume();
    SeResumeAll();

    g_extraTask = TaskCreateWithWork(kTaskEntity, 1, Extra_Exec, "Extra_Exec");
    if (g_extraTask) g_extraTask->destructor = Extra_Destructor;

    CardErrorLevel = 0;
    CardStatus = 0;
    CardErrorShown = 0;
    if (!CardIndicatorTask) {
        CardIndicatorTask = TaskCreate(0, CardIndicatorExec, "CardIndicatorExec");
        if (CardIndicatorTask) CardIndicatorTask->destructor = CardIndicatorDestroy;
    }
    return 1;
}

void StagePlayEnd() {
    QXVGeometryCacheClear();
    SecondPlayer = 0;
    // Every task goes here, the music task and the stage extras with them;
    // pending walker specials must not fire into the teardown.
    WalkerSpecialsCancel();
    TaskDeleteAll();
    g_extraTask = nullptr;
    ExitPlayerSystem();
    AdxTaskEnd();
    CameraDestroy();
    PadPlayInputRelease();
    // A stage that ended (a clear, a miss, a demo cut short) closed the pad
    // gate, and only the next stage's fade-in opens it again: the menus and
    // events that follow read the pads through the same gate and would never
    // see a press.
    PadInputLive = 1;
    LandSystemExit();
    PauseMenuRelease();
    if (PressStartTexList) {
        TexlistRelease(PressStartTexList);
        PressStartTexList = nullptr;
    }
    // The two-player picture's textures would otherwise outlive the run.
    ReleaseTwoPlayerList();
}

void StageStart() {
    // The main loop's frame, as scripted runs count them.
    std::fprintf(stderr, "stage %d: begins (frame %ld)\n", StageNumber, FrameScriptFrame());
    // The stage's counters show unless the module's load hides them.
    HudCountersShown = 1;
    if (CurrentModule && CurrentModule->load) CurrentModule->load();
    StageSessionResets();
    GwkDaiPlayedFlags = 0;
    StageIntroByte = 1;
    PlayersToStartPositions();
    CameraCreate(StageViewCount);
    MinimalLoadStage();
}

void StageRunStart() {
    LogicStepsThisFrame = 1;
    LogicStepsDone = 0;
    ModuleJustLoaded = 0;
    StageFrameResets();

    TaskFunc hook = CurrentModule ? CurrentModule->hook.exec : nullptr;
    TaskCreateWithWork(kTaskEntity, 2, hook, "pfo->exec.subprgmanager");

    CollisionListsInit();
    PlacementResetRestart();
    LandPolygonCacheInit();
    // A fade asked of the music before the run ended (it waits while the
    // music is paused or about to start) is not this run's.
    if (AdxWork) AdxWork->request = 0;
    BgmPlay();
    TimeLimitStart();

    if (TwoPlayerMode) {
        CreatePoseEffect2PStartMan();
        ReleaseTwoPlayerList();
        TwoPlayerTexList = TexlistCreate("GAME2PTEX");
        TwoPlayerPictureTimer = 120;
    }
}

void StageModuleUnload() {
    ModuleUnload();
    MinimalFreeStage();
    StageChain = 0;
    StageHooks = {};
    QXVGeometryCacheClear();
}

// --- Resets ---

void StageSessionResets() {
    if (!ReloadInPlace) {
        RestartTimeRestore();
        RestartRingsRestore();
        Score = RestartScore;
    }
    StageIntroByte = 1;
    if (ReloadInPlace) PlacementResetStage();
    else PlacementResetAll();
    LightSlotsReset();
    StageObjectStateReset();
    RestartPointReset(0);
    RestartPointReset(1);
    GravityReset();
    if (!ReloadInPlace && (StageNumber == 36 || !IsFinalBaseStage(StageNumber))) StageRepeat = 0;
    PoseOneView = 0;
    // The console also cleared a 256-byte table with its count, two stage
    // words and three stage bytes here and marked a mission object shown;
    // none of them has a reader in this program (the mission text shows
    // through the title card's own displayer).
    // The HUD shows in full at every start; a warp cut short by a miss shows
    // it again.
    HudVisible = 1;
    HudRingsVisible = 1;
    HudLivesVisible = 1;
    SuperPairHud = 0;
}

void StageFrameResets() {
    StageOver = 1;
    PausedBy = 0;
    // A stage cleared before lets the next one be cleared too.
    StageClearGuard[0] = StageClearGuard[1] = 0;
    // A miss stops the clock, and so does a scene cut short by a restart (a
    // level-up stand, a warp); every run starts with it going again.
    ClockStopped = 0;
    PoseDisplayMode = 0;
    PlayerControlEnable(0);
    if (TwoPlayerMode) PlayerControlEnable(1);
    FiveFrameCounter = 0;
    PosePlayer = 0;
    PauseBlock = 0;
    StageObjectStateReset();
    StageListReset();
    // Whether a demo was ended is the stage frame's own for the frame
    // (GameFrame), so there is no demo-play byte to clear; the 256-byte table
    // and the mission object's flag of the console have no reader here.
}

void StageResetsAfterMiss() {
    StageSessionResets();
    StageIntroByte = 1;
    PlayersToStartPositions();
    CameraCreate(StageViewCount);
    MinimalLoadStage();
}

void StageEndReset() {
    // The fades step toward the target each call is given (fade.h); no target
    // is kept between calls, so there is none to clear here.
    EndReason = kEndNone;
    StageOver = 1;
    StageEnded = 1;
    PadInputLive = 0;
}

void StageStopForEnd() {
    CollisionPass();
    LandPolygonCacheUpdate();
    WalkerSpecialsCancel();
    TaskDeleteStageLevels();
    CollisionPass();
    LandPolygonCacheUpdate();
    VibrationStopAll();
    SeStopAll();
    VoiceStopAll();
    MusicStop(0);
    MusicStop(1);
    ReleaseTwoPlayerList();
}

void StageRestartPrepare() {
    StageStopForEnd();
    EndReason = kEndNone;
    PlayersToStartPositions();
    CameraCreate(StageViewCount);
}

namespace {

// The reload in place, with or without the flag that keeps the clock, rings
// and score of the run.
void ReloadStage() {
    StageStopForEnd();
    EndReason = kEndNone;
    PlayersToStartPositions();
    CameraCreate(StageViewCount);
    StageState = kStagePrePlay;
    GravityReset();
    StageSessionResets();
    StageIntroByte = 1;
    PlayersToStartPositions();
    CameraCreate(StageViewCount);
    MinimalLoadStage();
    StageRunStart();
    BgmPlay();
}

} // namespace

void StageReloadInPlace() {
    ReloadInPlace = 1;
    ReloadStage();
    ReloadInPlace = 0;
}

void StageNextOrRestart() {
    if (NextStage == StageNumber) {
        ReloadStage();
        FadeColour = kFadeOpaqueBlack;
        return;
    }
    StageStopForEnd();
    EndReason = kEndNone;
    StageState = kStageNextStage;
}

void StageClearNext() {
    if (TwoPlayerMode) {
        StageRepeat = 0;
        if (DemoMode || TwoPlayerKind == 2 || MatchWins[0] >= 2 || MatchWins[1] >= 2) {
            StageState = kStageGameOverOut;
            return;
        }
        StageState = kStageNextOut;
        if (TwoPlayerKind == 4 && !SaveRecordVersusUnlocked()) NextStage = StageNumber;
        else NextStage = static_cast<std::int16_t>(TwoPlayerNextStage(TwoPlayerKind == 1 || TwoPlayerKind == 4 ? 0 : 1));
        return;
    }

    if (StageRepeat && (!(StageNumber >= 35 && StageNumber <= 38) || SecondaryChain == 1)) {
        SePlay(0x8012);
        NextStage = 90;
        StageState = kStageNextOut;
        return;
    }
    StageState = kStageClearOut;
    switch (StageNumber) {
    case 34: NextStage = 66; break;
    case 35: NextStage = 37; break;
    case 36: NextStage = 35; break;
    case 37: NextStage = 38; break;
    case 38: NextStage = 34; break;
    default: break;
    }
}

// --- Players ---

void PlayersLoad() {
    auto load = [](int player, int character) {
        if (character < 0 || character >= kCharacterLoaderCount) return;
        kLoaders[character](player);
        PlayerPlaceAtStart(player);
    };
    load(0, Player1Character);
    if (TwoPlayerMode) load(1, Player2Character);
}

void PlayersToStartPositions() {
    if (!ReloadInPlace) {
        RestartRingsRestore();
        Score = RestartScore;
    }
    for (int player = 0; player < 2; ++player) {
        if (PlayerTasks[player]) {
            PlayerResetForRestart(player);
            PlayerPlaceAtStart(player);
        } else if (StageNumber == 70 && g_kartLifeFrame[player] != LogicFrameCounter) {
            // The kart players have no task: their miss costs the life here,
            // once however often the placement runs in one logic frame.
            g_kartLifeFrame[player] = LogicFrameCounter;
            LivesAdd(player, -1);
        }
    }
}

void Player1CharacterSet(int character) {
    if (SelectedCharacter.valid == 1 && SelectedCharacter.value != -2) {
        Player1Character = SelectedCharacter.value;
        SelectedCharacter.value = -2;
    } else {
        Player1Character = character;
    }
}

int PlayerCharacterGet(int n) { return n == 1 ? Player2Character : Player1Character; }

void StageNumberSet(int stage) {
    PrevStage = StageNumber;
    if (SelectedCharacter.valid) SelectedCharacter.valid = 0;
    StageNumber = static_cast<std::int16_t>(stage);
}

int PlayerStartPositionGet(int player, qzVector* position, qzAngle3* rotation) {
    if (!IsPlayerIndex(player) || !PlayerTasks[player]) return 0;
    *position = {0.0f, 0.0f, 0.0f};
    *rotation = {0, 0, 0};
    const int kind = PlayerKind(player);
    const int variant = StartVariant(player);
    const StartPositionRow* row = nullptr;
    if (UsesMissionStart()) row = FindStageRow(TableForKind(MissionStartTables, kind), StageNumber);
    if (!row) row = FindStageRow(TableForKind(StartPositionTables, kind), StageNumber);
    if (row) {
        *position = {row->pos[variant][0], row->pos[variant][1], row->pos[variant][2]};
        rotation->y = row->angle[variant];
    }
    return 1;
}

void PlayerPlaceAtStart(int player) {
    if (!IsPlayerIndex(player) || !PlayerTasks[player]) return;
    EntityData* entity = PlayerEntities[player];
    if (!entity) return;
    if (RestartPoints[player].stage != StageNumber) RestartPointReset(player);

    if (RestartPoints[player].number == -1) {
        qzVector position;
        qzAngle3 rotation;
        PlayerStartPositionGet(player, &position, &rotation);
        if (!TwoPlayerMode && !ReloadInPlace) StageTimeSet(0, 0, 0);
        entity->rot = rotation;
        entity->pos = position;
    } else {
        RestartPointRestore(&entity->rot, player, &entity->pos);
    }
    // The console also set bits 0x70 of the player's collision word here.
    // In this program's collision info those bits say that a hit was
    // accepted, that damage was taken and that a body is near (c_colli.h),
    // which only the collision pass may claim: the placement leaves them.
    PlayerPhysicsPlace(player);
}

void PlayerPlaceAtTwoPlayerStart(int player) {
    if (!IsPlayerIndex(player) || !PlayerTasks[player]) return;
    EntityData* entity = PlayerEntities[player];
    if (!entity) return;
    const StartPositionRow* row = FindStageRow(TableForKind(StartPositionTables, PlayerKind(player)), StageNumber);
    const int variant = player == 0 ? 1 : 2;
    entity->pos = row ? qzVector{row->pos[variant][0], row->pos[variant][1], row->pos[variant][2]} : qzVector{};
    entity->rot.y = row ? row->angle[variant] : 0;
    PlayerPhysicsPlace(player);
}

void PlayerPlaceAtStartKeepClock(int player) {
    const std::uint8_t saved = ReloadInPlace;
    ReloadInPlace = 1;
    PlayerPlaceAtStart(player);
    ReloadInPlace = saved;
}

// --- Stage end from game code ---

namespace {

// Turns the player's camera to the result view on a level of its own.
void ResultCameraPush(int player) {
    const int camera = IsPlayerIndex(player) ? player : 0;
    const int level = CameraGetTopLevel(camera);
    if (level < 15) CameraSetMode(camera, level + 1, kCameraModeResult);
    CameraSetAdjust(camera, CameraGetTopLevel(camera), 0);
}

} // namespace

bool StageClearShowsResults() {
    if (StageNumber < 35 || StageNumber > 38) return true;
    return MissionNumber == 1 && PlayerRings[0] >= 100;
}

void StageClear(int player) {
    if (StageClearGuard[0] || StageClearGuard[1]) return;
    PlayerControlDisable(0);
    if (TwoPlayerMode) PlayerControlDisable(1);
    StageOver = 1;
    StageEnded = 1;
    // The clock stands at the goal: the results show and record that time.
    ClockStopped = 1;
    std::fprintf(stderr, "stage %d: cleared at %02d:%02d:%02d\n", StageNumber, StageTime.minutes, StageTime.seconds,
                 static_cast<int>(StageTime.frames * 100 * 0.01666));

    if (TwoPlayerMode && IsPlayerIndex(player)) {
        ++MatchWins[player];
        const int kind = PlayerKind(player);
        LastWinnerKind = static_cast<std::uint8_t>(kind < 0 ? 0xFF : kind);
        if (TwoPlayerMode == 2 || MatchWins[0] >= 2 || MatchWins[1] >= 2) {
            std::int16_t& wins = TwoPlayerWins[player];
            wins = wins < 0 ? 0 : static_cast<std::int16_t>(std::min(wins + 1, 999));
        }
    }

    StageClearGuard[0] = 1;
    BossTimeCollect();

    if (StageNumber >= 35 && StageNumber <= 38) {
        if (StageClearShowsResults()) {
            DispWinnerAndContinue(player);
            const int camera = IsPlayerIndex(player) ? player : 0;
            CameraPushMode(camera, kCameraModeResult);
            CameraSetAdjust(camera, CameraGetTopLevel(camera), 0);
        } else {
            EndReason = kEndCleared;
        }
        return;
    }

    if ((StageNumber == 42 && (StoryKind == 12 || StoryKind == 13)) || (StageNumber == 66 && StoryKind == 14))
        TotalBossScoreStart();
    DispWinnerAndContinue(player);
    ResultCameraPush(player);
}

// The missions that end at the goal ring leave play the way the final
// chain's advance does: the stage machine takes reason 7 and moves on.
void StageEndMissionGoal(int) { EndReason = kEndAdvance; }

void StageAdvance(int player) {
    EndReason = kEndAdvance;
    PlayerControlDisable(0);
    StageOver = 1;
    StageEnded = 1;
    ResultCameraPush(player);
}

// --- Result placements ---

void ResultPlaceSecond(int kind, const qzVector* first, int angle) {
    if (!PlayerEntities[1]) return;
    const float* offset = (kind >= 0 && kind < kCharacterKinds) ? ResultSecondOffsets[kind] : nullptr;
    float pos[3] = {first->x, first->y, first->z};
    if (offset)
        for (int i = 0; i < 3; ++i) pos[i] += offset[i];
    if (kind == 13 || kind == 14) pos[1] -= 3.0f;
    PlaceEntity(1, pos, angle);
}

void ResultPlacePlayers() {
    const int kind = PlayerKind(0);
    float pos[3] = {0.0f, 0.0f, 0.0f};
    int angle = 0;
    if (const ResultPositionRow* row = FindStageRow(TableForKind(ResultPositionTables, kind), StageNumber)) {
        std::copy(std::begin(row->pos), std::end(row->pos), pos);
        angle = row->angle;
    } else if (const TwoPlayerEndRow* end = FindStageRow(TwoPlayerEndTable, StageNumber)) {
        std::copy(std::begin(end->pos[0]), std::end(end->pos[0]), pos);
        angle = end->angle[0];
    }
    for (int player = 0; player < 2; ++player)
        if (PlayerEntities[player]) PlayerSetCommand(player, 9, 85);
    if (kind >= 0 && kind < kCharacterKinds) angle += ResultAngleOffsets[kind];
    PlaceEntity(0, pos, angle);
    const qzVector first = {pos[0], pos[1], pos[2]};
    ResultPlaceSecond(kind, &first, angle);
    ResultCameraPush(0);
    const int voice = ResultPoseVoice(0);
    if (voice >= 0) VoicePlay(2, voice);
}

void MissionStartPlace(int player) {
    if (!IsPlayerIndex(player)) return;
    const StartPositionRow* row = FindStageRow(TableForKind(MissionStartTables, PlayerKind(player)), StageNumber);
    if (!row) return;
    const int variant = StartVariant(player);
    PlaceEntity(player, row->pos[variant], row->angle[variant]);
}

void TwoPlayerEndPlace(int player, int beside) {
    if (!IsPlayerIndex(player)) return;
    const TwoPlayerEndRow* row = FindStageRow(TwoPlayerEndTable, StageNumber);
    if (!row) return;
    const int place = beside ? 1 : 0;
    PlaceEntity(player, row->pos[place], row->angle[place]);
}

int ResultPoseVoice(int n) {
    if (!IsPlayerIndex(n)) return -1;
    const int o = n ^ 1;
    const int k = PlayerKind(n);
    if (TwoPlayerMode) {
        const bool won = MatchWins[n] == 1;
        const int ok = PlayerKind(o);
        switch (k) {
        case 0: return won ? 1529 : ok == 1 ? 1531 : 1613;
        case 1: return won ? (ok == 0 ? 1528 : 1604) : 1530;
        case 4: return won ? 1254 : 1256;
        case 5: return won ? 1255 : 1257;
        case 6: return won ? 1643 : ok == 7 ? 1645 : 1715;
        case 7: return won && VoiceLanguage == 0 ? 1642 : 1644;
        case 8:
            if (PlayerRings[n] > 100) return won ? 2680 : 2681;
            if (PlayerRings[o] < 20) return won ? 2678 : 2679;
            return won ? 2670 : 2673;
        case 12: return 2712;
        case 13: return 2692;
        case 14: return 2703;
        case 15: return 2716;
        case 16: return 2687;
        default: return -1;
        }
    }
    const int stage = StageNumber;
    switch (k) {
    case 0: return stage == 19 ? 1606 : stage == 42 ? 1608 : stage == 60 ? 1605 : stage == 64 ? 1607 : 1593;
    case 1: return stage == 19 ? 1596 : stage == 42 ? 1598 : stage == 61 ? 1594 : stage == 65 ? 1600 : 1552;
    case 4: return stage == 33 ? 1344 : stage == 63 ? 1342 : 1330;
    case 5: return stage == 33 ? 1345 : stage == 62 ? 1343 : 1331;
    case 6: return stage == 20 ? 1715 : 1703;
    case 7: return stage == 20 ? 1642 : 1700;
    case 9: return stage == 66 ? 1610 : 1593;
    case 10: return stage == 66 ? 1602 : 1552;
    default: return -1;
    }
}

void ResultPoseStart(int n) {
    if (StageNumber == 70) return;
    if (n > 1) {
        ResultPlacePlayers();
        return;
    }
    if (n < 0) return;
    const int o = n ^ 1;

    StageClearGuard[1] = 1;
    TwoPlayerEndPlace(n, 0);
    TwoPlayerEndPlace(o, TwoPlayerMode ? 1 : 0);

    if (PlayerEntities[n]) PlayerSetCommand(n, 9, 54);
    if ((TwoPlayerMode || StageNumber == 66) && PlayerEntities[o]) PlayerSetCommand(o, 9, 85);
    for (int player = 0; player < 2; ++player)
        if (PlayerWork* work = PlayerWorks[player]) work->powerUpFlags &= static_cast<std::uint16_t>(~0x8003u);

    int level = n;
    if (TwoPlayerMode) {
        PoseOneView = 1;
        level = 0;
    } else if (StageNumber == 66) {
        level = 0;
    }
    const int character = PlayerWorks[n] ? PlayerWorks[n]->characterId : -1;
    const int kind = PlayerKind(n);
    if (const qzMotion* motion = CameraPoseMotionGet(character, kind)) {
        CameraMotionRecord record{};
        record.step = (character == 9 || character == 10) ? 0.3f : 0.5f;
        record.motion = motion;
        record.flags = 1; // the pose's last frame holds until the results end
        // The pose cameras are laid out about the posing player, as the
        // victory pose plays them: from the player's place, turned with it.
        if (const EntityData* entity = PlayerEntities[n]) {
            record.offset = &entity->pos;
            record.angleY = 0x8000 - entity->rot.y;
        }
        const int camera = level;
        if (CameraGetLevelMode(camera, CameraGetTopLevel(camera)) > 13)
            CameraReleaseLevel(camera, CameraGetTopLevel(camera));
        CameraSetMotion(camera, &record);
    }

    const int voice = ResultPoseVoice(n);
    if (voice >= 0) VoicePlay(2, voice);
}
