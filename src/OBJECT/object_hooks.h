// Hooks of the common objects that a stage's set-up installs and that the
// characters call: each is null while no stage has installed it, and every
// caller tests it first.
#pragma once
#include <cstdint>

struct qzVector;

// Shows the item-box icon of a kind on the player's HUD strip.
extern void (*ItemIconHook)(int player, int kind);
// The item box's explosion at a point.
extern void (*BombExplosionHook)(const qzVector* position);
// The skull object a dig can bring up.
extern void (*SkullObjectHook)(const qzVector* position, float size);
// A screen flash at a point: size, colour byte and duration.
extern void (*FlashStartHook)(float x, float y, float z, float size, int colour, float duration);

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
