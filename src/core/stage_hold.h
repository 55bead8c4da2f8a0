// The stage's hold byte: set while the stage holds its objects still (the
// title card each frame it runs, the one-player count-down at its limit).
// Kept here so that the particle core, below the HUD that sets it, can read it.
#pragma once
#include <cstdint>

extern std::uint8_t StageHold;
