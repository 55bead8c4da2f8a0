// The golem arena's frame: player 1's radius limit and the background of
// pillar and quicksand, drawn by each golem module with its own assets.
#pragma once
#include <cstdint>

struct Task;

// The arena's radius limit of player 1 (233.333 up at the platforms, 300 in the pit).
extern float GolemArenaRadius;
inline constexpr float kGolemArenaInner = 233.333f;
inline constexpr float kGolemArenaOuter = 300.0f;
// The per-frame hook once the arena is filled: keeps player 1 within the limit.
void GolemArenaClamp(Task* task);

// The pillar's tint alpha (0 to 255) on a frame count: up in 5 frames, down over 55.
int GolemPillarAlpha(std::uint32_t frame);

// The data-library names of a module's background.
struct GolemBgAssets {
    const char* pillar;
    const char* pillarTexlist;
    const char* sand;
    const char* sandTexlist;
    const char* sandAnim;
};
// Draws the pillar with its pulsing tint and the quicksand with its mesh
// animation, the sand with `sandFlags` set in the control flags.
void GolemBgDraw(const GolemBgAssets& assets, std::uint32_t sandFlags);
