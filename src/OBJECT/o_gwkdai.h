// The treasure-hunt stand groups that other objects wait for.
#pragma once
#include <cstdint>

// 1 once stand group g (0 to 7) has been played.
int GwkDaiGroupState(int g);
// Non-zero when the group's position is known.
int GwkDaiGroupPosition(int g);
// Bits 0-7: the stand groups played; bits 8 and 9: the stage's pet
// containers have released their four animals and their rare one.
extern std::uint32_t GwkDaiPlayedFlags;
