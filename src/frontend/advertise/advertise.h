// The front end ("ADVERTISE"): its menu rows, the work blocks the mode
// handlers drive the screens through, the front-end words, and the entry
// steps the mode handlers share.
#pragma once
#include <string>
#include <cstddef>
#include <cstdint>

struct Task;
struct ModuleDescriptor;

// The header every screen's work block (and every panel inside one) begins with.
struct MenuWorkHeader {
    std::int32_t active; // set by the handler: the screen runs and draws
    std::int32_t open;   // set by the handler: the screen (or panel) appears
    std::int32_t busy;   // set by the screen while it animates
    std::int32_t loaded; // set by the screen's load
};

// One menu row: a screen with its load and free.
struct MenuEntry {
    std::int32_t enabled;
    void (*load)();
    void (*free)();
};
inline constexpr int kMenuRows = 25;
extern MenuEntry MenuTable[kMenuRows];
// Each row's work block (null for the rows without one).
extern MenuWorkHeader* MenuWorkTable[kMenuRows];

// Rows of the table by screen.
enum MenuRow : int {
    kRowAlphaTitle = 0,
    kRowMainMenu = 1,
    kRowStageMap = 2,
    kRowStoryMain = 3,
    kRowTwoPVS = 4,
    kRowNewMenu = 5,
    kRowArasuji = 6,
    kRowFadeManager = 7,
    kRowOptions = 8,
    kRowTvSetting = 9,
    kRowSoundTest = 10,
    kRowAdvShareData = 11,
    kRowFileSelect = 12,
    kRowKartRace = 13,
    kRowEmpty14 = 14,
    kRowBossAttack = 15,
    kRowTutorial = 16,
    kRowScreenEffect = 17,
    kRowEmblemResult = 18,
    kRowBattleA = 19,
    kRowTgsTitle = 20,
    kRowBattleB = 21,
};

// --- Front-end words ---
extern std::int32_t FrontEndMode;
extern std::int32_t FrontEndStep;
extern std::int32_t FrontEndReturnRoute;
extern std::int32_t FrontEndHelpShown;
extern std::int32_t FrontEndNoFadeIn;
extern std::int32_t FrontEndModeAtReset;
// Set by the module load when the game-mode machine asked for the next demo.
extern std::int32_t FrontEndCameFromRequest;
// The main menu's quit choice: 1 yes, 0 no.
extern std::int32_t FrontEndQuitChoice;
// 1 at program start; cleared by any return route so only the first title
// replays its opening from frame 0.
extern std::int32_t TitleOpeningReset;

// Menu press bits of a pad port.
inline constexpr std::uint32_t kMenuBack = 0x02;
inline constexpr std::uint32_t kMenuConfirm = 0x0C;
inline constexpr std::uint32_t kMenuStart = 0x08;
inline constexpr std::uint32_t kMenuUp = 0x10;
inline constexpr std::uint32_t kMenuDown = 0x20;
inline constexpr std::uint32_t kMenuLeft = 0x40;
inline constexpr std::uint32_t kMenuRight = 0x80;

// Menu sounds.
inline constexpr int kSeMenuCursor = 0x8000;
inline constexpr int kSeMenuDecide = 0x8001;
inline constexpr int kSeMenuStart = 0x8008;
inline constexpr int kSeMenuBack = 0x8009;
inline constexpr int kSeMenuRefused = 0x800A;

// --- The module ---
extern ModuleDescriptor AdvertiseDescriptor;
void AdvertiseProlog();
void AdvertiseLoad();
void AdvertiseFree();
int FrontEndHook();
// 0 stay, 1 leave the front end, 2 soft reset.
int FrontEndDispatch();
void MenuScreenTasksCreate();

// Row switching: the rows of `rows` (count entries) plus the shared data and
// screen-effect rows are enabled, every other row freed, every enabled row
// loaded, then the music named (null keeps the current track).
void MenuRowsSwitch(const int* rows, int count, const char* music);
// Enter by row type: 0 is the title.
void FrontEndEnterMenu(int type);
// Entry to mode 1.
void FrontEndStart();

// Whole-front-end state copy, restore and reset.
void MenuWorkSave();
void MenuWorkRestore();
void MenuWorkReset();

// The button-help picture of the text language and the input way (pad or
// keyboard), loaded once and kept for the rest of the run.
void MenuButtonPictureLoad();
// The three button-help pictures drawn at once, in `rgba`.
void drawMenuHelpText(int show0, int show1, int show2, std::uint32_t rgba);

// A mode handler: 0 stay, non-zero leave the front end.
using FrontEndHandler = int (*)();
// The handlers by mode; null where a mode has none. The dispatcher does
// nothing for a mode the game has no handler for (11, 14, 17 to 20), and sends
// a mode whose flow is not built yet back to the main menu.
extern FrontEndHandler FrontEndHandlers[kMenuRows];

// --- Mode handlers and entries of this folder ---
int TitleModeHandler();   // mode 0
int MainMenuHandler();    // mode 1
void MainMenuReopen(int panel);
void MainMenuClose();
// The line the main list shows under ACHIEVEMENTS once it has been chosen:
// how many of the achievements the account has earned, in the words of the
// menu text `format` (its two "%d" marks: earned, then the number there
// are); empty while the item's own description shows.
std::string MainMenuAchievementsLine(const char* format);

// --- Screens of this folder (row load, free and task creation) ---
void AlphaTitleLoad();
void AlphaTitleFree();
void AlphaTitleTaskCreate();
void TgsTitleLoad();
void TgsTitleFree();
void TgsTitleTaskCreate();
void MainMenuColumnLoad();
void MainMenuColumnFree();
void MainMenuColumnTaskCreate();
void NewMenuLoad();
void NewMenuFree();
void NewMenuTaskCreate();
void AdvShareDataLoad();
void AdvShareDataFree();
void AdvShareDataTaskCreate();

// --- Game-state words the front end reads and writes ---
// Unless set, every row switch stops the music and restarts its task.
extern std::int32_t MusicKeepFlag;
// 0xFF when the game-mode machine asked for the next demo.
extern std::uint8_t DemoNextRequest;
// Set when the front end ends by a soft reset.
extern std::uint8_t ResetToTitleMarker;
// Set when a save was loaded since the last menu: apply it at the next load.
extern std::uint8_t SaveApplyPending;
// The game's first-menu marker.
extern std::uint8_t FirstMenuMarker;
// The game's menu-active byte (set while the main list is up).
extern std::uint8_t MenuActive;
// The port layer's menu-started byte (set when Start leaves the title).
extern std::uint8_t MenuStarted;
// The demo index of the title, 0 to 7.
extern std::uint8_t TitleDemoIndex;
// Set when play returns to the menu after a demo.
extern std::uint8_t DemoMenuReturn;
// -1 while no save data is chosen, -2 after the save-data select; the same
// word as the story save's slot (SaveSlot), which a chosen file sets.
extern std::int32_t& GardenCopyFlag;
// The save-data flow's two words cleared on its entry from the title; the
// first is its caller code (0 the title, 6 the options), where it returns.
extern std::int32_t SaveDataWords[2];
// The game's play-kind and demo-variant bytes of a handed-over demo.
extern std::uint8_t& PlayKind;
extern std::uint8_t DemoVariant;
// The story-step bytes: episode A, episode B, kind and request flag; they are
// the story block's step (+30), the byte after it, its script (+32) and the
// byte after that, which the story-step mode runs from.
extern std::uint8_t (&StoryStepBytes)[4];
// The stage table's pending marker.
extern std::int32_t StagePendingMarker;
// The pet-world entry byte and the stage before it.
extern std::uint8_t PetEntry;
extern std::int32_t PreviousStage;
// Main-menu feature bytes from the game's progress (FrontEndStart).
void NewMenuFeaturesSet();
// 1 while an asynchronous load runs: no help pictures then.
int AsyncLoadRunning();

// A screen's task: level 2 with entity data, the given exec, display and
// destructor; the row's work block (of `size` bytes) is registered and
// zeroed keeping its loaded word. The task, or null.
using MenuTaskFunc = void (*)(Task*);
Task* MenuScreenTaskCreate(int row, MenuWorkHeader* work, std::size_t size, MenuTaskFunc exec, MenuTaskFunc display,
                           MenuTaskFunc destructor, const char* name);
