// The ring total counter of the pet world's shops and outing menu: a
// seven-digit counter task ("FTaskExec") whose digits roll toward the total,
// and AL_SetRingTotal, the one way the pet world changes the game's ring
// total.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

constexpr int kRingDigits = 7;
constexpr int kRingTotalMax = 9999999;
constexpr std::int8_t kRingBlank = -1;

struct RingCounter {
    float x, y; // left and lower edge; y grows upward
    std::int32_t state;
    std::int32_t target;
    std::int32_t shown;
    std::int8_t targetDigits[kRingDigits];
    std::int8_t shownDigits[kRingDigits];
    std::int8_t rollingDigits[kRingDigits];
    std::uint8_t phase;
    std::int8_t phaseStep;
};
extern RingCounter AL_RingCounter;
extern Task* AL_RingCounterTask;
// The list the counter draws with ("AL_TEX_COMMON": the frame, the digits).
extern qzTexList* AL_RingCounterTexList;

// Digit rows: index 0 the ones, blank leading positions.
void AL_RingSplit(std::int32_t value, std::int8_t digits[kRingDigits]);
std::int32_t AL_RingJoin(const std::int8_t digits[kRingDigits]);

void AL_CreateRingCounter(float x, float y);
void AL_DeleteRingCounter();
void AL_SetRingTotal(std::int32_t total);
void AL_RingCounterExec(Task* task);
void AL_RingCounterDisplay(Task* task);
