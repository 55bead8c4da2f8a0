// The highway's lamp "RLIGHT" and fan "FUN".
#pragma once
#include <cstdint>

struct Task;

// The lamps' glow phase and the fan's blade advance by this a frame.
inline constexpr std::uint16_t kRhSpinStep = 384;
// Advances an animation count by one step, unless the game is frozen.
void RhAnimationStep(std::uint16_t* count);
// The lamp's glow: white at the top of the pulse, faint at the bottom.
std::uint32_t RhLampGlowColour(std::uint16_t phase);

void RhRlightExec(Task* task);
void RhRlightDisplay(Task* task);
void RhRlightGlow(Task* task);
void RhFunExec(Task* task);
void RhFunDisplay(Task* task);
