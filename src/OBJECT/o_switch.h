// The stage switches: one state byte per switch number, bit 0 on.
#pragma once
#include <cstdint>

inline constexpr int kSwitchCount = 16;
extern std::uint8_t SwitchStates[kSwitchCount];
