// The memory card on files: two slots, each save one file of 0x6000 bytes
// (title, icon area, record); writes at once or from a task that waits 61
// frames; the card status byte that menus, message boxes and the HUD watch;
// and the "Saving..." indicator.
#pragma once
#include "src/core/game_state.h"

#include <cstdint>

struct Task;

inline constexpr int kCardFileSize = 0x6000;
inline constexpr int kCardImageSize = 0x6020;
inline constexpr int kCardTitleSize = 64;
inline constexpr int kCardIconSize = 10240;
inline constexpr int kCardRecordOffset = 10304;

inline constexpr std::uint8_t kCardWriteFailed = 255;
inline constexpr std::uint8_t kCardReadFailed = 254;

// A slot: present, the operation (0 idle, 1 written, 2 read in progress,
// 4 waiting write queued), two progress words, the file image of an
// immediate write or a read.
struct CardSlot {
    std::int32_t present;
    std::int32_t operation;
    std::int32_t progress1;
    std::int32_t progress2;
    std::uint8_t* buffer;
};
extern CardSlot CardSlots[2];

// The card-warning kind (2 to 28; 0 none) that the card warnings show,
// written by the stage game machine.
extern std::uint8_t CardWarningKind;
// The slot the card layer is working on, and the slot a failed operation
// left for the warning to name (-1 none).
extern std::uint8_t CardCurrentSlot;
extern std::int32_t CardPendingSlot;
// A flag of the card layer that the emblem screen's load sets to 1 and the
// ending keeps at 0 while its roll runs, setting it back to 1 as it frees;
// nothing in the game reads it back.
extern std::uint8_t CardFlag;

// The first waiting write still queued; null when none.
extern Task* CardWriteTask;
// The "Saving..." indicator task; null when none.
extern Task* CardIndicatorTask;
extern std::uint8_t CardIndicatorShowing;
extern double CardIndicatorStart;
void CardIndicatorExec(Task* task);
void CardIndicatorDestroy(Task* task);
void CardIndicatorStep(Task* task);
void CardIndicatorDraw();
// Only while the indicator task exists: the status, and the indicator redrawn.
void CardIndicatorShow(int status);

// 0 queued or written, -1 failed. Each waiting write keeps its own image.
int CardWriteWaiting(int slot, const char* name, const std::uint8_t* record);
int CardWriteNow(int slot, const char* name, const std::uint8_t* record);
// 0 read, -1 no file or the read failed, kCardReadDamaged for a file that is
// not a whole save (too short or too long).
inline constexpr int kCardReadDamaged = -2;
int CardRead(int slot, const char* name, std::uint8_t* destination);
// Every waiting write done now, in the order they were asked for (exit).
void CardWriteFlush();
void WriteTaskWithWaiting(Task* task);
void CardCloseOperationExec(Task* task);

// What a slot reports: an error and a pending operation (both 0 when the slot
// is fine), two progress words and whether a card is present.
struct CardSlotStatus {
    std::int32_t error;
    std::int32_t pending;
    std::int32_t progress1;
    std::int32_t progress2;
    std::int32_t present;
};
// 0, or -1 for a slot that does not exist.
int CardSlotStatusGet(CardSlotStatus* out, int slot);
// The result of a reset that went through (the card keeps no open state).
inline constexpr int kCardSlotResetDone = -1;
int CardSlotReset(int slot);
void CardSlotClose(int slot);
void CardSystemClose();
// 1 when either presence word was not yet 1; both become 1.
int CardStatusResetAll();
// Asks the card for an operation (1 write, 2 read): the indicator shows it,
// as CardIndicatorShow does; without the indicator task nothing changes.
void CardRequest(int kind);
// 1 when the pet world's save file exists.
int AL_SaveFileExists(int slot);
