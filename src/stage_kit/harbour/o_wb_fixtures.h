// Stage 12's fixtures: the buffer block "STOPPER" that players stand on with
// its blinking lamp, the solid panel "WALL" and the lamps "LIGHT" and
// "LIGHTW" whose glow pulses.
#pragma once
#include <cstdint>

struct Task;

// The stopper's lamp: grey for frames 0..20 of every 48, white after.
std::uint32_t WbStopperLampColour(std::uint32_t frame);
// The lamps' glow at pulse angle `angle` (16-bit units): dark grey at 0,
// white at a quarter turn, |sin| between.
std::uint32_t WbLampGlowColour(std::uint16_t angle);
inline constexpr std::uint16_t kWbLampPulseStep = 512;

void StopperDisplay(Task* task);
void WbLampPulseExec(Task* task);
void LampDisplay(Task* task);
void LampWDisplay(Task* task);
