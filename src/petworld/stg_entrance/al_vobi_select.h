// The creature select menu "VobiSelectMenuManager": its cursor over the
// garden pages of the creature list, the picks of up to four ports, and the
// three kinds of window it opens (the select window, the entry ports, the
// parameter window), each a small state machine with a task around it.
#pragma once
#include <cstdint>

struct Task;
struct VobiRecord;

// The menu's work, zeroed at creation; null while no menu exists.
struct VobiSelectMenuWork {
    std::int32_t mode;         // 0-1 karate (one, two players), 2 race, 3 multiplayer race
    Task* manager;
    std::int32_t closing;      // set when the menu closes: the windows animate out
    std::int32_t busy;         // set by any window still animating; cleared every frame
    std::int32_t result;       // 3 cancelled, 4 creatures chosen
    std::int32_t cursorShown;
    std::int32_t column;       // 0-3, or 0-7 over two save block copies
    std::int32_t row;          // 0-1 creature rows, 2 the button row
    std::int32_t leftPage, leftChanged;
    std::int32_t rightPage, rightChanged;
    struct {
        VobiRecord* record;
        std::int32_t changed;
    } picks[4];
    // The multiplayer select's pick counter and its marks.
    std::int32_t pickCount;
    std::int32_t finishMark, cancelMark;
};
extern VobiSelectMenuWork* VobiSelectMenu;
// 0 opening, 1 running, 2 closing, then the result (3 or 4) once the menu is gone.
extern std::int32_t VobiSelectMenuState;
// Set by the select window once it has opened; the one-player input waits for it.
extern std::int32_t VobiSelectWindowOpen;

void VobiSelectMenuManagerCreate(int mode);

// --- Input, one frame at a time ---

// A pad as the menu reads it: the menu press-with-repeat bits (directions,
// page keys) and the newly pressed buttons.
struct VobiSelectPad {
    std::uint32_t menu;
    std::uint32_t pressed;
};
enum : unsigned {
    kVobiSelCursor = 0x1,     // 0x8000 for 50 frames
    kVobiSelCursorOnce = 0x2, // 0x8000 once
    kVobiSelPicked = 0x4,     // 0x100E
    kVobiSelDropped = 0x8,    // 0x8013
    kVobiSelDone = 0x10,      // the menu closes with its result
};
// The list entry of a save block copy (0, 1), garden page (1-3), row and
// column (0-3); null outside the list.
VobiRecord* AL_VobiSelectEntry(int copy, int page, int row, int column);
// Pages the left or right page key goes to from `page` (the same page when closed).
int AL_VobiSelectPageAfter(int page, bool right);
// Modes 0 and 2 (one player): an input frame; picks entrant 0.
unsigned AL_VobiSelectOnePlayer(VobiSelectMenuWork& w, const VobiSelectPad& pad);
// Mode 1 (two players, pads 0 and 1 move one cursor).
unsigned AL_VobiSelectTwoPlayers(VobiSelectMenuWork& w, const VobiSelectPad pads[2]);
// Mode 3 (up to four ports; ports without a pad get a zero pad).
unsigned AL_VobiSelectFourPlayers(VobiSelectMenuWork& w, const VobiSelectPad pads[4]);

// --- The windows ---

// The select window's and the parameter window's shared motion.
struct VobiWindowMotion {
    std::uint8_t state;   // 0-10
    std::int8_t rows;     // frame rows
    std::uint16_t counter;
    float alpha;
    float width;
    std::int32_t delay;
};
enum : unsigned {
    kVobiWinBusy = 0x1,     // animating: the menu waits
    kVobiWinOpened = 0x2,   // reached its open state this frame
    kVobiWinDropModels = 0x4,
    kVobiWinGone = 0x8,
};
// One frame: `maxRows` and `maxWidth` are 6 and 208 for the select window,
// 9 and 204 for the parameter window.
unsigned AL_VobiWindowStep(VobiWindowMotion& m, int maxRows, float maxWidth, bool closing);

struct VobiEntryPortMotion {
    std::uint8_t state; // 0-5
    std::int16_t counter;
    float alpha;
};
enum : unsigned {
    kVobiPortBusy = 0x1,
    kVobiPortRefresh = 0x2, // open: the pick may have changed
    kVobiPortDropModel = 0x4,
    kVobiPortGone = 0x8,
};
VobiEntryPortMotion AL_VobiEntryPortFresh(int port);
unsigned AL_VobiEntryPortStep(VobiEntryPortMotion& m, bool closing);

// The parameter window's icons of a creature type: the form icon (0-2, -1
// none) and the second icon (0-4 by family, kVobiIconChild, kVobiIconSpecial,
// -1 none).
inline constexpr int kVobiIconChild = 10;
inline constexpr int kVobiIconSpecial = 11;
struct VobiParamIcons {
    int form;
    int second;
};
VobiParamIcons AL_VobiParamIconsOf(int type);
// One ability row (0 swim, 1 fly, 2 run, 3 power, 4 stamina) of a record, or
// the empty row for null.
struct VobiParamRow {
    std::uint8_t levelDigits[2];
    std::uint8_t valueDigits[4];
    int gaugeColour; // the value's thousands
    int gaugeFill;   // its remainder, of 1000
};
VobiParamRow AL_VobiParamRowOf(const VobiRecord* record, int ability);

Task* VobiSelectWindowCreate(int copy, int x, int y);
Task* EntryPortCreate(int port, float x, float y);
Task* AL_VobiParamWindowCreate(int x, int y);

// The windows' creature models: a creature at a screen point and depth,
// turned by a 16-bit angle, with its garden behaviour flags cleared; null
// for no record.
Task* AL_VobiSelectMakeModel(VobiRecord* record, float screenX, float screenY, float depth, int rotation);
// Deletes the model (if any) and clears the slot.
void AL_VobiSelectDropModel(Task*& model);
// True in the karate stages, where the models sit lower.
bool AL_VobiSelectInKarate();
