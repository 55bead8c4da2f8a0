// What the shop, the principal's room and the health room share: their own
// message files' texts queued into a window (a text from a file is never a
// printf format: the room fills its one placeholder itself), the message
// window of a room, and the option menus (a panel, buttons and labels that
// follow one cursor byte) with their input.
#pragma once
#include "src/core/task.h"
#include "src/petworld/stg_kinder/kinder_alloc.h"
#include "src/petworld/stg_kinder/kinder_window.h"

#include <cstdint>
#include <string>

struct AL_MsgFile;
struct AL_MsgWin;
struct Task;

// A room's work on its task's first run: made, linked both ways (its first
// member is the task) and the slots set; null (nothing set) without memory.
template <typename W> W* AL_KinderRoomWork(Task* task, TaskFunc release, TaskFunc display, TaskFunc screen) {
    if (auto* w = static_cast<W*>(task->work4)) return w;
    W* w = KinderNew<W>();
    if (!w) return nullptr;
    w->task = task;
    task->work4 = w;
    task->destructor = release;
    task->display = display;
    task->displayAfterSorted = screen;
    return w;
}
// A room's stage: its land from the data library, the camera at (x, y, z)
// looking ahead, player 1 suspended and the pad given back to the menus (the
// master took it for its fade). The end releases camera 0's top level and
// the land.
void AL_KinderRoomStage(const char* land, float x, float y, float z);
void AL_KinderRoomStageEnd();

// A room's land started with its point lights (a missing land starts
// nothing); the land's lit mode it found is kept. The end deletes the land
// and puts that lit mode back, so the corridor after the room is not drawn
// lit.
void AL_KinderLitLandStart(const char* land);
void AL_KinderLitLandEnd();

// Sounds of the rooms' menus.
inline constexpr int kKinderSeCursor = 0x8000;
inline constexpr int kKinderSeConfirm = 0x1007;
inline constexpr int kKinderSeCancel = 0x100A;

// The text with each "%d" replaced by the next number (bounded; any other
// conversion stays as it is written).
std::string AL_KinderFormatNumbers(const char* text, const int* numbers, int count);
// The text with its "%s" replaced by the name.
std::string AL_KinderFormatName(const char* text, const char* name);
// Whether message n of the file is there and not empty.
bool AL_KinderMsgHas(const AL_MsgFile* file, int n);
// Queues a text (message n of a file) into the window; false when there is
// none or the queue is full.
bool AL_KinderWinPutText(AL_MsgWin* win, const std::string& text);
bool AL_KinderWinPut(AL_MsgWin* win, const AL_MsgFile* file, int n);
// A room's message window: initialised, placed and shown.
void AL_KinderWinOpen(AL_MsgWin* win, float x, float y, float width, float height, float depth);
// Empties the window (what it shows and what it has queued), in place.
void AL_KinderWinReset(AL_MsgWin* win);
// The black band behind a room's message window (y 368 to 438).
void AL_KinderWinBand();

// A text laid out at scale size / 24 with a wrap width of width / scale,
// drawn in an RGBA colour and freed: flag 1 centres it on x, 2 puts its right
// edge at x, 4 centres it on y, 8 puts its bottom at y. `squeeze` (when above
// 0) narrows a text at least that wide to that width.
inline constexpr int kKinderTextCentreX = 1;
inline constexpr int kKinderTextRight = 2;
inline constexpr int kKinderTextCentreY = 4;
inline constexpr int kKinderTextBottom = 8;
void AL_KinderTextAt(const char* text, float x, float y, float width, float size, int flags,
                     std::uint32_t rgba, float depth, float squeeze = 0.0f);

// An option menu's look: the panel (none when its width is 0), the buttons
// one under the other `step` apart, the labels centred on the buttons.
struct KinderMenuLayout {
    KinderWindowRect panel;
    std::uint32_t decorationColour;
    float buttonX, buttonY, buttonWidth, buttonHeight, buttonDepth, step;
    std::uint32_t buttonColour, highlight;
    float labelX, labelY, labelDepth, labelWidth;
};
inline constexpr int kKinderMenuMax = 5;
struct KinderMenuTasks {
    Task* panel = nullptr;
    Task* buttons[kKinderMenuMax] = {};
    Task* labels[kKinderMenuMax] = {};
    int count = 0;
};
// The panel, `count` buttons and labels (texts, null for none) following
// `cursor`; `grey` (a bit a label) greys those labels.
void AL_KinderMenuCreate(Task* parent, const KinderMenuLayout& layout, const char* const* texts, int count,
                         const std::int8_t* cursor, std::uint32_t grey, KinderMenuTasks* out);
// The labels alone (a list that scrolls makes them again).
void AL_KinderMenuLabels(Task* parent, const KinderMenuLayout& layout, const char* const* texts, int count,
                         const std::int8_t* cursor, KinderMenuTasks* out);
void AL_KinderMenuDeleteLabels(KinderMenuTasks* menu);
// Every task of the menu ends at its next run.
void AL_KinderMenuDelete(KinderMenuTasks* menu);

// One frame of an option menu's cursor on player 1's input: a negative
// cursor becomes 0; up and down move it within 0 to count - 1 (with the
// cursor sound); confirm answers; a cancel (`cancel` bits) on the last entry
// answers and elsewhere moves the cursor to it.
enum KinderMenuResult { kKinderMenuNone, kKinderMenuMoved, kKinderMenuAnswered };
KinderMenuResult AL_KinderMenuInput(std::int8_t* cursor, int count, std::uint32_t cancel);

// Player 1's pressed and held words, and the menu press word.
std::uint32_t AL_KinderPressed();
std::uint32_t AL_KinderHeld();
std::uint32_t AL_KinderMenuPress();
