// The dark zones' flags per player, which the villain's quarters' hide zones
// write and the torch lights of the tomb stages read (a torch does not light
// a player in the dark).
#pragma once
#include <cstdint>

// Per player: touched a dark zone this frame, and the latch the manager made
// of it at the start of the frame.
extern std::int32_t HideDarkThisFrame[2];
extern std::int32_t HideDarkLatch[2];
