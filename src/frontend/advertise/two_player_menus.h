// The two-player menus: the versus select screen (menu row 4) and its flow
// (front-end mode 4), the battle character select (row 19), the battle
// options (row 21) and the battle flow (mode 16). The flows read both pads
// and write the requests, cursors and flags into these work blocks; the
// screens only animate and draw what they find.
#pragma once
#include "src/frontend/advertise/advertise.h"

#include <cstdint>

// --- Versus select screen (row 4) ---

inline constexpr int kVersusTableRows = 5;
inline constexpr int kVersusListRows = 10;
inline constexpr int kVersusListWindow = 4;
inline constexpr int kTwoPVSPartCount = 102;

struct TwoPVSWork {
    MenuWorkHeader header;
    std::int8_t languageBank;     // 1: the list's row parts lie 22 further on
    std::int8_t alternate[2];     // per player: alternate-character choice 0 to 2 (the flow's)
    std::int8_t alternateBits[2]; // per player: availability bits; the marker shows while not 0
    std::int8_t pad0[3];
    std::int32_t backgroundShown, word0, backgroundMoving, word1;
    std::int32_t barsShown, word2, barMoving, word3;
    std::int8_t swapped;      // 0: player 1 on the left
    std::int8_t promptsShown; // the start prompts under the bars
    std::int8_t message80;
    std::int8_t pad1;
    std::int32_t tableShown, word4, tableMoving, word5;
    std::int8_t tableCursor;   // 0 to 4
    std::int8_t pairs[3][2];   // the table rows' characters {player 1, player 2}
    std::int8_t message81;
    std::int8_t wins[2];       // the win counters as shown, at most 99
    std::int8_t pad2[2];
    std::int32_t listShown, word6, listMoving, word7;
    std::int8_t listCursor;  // 0 to 9 (the flow stops at 8)
    std::int8_t allRowsOpen; // row 9 shows its characters rather than its lock
    std::int8_t listPairs[kVersusListRows][2];
    std::int8_t message84;
    std::int8_t pad3;
    // The flow's frames of pause after a return from a stage.
    std::int32_t pause;
};
extern TwoPVSWork TwoPVS;

struct TwoPVSMotion {
    float backgroundFade, barFade, barX, tableFade, listSlide;
    std::int32_t listTop, listRow, moreAbove, moreBelow;
};
extern TwoPVSMotion TwoPVSAnim;
// The screen back to its start: work cleared keeping `loaded`, motion zero,
// the pairs at their reset values.
void TwoPVSReset();

// A versus stage: the stage, both characters and the walker-pair byte.
struct VersusStage {
    std::int16_t stage;
    std::int8_t character1, character2;
    std::uint8_t walkerPair;
};
inline constexpr int kVersusStages = 9;
extern const VersusStage VersusRandomStages[kVersusStages];
extern const VersusStage VersusListStages[kVersusStages];
void VersusRandomStart(int type, int swapped);
void VersusListStart(int index, int character1, int character2);
void VersusAltStep(int player);
int VersusSelectHandler(); // mode 4

// --- Battle character select (row 19) ---

inline constexpr int kBattleCharacters = 15;
inline constexpr int kBattleKinds = 7;

struct BattleACharacter {
    std::int32_t lit;     // available: drawn in full light
    std::int32_t word[3];
    std::int8_t markerA;
    std::int8_t variant;  // 1 the language's own tags, 2 the alternate look
    std::int8_t markerB;
    std::int8_t pad;
};

struct BattleAWork {
    MenuWorkHeader header;
    std::int32_t backgroundShown, word0, backgroundMoving, word1;
    std::int32_t modelsShown, cursorsShown, modelsMoving, word2;
    std::int8_t cursor[2];  // per player: the character 0 to 14, below 0 none
    std::int8_t decided[2]; // per player: 1 when chosen
    BattleACharacter characters[kBattleCharacters];
    std::int8_t saved[2];   // the characters remembered over a battle
    std::int8_t pad0[2];
    std::int32_t allLit;    // every character in full light (no cursor shown)
    std::int32_t word3, frameWord, word4;
    std::int8_t kindCursor; // 0 to 6
    std::int8_t kindEnabled[kBattleKinds];
    std::int32_t infoShown, word5, infoFrameWord, word6;
    std::int32_t message;   // front-end message at the bottom; -1 none
    std::int32_t word7;
};
extern BattleAWork BattleA;

struct BattleAMotion {
    float backgroundFade;
    std::int32_t blink; // -2 a frame, wrapping to value + 1022 below 0
    float kindFade;
    float lightFade[kBattleCharacters];
};
extern BattleAMotion BattleAAnim;
void BattleAReset();
// Where the screen draws a character's name plate (its place on the floor) on
// the 640 x 480 screen, at scale kBattleAPlateScale.
inline constexpr float kBattleAPlateScale = 0.5f;
void BattleAPlatePoint(int character, float* x, float* y);
// Where the screen draws game kind `kind` while the cursor is on `cursor`:
// one row, the cursor's kind in the middle, the others kBattleAKindStep apart;
// 1 when the kind is drawn (the cursor's and its neighbours).
inline constexpr float kBattleAKindStep = 232.0f;
int BattleAKindPoint(int kind, int cursor, float* x, float* y, float* scale);
// The join prompt the screen shows: 0 none (the kinds), 1 press start, 2 confirm.
extern std::int32_t BattleJoinState;
extern std::int32_t BattleJoinBlink;

// --- Battle options (row 21) ---

struct BattleOptionsWork {
    MenuWorkHeader header;
    std::int32_t stageOpen, word0, stageBusy, word1;
    std::int32_t level;      // the grid's row, 0 to 3
    std::int8_t column;      // 0 random, 1 to 3 a stage
    std::int8_t pad0[3];
    std::int32_t levelCount;
    std::uint8_t slideDirection; // 0 out to the right
    std::uint8_t previewFlags[3]; // level 3's columns: the preview may be shown
    std::int32_t settingsOpen, word2, settingsBusy, word3;
    std::uint8_t settings[4];    // auto handicap, handicap level, time limit, battle count
    std::int8_t settingsCursor;  // 0 to 3
    std::uint8_t onBack;
    std::uint8_t pad1[2];
    std::int32_t titleOpen;
    std::int32_t settingsMode;   // 0 the grid is live, 1 the settings
    std::int32_t titleBusy, word4;
};
static_assert(sizeof(BattleOptionsWork) == 88);
extern BattleOptionsWork BattleOptions;

struct BattleOptionsMotion {
    float stageX, settingsX, titleAlpha;
    std::int32_t scrollTop, word;
};
extern BattleOptionsMotion BattleOptionsAnim;
void BattleOptionsReset();

inline constexpr int kBattleLevels = 4;
inline constexpr int kBattleStageColumns = 3;
// The stage grid: per battle kind 1 to 3 and level, three stage cells (-1 none).
struct BattleStageCell {
    std::int32_t stage, label, preview, previewOther;
};
extern const BattleStageCell BattleStageGrid[3][kBattleLevels][kBattleStageColumns];
// The stage of the selected cell (kind 1 to 3, column 1 to 3); -1 none.
int battleOptionsStage();
// The stages of a level: the cells until the first without a stage.
int BattleLevelStages(int kind, int level);

// --- Battle flow (mode 16) ---

inline constexpr int kBattleSlots = 12;
// The characters each kind offers, a table entry a slot: 0 to 7 the
// characters, 8 and 12 to 16 their alternates; -1 a hole.
extern const std::int8_t BattleKindCharacters[kBattleKinds][kBattleSlots];
// The character and alternate byte a table entry plays (8, 12 to 16 are the
// alternates of 0, 1, 6, 7, 4, 5).
void BattleEntryCharacter(int entry, std::int32_t* character, std::uint8_t* alternate);
// The battle character select's character (0 to 14) standing for an entry.
int BattleEntryFigure(int entry);

struct BattleFlowWork {
    std::int8_t slot[2];     // per player: the slot of the kind's table
    std::int8_t ready[2];
    std::int8_t confirmed[2]; // the join prompt's per-player confirm
    std::int8_t joined;       // players joined: 1 or 2
    std::int8_t secondKept;   // the second player stays joined over a battle
    std::int8_t headerRow;    // the stage select's cursor is on the settings header
    std::int8_t pad[3];
    std::int32_t wait;        // frames of the 181- and 30-frame waits
    std::uint8_t alternate[2][kBattleSlots]; // per player and slot: the alternate costume
    std::uint8_t costume[kBattleSlots];      // the slot has a second costume (none in this program)
};
extern BattleFlowWork BattleFlow;
// The random battle's draw of kind 0: stage and characters set; 0 when no
// stage of any level can be loaded (nothing is set then).
int BattleStageDraw();
int BattleHandler(); // mode 16
