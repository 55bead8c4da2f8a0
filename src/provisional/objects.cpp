// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.
// --- Pet key ---
#include "src/score.h"

// No stage places a pet key yet.
std::uint8_t PetKeyFound;

// --- Treasure-hunt stand groups ---
#include "src/OBJECT/o_gwkdai.h"

// No stand group is placed yet: none has been played.
int GwkDaiGroupState(int) { return 0; }
int GwkDaiGroupPosition(int) { return 0; }

// --- Hooks of the item boxes and the screen flash ---
#include "src/OBJECT/object_hooks.h"

// No stage installs them yet.
void (*ItemIconHook)(int, int);
void (*BombExplosionHook)(const qzVector*);
void (*FlashStartHook)(float, float, float, float, int, float);

// --- Stage hooks ---
#include "src/figure/brawlkin/brawlkin.h"

// No stage installs a ground-effect spawner yet.
void (*DirtEffectHook)(const qzVector* position, const qzVector* velocity, float scale);
