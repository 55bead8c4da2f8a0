// The options screen (menu row 8) and the TV setting screen (row 9), their
// work blocks, and the flows that drive them: the options (front-end mode 6,
// also run over a stage's pause menu) and the display-rate setting (mode 7).
#pragma once
#include "src/frontend/advertise/advertise.h"

#include <cstdint>

// A panel inside the options work block: the flow writes shown and bright,
// the screen writes moving.
struct OptionsPanel {
    std::int32_t shown;
    std::int32_t bright;
    std::int32_t moving;
    std::int32_t word;
};

inline constexpr int kOptionsItems = 6;
inline constexpr int kOptionsMenuEntries = 11;

struct OptionsWork {
    MenuWorkHeader header;
    std::int8_t languageMarker;
    std::int8_t pad0[3];
    OptionsPanel title;
    OptionsPanel sound;
    OptionsPanel vibration;
    std::int32_t textLanguageChoice;
    OptionsPanel voice;
    OptionsPanel menu;
    std::int32_t menuAvailable[kOptionsMenuEntries];
    std::int32_t menuPosition;   // index among the available entries
    std::int32_t menuCount;      // available entries, written by the screen
    std::int32_t menuWord;
    OptionsPanel ring;
    std::int8_t cursor;          // 0 to 5
    std::int8_t descriptions;    // the cursor item's description is drawn
    std::int8_t pad1[2];
    OptionsPanel record;
    std::int8_t recordChoice;    // 1 keep, 0 reset
    std::int8_t pad2[3];
};
extern OptionsWork Options;

// A place on one of the rings.
struct OptionsRingPlace {
    float x, y, depth, scale;
};
struct OptionsMotion {
    float fade[6];            // title band, item ring, sound, vibration, voice, menu character
    std::int32_t ringAngle;   // degrees, 0 to 359
    std::int32_t menuAngle;
    OptionsRingPlace items[kOptionsItems];
    OptionsRingPlace menu[kOptionsMenuEntries];
    float recordFade;
};
extern OptionsMotion OptionsAnim;

// The item ring's items, by cursor.
enum OptionsItem : int {
    kOptionsRecordReset = 0,
    kOptionsSaveData = 1,
    kOptionsVibration = 2,
    kOptionsSoundOutput = 3,
    kOptionsLanguage = 4,
    kOptionsMenuCharacter = 5,
};

// Row 8's screen: the reset of its work and animation, and its exec and
// display (the in-stage overlay calls them directly).
void OptionsReset();
void OptionsExec();
void OptionsDisplay();
// One ring's turn toward its target by 3 degrees a frame along the shorter
// arc, snapping onto the target; the new angle.
int OptionsRingTurn(int angle, int target);
// An item's colour at the ring's fade: halved for the items not offered over
// a stage and for vibration with the keyboard.
float OptionsItemColour(int item, float fade);
// The screen position, depth and scale of a ring point at `degrees`.
OptionsRingPlace OptionsRingPlaceAt(int degrees);

// --- The options flow (mode 6) ---
void OptionsFlowClose();
void OptionsMenuCharaAvailability();
int OptionsMenuCharaNth();
int OptionsModeHandler();
// The frames the flow waits after the screen's closing before it returns to
// the main menu when a change was saved (one second).
inline constexpr int kOptionsSaveWaitFrames = 60;
// The flow's own words, read by the tests.
struct OptionsFlowState {
    std::int32_t changed;
    std::int32_t savedValue;
    std::int32_t vibrationArmed;
    std::int32_t vibrationCounter;
    std::int32_t vibrationLimit;
    std::int32_t waitArmed;
    std::int32_t waitFrames;     // frames since the closing animation ended
    std::int32_t written;        // the save on leaving went through
    std::int32_t gestureState[2];
    std::int32_t gestureCount[2];
};
extern OptionsFlowState OptionsFlow;
// The menu character when its panel opened.
extern std::uint8_t MenuThemeRemembered;
// The menu characters' four unlock bytes (entries 7, 4, 5 and 6).
extern std::uint8_t MenuThemeUnlock[4];

// The options over a stage's pause menu: the settings window's open, step
// (1 once the options are left), draw and close, which the stage flow reaches
// through SettingsWindowHooks.
void OptionsOverlayOpen();
int OptionsOverlayStep();
void OptionsOverlayDraw();
void OptionsOverlayClose();

// --- The TV setting screen (row 9) and flow (mode 7) ---
struct TvSettingPanel {
    std::int32_t open;
    std::int32_t live;   // the choice panel: the highlight follows the selection
    std::int32_t busy;
    std::int32_t word;
};
struct TvSettingWork {
    MenuWorkHeader header;
    TvSettingPanel background;
    TvSettingPanel choice;
    std::int8_t selection;      // 0 test, 1 60 Hz, 2 50 Hz
    std::uint8_t messageShown;
    std::int8_t pad[2];
    TvSettingPanel test;
    std::int32_t countdown;     // frames
};
static_assert(sizeof(TvSettingWork) == 72);
extern TvSettingWork TvSetting;

struct TvSettingMotion {
    float backgroundAlpha;
    std::int32_t slide;         // 0 to 180
    float buttons[3][3];
    float testAlpha;
};
extern TvSettingMotion TvSettingAnim;

void TvSettingExec();
void TvSettingDisplay();
// The message lines of a selection, top to bottom, and their count (at most 3).
int TvSettingMessages(int selection, int* messages, float* ys);
// The face and frame sprites of button 0 to 2: lit only for the selection
// while the highlight follows it.
void TvSettingButtonSprites(int button, int* face, int* frame);
// The digit sprite shown for a countdown (8 to 12).
int TvSettingDigitSprite(int countdown);

// The display-rate byte: 2 for 60 Hz, 1 for 50 Hz.
extern std::uint8_t DisplayRate;
// The entry of mode 7 and its handler.
void TvSettingEnter();
int TvSettingModeHandler();
