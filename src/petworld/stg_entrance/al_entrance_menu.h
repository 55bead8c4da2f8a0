// The race entrance's menu manager "AL_EntranceMenuManagerExecutor": the race
// select, the creature select and the course select in turn, then the start
// of the race; the rules of what is open, the entered and won courses, and
// the message bar along the bottom of its screens.
#pragma once
#include <cstddef>
#include <cstdint>

struct Task;
struct RaceSaveState;
struct RaceSelection;

// The manager's work, zeroed at creation, reached through AL_EntranceMenu.
struct AL_EntranceMenuWork {
    std::int32_t busy;         // set by any child still animating; cleared every frame
    std::int32_t closeRequest; // 0 none, 1 forward, 2 back, 4 leaving for the race
    std::int32_t page;         // 0 race select, 1 creature select, 2 course select
    std::int32_t raceCount;    // race plates; the exit plate has this index
    std::int32_t groupRows;
    std::int32_t coursesPerGroup;
    std::int32_t leftCount, rightCount;
    std::int32_t column, row;
    std::int32_t prevColumn, prevRow;
    std::int32_t lastRow;
    Task* chosenModel;
    Task* secondModel;
    Task* manager;
    Task* msgBar;
    Task* backdrop;
    Task* titlePlate;
    Task* subTitlePlate;
};
extern AL_EntranceMenuWork* AL_EntranceMenu;
// Set when the race has been chosen (hides the bar's button help); the next
// pet stage load clears it.
extern std::uint8_t AL_EntranceDone;

void AL_EntranceMenuManagerCreate();
// The button panels' mode and colour theme for the page shown and the chosen
// race's category (a category outside 0..5 gives the first theme).
void AL_EntranceMenuShowPage(int page, int category);

// --- The message bar ---

inline constexpr int kMsgBarSlots = 4;
inline constexpr std::size_t kMsgBarTextBytes = 1024;

struct EntranceMsgBar {
    std::uint8_t state;
    std::uint8_t alpha;   // the band's, 0-255
    std::int16_t delay;   // before the band fades in
    std::int8_t slot;     // the current slot, -1 none
    std::uint8_t restart; // a new message was set: fade the old text out
    std::uint8_t count;   // slots used, 1-4
    std::uint8_t hold;    // frames the new text waits before it is drawn
    struct {
        std::uint8_t first; // the first message number
        std::uint8_t joined; // how many messages from it make the text
    } slots[kMsgBarSlots];
    float textX;
    std::int16_t textAlpha;
};
// What a frame of the bar asks of its task.
enum : unsigned {
    kMsgBarBusy = 0x1,     // the band is still fading in
    kMsgBarFreeText = 0x2, // free the text panel
    kMsgBarMakeText = 0x4, // free the text panel and make the current slot's
};
// The scroll speed the screen parts set with a message (pixels a frame).
extern float AL_EntranceMsgScroll;

// A bar as created: waiting 150 frames, no message.
EntranceMsgBar AL_EntranceMsgBarFresh();
void AL_EntranceMsgBarSetOn(EntranceMsgBar& bar, int message);
void AL_EntranceMsgBarAppendOn(EntranceMsgBar& bar, int message);
// One frame; `textWidth` is the current text's width in pixels and
// `rightEdge` the right edge of the visible screen.
unsigned AL_EntranceMsgBarStep(EntranceMsgBar& bar, float textWidth, float rightEdge);
// Joins `count` messages from `first` (as `text` gives them; a missing one is
// skipped) into `out` of `size` bytes. Messages that do not fit whole are left
// out; the text always ends with its terminator. False when one was left out.
bool AL_EntranceMsgJoin(char* out, std::size_t size, int first, int count, const char* (*text)(int n));

// The bar as a child task of the manager, and the messages set on it.
void AL_EntranceMsgBarCreate(Task* parent);
void AL_EntranceMsgBarSet(int message);
void AL_EntranceMsgBarAppend(int message);

// --- Race progress ---

// Courses in group 0-12: 3 (Beginner), 5 (Jewel), 12 (Challenge), 4 (Dark,
// Hero); 0 outside.
int AL_RaceCourseCount(int group);
// Raises the group's entered byte to `course` when greater and below the
// group's course count; nothing for a group outside 0-12.
void AL_RaceEnteredRaise(int course, int group);
// The opening rules: all Beginner groups won to course 2 open Jewel and
// Challenge; then one bit of each garden mask 0x30 and 0xC0 also Dark and
// Hero (only categories still hidden become newly opened).
void AL_EntranceOpeningRules(RaceSaveState& save, bool darkMask, bool heroMask);
// The race plates: 1 in the multiplayer entry, else the open categories 0-4.
int AL_EntranceRaceCount(const RaceSaveState& save, int entryMode);

// --- Input of the pages (pad bits: 0x10 up, 0x20 down, 0x40 left, 0x80
// right; confirm 0x4, cancel 0x2) ---

struct EntranceMenuInput {
    std::uint32_t menu;    // the menu press-with-repeat bits
    std::uint32_t pressed; // newly pressed buttons
};
enum : unsigned {
    kEntMenuMoved = 0x1,   // the cursor sound (0x8000)
    kEntMenuShort = 0x2,   // ... for 5 frames instead of 50
    kEntMenuConfirm = 0x4, // forward
    kEntMenuCancel = 0x8,  // back
    kEntMenuLeave = 0x10,  // leave the entrance
};
// Each moves the cursors, sets the close request and busy flag on confirm or
// cancel, and writes the group and course bytes of `sel`.
unsigned AL_EntranceRaceSelectInput(AL_EntranceMenuWork& w, const EntranceMenuInput& in);
// Beginner and Jewel: group rows of courses; a column past the group's
// progress + 1 is pulled back to it (`progress` per group 0-12).
unsigned AL_EntranceCourseListInput(AL_EntranceMenuWork& w, const EntranceMenuInput& in, bool jewel,
                                    const std::int8_t* progress, RaceSelection& sel);
// Challenge, Dark and Hero (groups 10-12): a grid of four columns up to the
// group's progress + 1.
unsigned AL_EntranceCourseGridInput(AL_EntranceMenuWork& w, const EntranceMenuInput& in, int group, int progress,
                                    RaceSelection& sel);
// The multiplayer course select's two columns (Beginner left, Jewel right).
unsigned AL_EntranceCourseColumnsInput(AL_EntranceMenuWork& w, const EntranceMenuInput& in, RaceSelection& sel);

// --- The screen parts the manager drives (the plates, the creature select,
// the course selects, the info windows) ---

// The shade over the hall behind the pages (the work's backdrop): a child of
// the manager that fades in to alpha 104 and out when the race is chosen.
void AL_EntranceShadeCreate(Task* manager);
enum : unsigned {
    kShadeBusy = 0x1, // still fading: the manager waits
    kShadeGone = 0x2, // faded out: the task ends
};
// One frame of the shade (state 0 fading in, 1 shown, 2 fading out; the alpha
// byte) with the manager's close request (4 fades it out).
unsigned AL_EntranceShadeStep(std::uint8_t& state, std::uint8_t& alpha, int closeRequest);
void AL_EntranceTitlePlateCreate(Task* manager);
// The race plates of the open categories and the exit plate.
void AL_EntranceRacePlatesCreate(Task* manager);
void AL_EntranceSubTitleCreate(Task* manager, int delay);
void AL_VobiSelectFill(int filter);
void AL_VobiSelectOpen(int mode);
// The creature select's menu state (2 closing) and result (3 cancelled, 4 chosen).
int AL_VobiSelectState();
int AL_VobiSelectResult();
// Builds the course select of a category: sets the work's group rows (Beginner,
// Jewel) or left and right counts (multiplayer).
void AL_EntranceCourseSelectCreate(Task* manager, int category);
// The group of the multiplayer plate in `row` of `column` (0 left, 1 right).
int AL_EntranceCoursePlateGroup(int column, int row);
void AL_EntranceInfoWindowsCreate(Task* manager);

// --- The info windows of the course select ---

enum class EntranceInfoKind : std::uint8_t { None, Chosen, ChosenRival, Holder, Rival, Map };
struct EntranceInfoLayout {
    float frameHeight;
    EntranceInfoKind kind[3]; // upper, middle, lower
    float y[3];
};
inline constexpr float kInfoX = 496.0f;
inline constexpr float kInfoFrameY = 236.0f;
// The column of windows of a race category.
EntranceInfoLayout AL_EntranceInfoLayoutOf(int category);

// A time as "MM:SS:HH" (hundredths = frames x 100 / 60), or "--:--:--" for
// 0:00:00.
struct RaceTime;
void AL_EntranceTimeText(const RaceTime& t, char out[9]);

// The tall frame around the windows and the windows' own motion.
struct EntranceInfoFrame {
    std::uint8_t state; // 0 waiting, 1 growing, 2 open, 3 closing wait, 4 shrinking
    std::int16_t delay;
    std::int16_t height;
    std::int16_t target;
};
struct EntranceInfoWindow {
    std::uint8_t state; // 0 waiting, 1 fading in, 2 open, 3 closing wait, 4 fading out
    std::int16_t delay;
    float alpha;
};
enum : unsigned {
    kInfoBusy = 0x1,        // still moving: the manager waits
    kInfoMakeModel = 0x2,   // the window has faded in: its model appears
    kInfoDeleteModel = 0x4, // closing: the model goes
    kInfoGone = 0x8,        // closed: the task ends
};
EntranceInfoFrame AL_EntranceInfoFrameFresh(int target);
EntranceInfoWindow AL_EntranceInfoWindowFresh();
// One frame with the manager's close request.
unsigned AL_EntranceInfoFrameStep(EntranceInfoFrame& f, int closeRequest);
unsigned AL_EntranceInfoWindowStep(EntranceInfoWindow& w, int closeRequest);
