// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.
// --- Pet key ---
#include "src/score.h"

// No stage places a pet key yet.
std::uint8_t PetKeyFound;

// --- Stage switches ---
#include "src/OBJECT/o_switch.h"

// No switch is placed yet: every one is off.
std::uint8_t SwitchStates[kSwitchCount];

// --- Hooks of the item boxes, the skull object and the screen flash ---
#include "src/OBJECT/object_hooks.h"

// No stage installs them yet.
void (*ItemIconHook)(int, int);
void (*BombExplosionHook)(const qzVector*);
void (*SkullObjectHook)(const qzVector*, float);
void (*FlashStartHook)(float, float, float, float, int, float);

// --- Stage hooks ---
#include "src/figure/brawlkin/brawlkin.h"

// No stage installs a ground-effect spawner yet.
void (*DirtEffectHook)(const qzVector* position, const qzVector* velocity, float scale);
