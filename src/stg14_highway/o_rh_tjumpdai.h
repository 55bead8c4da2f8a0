// The highway's jump ramp "TJUMPDAI": the city's ramp (moving land that
// remembers player 1 having used it) with an arrow strip whose texture
// scrolls.
#pragma once
#include <cstdint>

struct Task;

// The arrow strip's texture scroll for the global frame counter.
std::int16_t RhRampArrowScroll(std::uint32_t frame);
void RhTJumpDaiDisplay(Task* task);
