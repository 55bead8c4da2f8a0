// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.
#include "src/minimal.h"

// --- Small animals ---

// No small-animal kinds are loaded yet.
void MinimalLoadStage() {}
void MinimalRelease() {}

// --- Pet key ---
#include "src/score.h"

// No stage places a pet key yet.
std::uint8_t PetKeyFound;

// --- The ring scatter of the common objects ---
#include "src/player.h"

// No ring objects fly yet: the rings are simply lost.
void PlayerRingScatter(int player) {
    if (player >= 0 && player < 2) RingsAdd(player, -PlayerRings[player]);
}

// --- Hooks of the item boxes, the skull object and the screen flash ---
#include "src/OBJECT/object_hooks.h"

// No stage installs them yet.
void (*ItemIconHook)(int, int);
void (*BombExplosionHook)(const qzVector*);
void (*SkullObjectHook)(const qzVector*, float);
void (*FlashStartHook)(float, float, float, float, int, float);
