// The front-end module "ADVERTISE": its load and free, the per-frame hook, the
// mode dispatcher, the menu rows and their switching, the first mode after a
// load, the whole-front-end state copy, and the button-help pictures.
//
// Modes without a handler (11, 14, 17 to 20) are passed over: the dispatcher
// never calls through an empty slot.
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/advertise/kart_race.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "port/app_shell.h"
#include "port/input_way.h"
#include "port/loading_jobs.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "src/core/adx_task.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/frontend/advertise/adv_share_data.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/frontend/advertise/file_select.h"
#include "src/frontend/advertise/emblem_result.h"
#include "src/frontend/advertise/menu_message.h"
#include "src/frontend/advertise/menu_screens.h"
#include "src/frontend/advertise/stage_map.h"
#include "src/frontend/advertise/story_select.h"
#include "src/frontend/advertise/two_player_menus.h"
#include "src/frontend/advertise/options_screens.h"
#include "src/frontend/front_end.h"
#include "src/frontend/menu_sprite_queue.h"
#include "src/frontend/screen_effect.h"
#include "src/hud/score.h"
#include "src/save/card.h"
#include "src/save/save_record.h"
#include "src/stage/pause_menu.h"
#include "src/text/message_file.h"

#include <cstdio>
#include <cstring>

extern QXVTexBinding* MenuButtonPicture;

std::int32_t FrontEndMode;
std::int32_t FrontEndStep;
std::int32_t FrontEndReturnRoute;
std::int32_t FrontEndHelpShown;
std::int32_t FrontEndNoFadeIn;
std::int32_t FrontEndModeAtReset;
std::int32_t FrontEndCameFromRequest;
std::int32_t FrontEndQuitChoice;
std::int32_t TitleOpeningReset = 1;

ModuleDescriptor AdvertiseDescriptor = {{'A', 'D', 'V', 'E', 'R', 'T', 'I', 'Z'},
                                        kModuleKindFrontEnd,
                                        AdvertiseLoad,
                                        AdvertiseFree,
                                        {nullptr}};

void AdvertiseProlog() { ModuleDescriptorSet(&AdvertiseDescriptor); }

namespace {

void Nothing() {}

Task* g_queueTask;

void QueueDisplay(Task*) { MenuQueueDisplay(); }

// The rows whose work block MenuWorkSave copies.
constexpr int kSavedRows = 22;
struct SavedBlock {
    unsigned char bytes[512];
    std::size_t size;
};
SavedBlock g_saved[kSavedRows];

std::size_t WorkSize(int row) {
    switch (row) {
    case kRowAlphaTitle: return sizeof(AlphaTitleWork);
    case kRowMainMenu: return sizeof(MainMenuWork);
    case kRowNewMenu: return sizeof(NewMenuWork);
    case kRowBossAttack: return sizeof(BossAttackWork);
    case kRowStageMap: return sizeof(StageMapWork);
    case kRowStoryMain: return sizeof(StoryMainWork);
    case kRowEmblemResult: return sizeof(EmblemResultWork);
    case kRowTwoPVS: return sizeof(TwoPVSWork);
    case kRowBattleA: return sizeof(BattleAWork);
    case kRowBattleB: return sizeof(BattleOptionsWork);
    default: return sizeof(MenuWorkHeader);
    }
}

} // namespace

MenuEntry MenuTable[kMenuRows] = {
    {0, AlphaTitleLoad, AlphaTitleFree},       // 0 alphaTitle
    {0, MainMenuColumnLoad, MainMenuColumnFree}, // 1 mainMenu
    {0, StageMapLoad, StageMapFree},           // 2
    {0, StoryMainLoad, StoryMainFree},         // 3
    {0, TwoPVSLoad, TwoPVSFree},               // 4
    {0, NewMenuLoad, NewMenuFree},             // 5 newMenu
    {0, ArasujiLoad, ArasujiFree},             // 6
    {0, fadeManagerRowLoad, fadeManagerRowFree},     // 7
    {0, OptionsLoad, OptionsFree},             // 8
    {0, TvSettingLoad, TvSettingFree},         // 9
    {0, SoundTestLoad, SoundTestFree},         // 10
    {0, AdvShareDataLoad, AdvShareDataFree},   // 11
    {0, FileSelectLoad, FileSelectFree},       // 12
    {0, KartRaceLoad, KartRaceFree},           // 13
    {0, Nothing, Nothing},                     // 14
    {0, BossAttackLoad, BossAttackFree},       // 15
    {0, TutorialLoad, TutorialFree},           // 16
    {0, screenEffectRowLoad, screenEffectRowFree}, // 17
    {0, EmblemResultLoad, EmblemResultFree},   // 18
    {0, BattleALoad, BattleAFree},             // 19
    {0, TgsTitleLoad, TgsTitleFree},           // 20
    {0, BattleBLoad, BattleBFree},             // 21
    {0, HelpPageALoad, HelpPageAFree},         // 22
    {0, Nothing, Nothing},                     // 23
    {0, HelpPageBLoad, HelpPageBFree},         // 24
};
MenuWorkHeader* MenuWorkTable[kMenuRows];

// Each flow puts its handler here as it is built; until then its slot is empty.
FrontEndHandler FrontEndHandlers[kMenuRows] = {
    TitleModeHandler,       // 0
    MainMenuHandler,        // 1
    StorySelectHandler,     // 2 story select
    StageSelectHandler,     // 3 stage select
    VersusSelectHandler,    // 4 versus select
    SynopsisHandler,        // 5 synopsis
    OptionsModeHandler,     // 6 options
    TvSettingModeHandler,   // 7 options entry
    SoundTestHandler,       // 8 sound test
    fileSelectFlow,         // 9 save data
    KartMenuHandler,        // 10 kart menu
    nullptr,                // 11
    BossAttackHandler,      // 12 boss attack
    TutorialHandler,        // 13 tutorial
    nullptr,                // 14
    EmblemResultsHandler,   // 15 emblem results
    BattleHandler,          // 16 two-player battle
    nullptr,                // 17
    nullptr,                // 18
    nullptr,                // 19
    nullptr,                // 20
    nullptr,                // 21 (the PC pages run through PcPageStep)
    nullptr,                // 22
    nullptr,                // 23
    fileSelectFlow,         // 24 save data from the options
};

void MenuRowsSwitch(const int* rows, int count, const char* music) {
    if (!MusicKeepFlag) {
        if (BgmGetStatus() != 0) BgmStop();
        VoiceStopAll();
        AdxTaskEnd();
    }
    for (MenuEntry& e : MenuTable) e.enabled = 0;
    for (int i = 0; i < count; ++i)
        if (rows[i] >= 0 && rows[i] < kMenuRows) MenuTable[rows[i]].enabled = 1;
    MenuTable[kRowAdvShareData].enabled = 1;
    MenuTable[kRowScreenEffect].enabled = 1;
    for (MenuEntry& e : MenuTable)
        if (!e.enabled && e.free) e.free();
    for (MenuEntry& e : MenuTable)
        if (e.enabled && e.load) e.load();
    AdxTaskCreate();
    if (music) {
        BgmSetName(music);
        BgmPlay();
    }
    FrontEndStep = 0;
}

void FrontEndEnterMenu(int type) {
    static const int kTitleRows[] = {kRowAlphaTitle, kRowStoryMain, kRowNewMenu, kRowFileSelect};
    static const int kColumnRows[] = {kRowMainMenu};
    if (type == 1) MenuRowsSwitch(kColumnRows, 1, nullptr);
    else MenuRowsSwitch(kTitleRows, 4, "title.adx");
    FrontEndStep = 0;
    FrontEndHelpShown = 0;
}

void FrontEndStart() {
    NewMenuFeaturesSet();
    AlphaTitle.shown = 1;
    AlphaTitle.pressStartVisible = 0;
    static const int kRows[] = {kRowAlphaTitle, kRowStoryMain, kRowNewMenu, kRowFileSelect};
    MenuRowsSwitch(kRows, 4, "advsng_1.adx");
    FrontEndStep = 0;
    if (MenuWorkHeader* effect = MenuWorkTable[kRowScreenEffect]) effect->active = 0;
    FrontEndHelpShown = 1;
    if (FirstMenuMarker == 0) FirstMenuMarker = 1;
}

void MenuButtonPictureLoad() {
    if (MenuButtonPicture) return;
    char path[64];
    const int language = TextLanguage;
    const char* format = InputWay[0] != 0 ? "\\QXV\\menuButton%d\\menu_button_%d.png"
                                          : "\\QXV\\menuButtonK%d\\menu_button_%d.png";
    std::snprintf(path, sizeof path, format, language, language);
    MenuButtonPicture = QXVTextureLoadFile(path);
}

void drawMenuHelpText(int show0, int show1, int show2, std::uint32_t rgba) {
    static const float kX[6][3] = {{48, 254, 484}, {48, 250, 484}, {48, 240, 466},
                                   {48, 240, 478}, {48, 235, 463}, {48, 240, 458}};
    if (!MenuButtonPicture) return;
    const int language = TextLanguage < 6 ? TextLanguage : 0;
    const int shows[3] = {show0, show1, show2};
    for (int i = 0; i < 3; ++i) {
        if (!shows[i]) continue;
        const float top = static_cast<float>(i * 60) / 1024.0f;
        const float bottom = static_cast<float>(i * 60 + 58) / 1024.0f;
        QXVDrawSprite2D(MenuButtonPicture, kX[language][i], 440.0f, 256.0f, 30.0f, 0.0f, 0.0f, top, 1.0f, bottom,
                        rgba);
    }
}

namespace {

void HelpPicturesQueue() {
    static const float kX[6][3] = {{48, 254, 484}, {48, 250, 484}, {48, 240, 466},
                                   {48, 240, 478}, {48, 235, 463}, {48, 240, 458}};
    static const float kDepth[3] = {5.0f, 10.0f, 0.0f};
    if (!MenuButtonPicture) return;
    const int language = TextLanguage < 6 ? TextLanguage : 0;
    const int count = FrontEndMode == 9 ? 2 : 3;
    for (int i = 0; i < count; ++i) {
        const float top = static_cast<float>(i * 60) / 1024.0f;
        const float bottom = static_cast<float>(i * 60 + 55) / 1024.0f;
        MenuPictureQueueAdd(MenuButtonPicture, kX[language][i], 440.0f, 256.0f, 30.0f, kDepth[i], 0.0f, top, 1.0f,
                            bottom, 0xFFFFFFFFu);
    }
}

int PcPageStep(int mode) {
    PcPageInput(mode);
    PcPageDraw(mode);
    return PcPageUpdate(mode);
}

// The modes that the game steps through a handler of the table (the PC pages
// run apart). Entering one whose flow is not built yet must not leave the
// player before a screen that nothing steps or draws.
constexpr bool kModeHasFlow[kMenuRows] = {
    true, true, true, true, true, true, true, true, true, true, true,  // 0 to 10
    false, true, true, false, true, true,                              // 11 to 16
    false, false, false, false, false, false, false,                   // 17 to 23
    true,                                                              // 24
};

// Where a flow's own back leads, and where an absent flow or a closed page
// sends the player: the main menu.
void BackToMainMenu() {
    FrontEndStart();
    FrontEndMode = 1;
}

} // namespace

namespace {
// The front-end mode last logged; -1 after each load, so that every entry of
// the front end is logged.
std::int32_t g_loggedMode = -1;
} // namespace

int FrontEndDispatch() {
    PadsUpdate();
    // Unattended runs follow the front end by its mode changes.
    if (FrontEndMode != g_loggedMode) {
        g_loggedMode = FrontEndMode;
        std::fprintf(stderr, "front end: mode %d (frame %u)\n", FrontEndMode, FrameCounter);
    }
    int result = 0;
    if (FrontEndMode >= 21 && FrontEndMode <= 23) {
        if (PcPageStep(FrontEndMode)) BackToMainMenu();
    } else if (FrontEndMode >= 0 && FrontEndMode < kMenuRows) {
        if (FrontEndHandler handler = FrontEndHandlers[FrontEndMode]) result = handler();
        else if (kModeHasFlow[FrontEndMode]) BackToMainMenu();
    }
    if (result != 0) {
        if (PlayerLives[0] < 4) {
            PlayerLives[0] = 4;
            PlayerLives[1] = 4;
        }
        return 1;
    }
    FrontEndModeAtReset = FrontEndMode;
    if (SoftResetCheck()) {
        FrontEndMode = 0;
        if (FrontEndModeAtReset == 22 || FrontEndModeAtReset == 23) PcPageClose(FrontEndModeAtReset);
        ResetToTitleMarker = 1;
        return 2;
    }
    if (FrontEndHelpShown && !AsyncLoadRunning()) HelpPicturesQueue();
    return 0;
}

int FrontEndHook() {
    if (!FrontEndNoFadeIn) ScreenFadeIn();
    for (int level = 0; level <= 5; ++level) TaskRunLevel(level);
    FrameDisplay();
    const int result = FrontEndDispatch();
    if (result == 1) return 1;
    if (result == 2) return -2;
    return 0;
}

void MenuScreenTasksCreate() {
    if (SaveApplyPending) {
        SaveRecordApply();
        SaveApplyPending = 0;
    }
    AlphaTitleTaskCreate();
    MainMenuColumnTaskCreate();
    StageMapTaskCreate();
    screenEffectTaskCreate();
    MenuWorkTable[kRowScreenEffect] = reinterpret_cast<MenuWorkHeader*>(&screenEffectWork);
    StoryMainTaskCreate();
    TwoPVSTaskCreate();
    NewMenuTaskCreate();
    ArasujiTaskCreate();
    fadeManagerTaskCreate();
    MenuWorkTable[kRowFadeManager] = reinterpret_cast<MenuWorkHeader*>(&fadeManagerWork);
    OptionsTaskCreate();
    TvSettingTaskCreate();
    SoundTestTaskCreate();
    AdvShareDataTaskCreate();
    FileSelectTaskCreate();
    KartRaceTaskCreate();
    TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, nullptr); // row 14
    BossAttackTaskCreate();
    TutorialTaskCreate();
    EmblemResultTaskCreate();
    BattleATaskCreate();
    TgsTitleTaskCreate();
    BattleBTaskCreate();
    FrontEndMode = 0;
    FrontEndStep = 0;
    FrontEndNoFadeIn = 0;
    if (FrontEndReturnRoute != 0) TitleOpeningReset = 0;
    // The game-mode machine's request for the display setting comes first.
    switch (SettingRequest ? -1 : FrontEndReturnRoute) {
    case -1:
        TvSettingEnter();
        FrontEndMode = 7;
        break;
    case 1:
    case 2:
        MenuWorkRestore();
        VersusSelectEnter();
        FrontEndStep = FrontEndReturnRoute == 1 ? 11 : 12;
        FrontEndMode = 4;
        break;
    case 3:
        MenuWorkRestore();
        StageSelectEnter();
        FrontEndStep = 0;
        FrontEndMode = 3;
        break;
    case 4:
        MenuWorkRestore();
        KartMenuEnter();
        FrontEndMode = 10;
        FrontEndStep = 12;
        break;
    case 5:
        MenuWorkRestore();
        BossAttackEnter();
        FrontEndStep = 0;
        FrontEndMode = 12;
        break;
    case 6:
        MenuWorkRestore();
        EmblemResultsEnter();
        FrontEndMode = 15;
        FrontEndStep = 1;
        break;
    case 7:
        MenuWorkRestore();
        FrontEndStart();
        FrontEndMode = 1;
        FrontEndStep = 6;
        break;
    case 9:
    case 10:
        // The battle flow's own re-entry; without that flow, the title.
        if (FrontEndHandlers[16]) {
            BattleReenter();
            break;
        }
        [[fallthrough]];
    default:
        FrontEndEnterMenu(0);
        FrontEndMode = 0;
        break;
    }
    FrontEndReturnRoute = 0;
    if (MenuWorkHeader* fade = MenuWorkTable[kRowFadeManager]) fade->active = 0;
}

void AdvertiseLoad() {
    g_loggedMode = -1;
    TaskListsReset();
    AdxTaskCreate();
    SeStopAll();
    SeLoadMenuBank();
    // Both queues start empty. The dispatcher queues the button help after
    // the frame's display, so a front end ended without its leaving frame
    // (a program brought down in the menus and started again in the same
    // process) leaves three pictures whose texture has since been released.
    MenuSpriteQueueClear();
    MenuPictureQueueClear();
    DisplayPause = 0;
    if (!CardIndicatorTask) {
        CardIndicatorTask = TaskCreate(0, CardIndicatorExec, "CardIndicatorExec");
        if (CardIndicatorTask) CardIndicatorTask->destructor = CardIndicatorDestroy;
    }
    if (PlayerLives[0] == 0) {
        PlayerLives[0] = 4;
        PlayerLives[1] = 4;
    }
    g_queueTask = TaskCreate(2, NullTaskFunc, "MenuQueueDraw");
    if (g_queueTask) g_queueTask->displayAfterSorted = QueueDisplay;
    MenuMessageCacheClear();
    MenuScreenTasksCreate();
    AdvertiseDescriptor.hook.frame = FrontEndHook;
    FrontEndCameFromRequest = DemoNextRequest == 0xFF ? 1 : 0;
    DemoNextRequest = 0;
}

void AdvertiseFree() {
    if (g_queueTask) TaskDelete(g_queueTask);
    g_queueTask = nullptr;
    SeStopAll();
    AdxTaskEnd();
    TaskDeleteAll();
    CardIndicatorTask = nullptr;
    MenuMessageTablesFree();
    EndGameMessageBoxClose();
}

void MenuWorkSave() {
    for (int row = 0; row < kSavedRows; ++row) {
        g_saved[row].size = 0;
        const MenuWorkHeader* block = MenuWorkTable[row];
        if (!block) continue;
        const std::size_t size = WorkSize(row);
        if (size > sizeof g_saved[row].bytes) continue;
        std::memcpy(g_saved[row].bytes, block, size);
        g_saved[row].size = size;
        reinterpret_cast<MenuWorkHeader*>(g_saved[row].bytes)->loaded = 0;
    }
}

void MenuWorkRestore() {
    for (int row = 0; row < kSavedRows; ++row) {
        MenuWorkHeader* block = MenuWorkTable[row];
        if (!block || g_saved[row].size != WorkSize(row)) continue;
        const std::int32_t loaded = block->loaded;
        std::memcpy(block, g_saved[row].bytes, g_saved[row].size);
        block->loaded = loaded;
    }
}

void MenuWorkReset() {
    static const int kRows[] = {kRowMainMenu, kRowStageMap, kRowStoryMain, kRowNewMenu,
                                kRowSoundTest, kRowKartRace, kRowEmblemResult, kRowTgsTitle};
    for (int row : kRows) {
        MenuWorkHeader* block = MenuWorkTable[row];
        if (!block) continue;
        const std::int32_t loaded = block->loaded;
        std::memset(block, 0, WorkSize(row));
        block->loaded = loaded;
    }
    std::memset(&StoryMainAnim, 0, sizeof StoryMainAnim);
    ArasujiReset();
    if (MenuWorkTable[kRowEmblemResult]) {
        EmblemResult.message = -1;
        EmblemResultReset();
    }
    OptionsReset();
    TwoPVSReset();
    BattleAReset();
    BattleOptionsReset();
}

std::int32_t MusicKeepFlag;
std::uint8_t DemoNextRequest;
std::uint8_t ResetToTitleMarker;
std::uint8_t SaveApplyPending;
std::uint8_t FirstMenuMarker;
std::uint8_t MenuActive;
std::uint8_t MenuStarted;
std::uint8_t TitleDemoIndex;
std::uint8_t DemoMenuReturn;
// The garden's copy flag is the story save's slot word: it leaves -1 when a
// file is made, loaded or given up, so the title asks for a file only once.
std::int32_t& GardenCopyFlag = SaveSlot;
std::int32_t SaveDataWords[2];
// The play-kind byte is the two-player kind the stage flow reads (1 a match,
// 2 a single battle, 4 a replay from the emblem results).
std::uint8_t& PlayKind = TwoPlayerKind;
std::uint8_t DemoVariant;
// The story block's step, the step before it, the script and the request flag.
std::uint8_t (&StoryStepBytes)[4] = *reinterpret_cast<std::uint8_t (*)[4]>(StoryBlock + 30);
std::int32_t StagePendingMarker;
std::uint8_t PetEntry;
std::int32_t PreviousStage;

int AsyncLoadRunning() { return LoadingOverlayActive != 0; }

Task* MenuScreenTaskCreate(int row, MenuWorkHeader* work, std::size_t size, MenuTaskFunc exec, MenuTaskFunc display,
                           MenuTaskFunc destructor, const char* name) {
    MenuWorkTable[row] = work;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, exec, name);
    if (task) {
        task->display = display;
        task->destructor = destructor;
    }
    const std::int32_t loaded = work->loaded;
    std::memset(static_cast<void*>(work), 0, size);
    work->loaded = loaded;
    return task;
}
