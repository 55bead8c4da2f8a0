// Hooks of the common objects that a stage's set-up installs and that the
// characters call: each is null while no stage has installed it, and every
// caller tests it first.
#pragma once
#include "src/figure/brawlkin/dig_hooks.h"
#include <cstdint>

struct qzVector;

// SkullObjectHook (what a dig brings up): src/figure/brawlkin/dig_hooks.h.

// Per-player event words that a carried messenger reads: 1 after a spring
// launched the player, 2 after it cleared the stage at the goal ring, 3 after
// it passed a checkpoint.
extern int PlayerEventCue[2];

// The water surface height at a point of the stages whose water moves (null
// elsewhere); -1000000 or less where there is none.
extern float (*WaterHeightHook)(const qzVector* point);

// Set by the loads of the dark stages: lit parts of objects (lamp heads,
// buttons, handles) draw without fog.
extern std::uint8_t StageGlowFlag;
