// The outing's menu: its work, the two screens (the main menu and the
// farewell to the creature the link manager holds), the screens' steps as
// plain functions of what they see, and the yes/no window.
#pragma once
#include <cstdint>

struct Task;

struct AL_OdekakeMenuWork {
    std::int32_t previousScreen;
    std::int32_t screen; // 0 main menu, 1 farewell
    std::int32_t nextScreen;
    std::int32_t step;
    std::int32_t frames;
    std::int32_t spare;
    std::int32_t busy;  // set by every widget still moving, cleared after each run
    std::int32_t leave; // once set, every widget leaves
    std::int32_t scratch;
    std::int32_t cursor;
    Task* task;
};
// Null while there is no outing menu.
extern AL_OdekakeMenuWork* AL_OdekakeMenu;
// The main menu's two choices: farewell (only with a creature held), back.
extern std::int32_t AL_OdekakeOptions[2];

inline constexpr int kYesNoSlots = 4;
inline constexpr float kYesNoHeight = 112.0f;
struct AL_OdekakeYesNoSlot {
    std::uint8_t open;
    std::uint8_t shown;
    std::uint8_t active;
    std::int8_t cursor; // 0 the first choice, 1 the second
    float x, y, width;
};
extern AL_OdekakeYesNoSlot AL_OdekakeYesNoSlots[kYesNoSlots];
extern Task* AL_OdekakeYesNoTask;

// What a screen's step sees this frame.
struct OdekakeScreenSense {
    std::uint32_t menu;    // menu presses of player 1 (0x10 up, 0x20 down)
    std::uint32_t pressed; // buttons pressed (0x4 confirm, 0x2 cancel)
    bool fadeDone;         // the white fade has cleared
    bool creatureHeld;
    bool warningsQueued;
    bool yesNoOpen;
    int yesNoCursor;
};

// What a step asks of the screen (bits).
enum : unsigned {
    kOdeSeCursor = 1u << 0,
    kOdeSeConfirm = 1u << 1,
    kOdeSeLeave = 1u << 2,
    kOdeReturn = 1u << 3,         // change to the return stage
    kOdeMakeMainMenu = 1u << 4,   // option flags, title bar and the two bars
    kOdeWarnRefused = 1u << 5,    // the window and messages 7, 8 or 9
    kOdeWarnClose = 1u << 6,
    kOdeMakeFarewell = 1u << 7,   // title bar, parameter and farewell windows, music
    kOdeMusicBack = 1u << 8,
    kOdeMusicFadeIn = 1u << 9,
    kOdeWarnAsk1 = 1u << 10,      // the window and messages 40, 41
    kOdeYesNo = 1u << 11,         // opened, its cursor on the second choice
    kOdeWarnClear = 1u << 12,
    kOdeWarnAsk2 = 1u << 13,      // messages 42, 43
    kOdeWarnFarewell = 1u << 14,  // messages 44 to 48
    kOdeRelease = 1u << 15,       // the held creature's record is freed
    kOdeNextScreen = 1u << 16,
};

unsigned AL_OdekakeMainStep(AL_OdekakeMenuWork& w, const OdekakeScreenSense& s);
unsigned AL_OdekakeFarewellStep(AL_OdekakeMenuWork& w, const OdekakeScreenSense& s);

void AL_OdekakeMenuMasterCreate();
void AL_OdekakeMenuMaster(Task* task);
void AL_OdekakeMenuMasterDestroy(Task* task);
void AL_OdekakeNextScreen();
int AL_OdekakeGetStep();
void AL_OdekakeSetStep(int step);
void AL_OdekakeLeave();
int AL_OdekakeGetBusy();

// The yes/no window's task "FExec" (made once; opening a window makes it
// when it is missing).
Task* AL_OdekakeYesNoCreate();
void AL_OdekakeYesNoExec(Task* task);
void AL_OdekakeYesNoDisp(Task* task);
// Sets the open window's cursor.
void AL_OdekakeYesNoSetCursor(int cursor);
