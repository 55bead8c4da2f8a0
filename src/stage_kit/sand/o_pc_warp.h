// Stage 28's warp "WARP": an invisible zone that, touched by either player,
// carries player 1 to the placement's destination behind a fade.
#pragma once

struct Task;

inline constexpr int kPcWarpSound = 0x000B;
inline constexpr float kPcWarpSoundRange = 120.0f;

void PcWarpExec(Task* task);
