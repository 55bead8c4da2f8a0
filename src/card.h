// The memory card on files: the card status byte that menus, message boxes and
// the HUD watch, the waiting write and the slot queries of the card messages.
#pragma once
#include <cstdint>

struct Task;

// 0 idle or done, 1 writing, 2 reading; 255 write failed, 254 read failed,
// 253 a third failure (read as a signed byte, the failures are negative).
extern std::uint8_t CardStatus;
// The first waiting write still queued; null when none.
extern Task* CardWriteTask;
// The "Saving..." indicator task; null when none.
extern Task* CardIndicatorTask;
void CardIndicatorExec(Task* task);
void CardIndicatorDestroy(Task* task);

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
