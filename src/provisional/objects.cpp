// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.

// --- Hooks of the item boxes and the screen flash ---
#include "src/OBJECT/object_hooks.h"

// No stage installs them yet.
void (*ItemIconHook)(int, int);
void (*BombExplosionHook)(const qzVector*);
void (*FlashStartHook)(float, float, float, float, int, float);
// No stage with moving water is built yet.
float (*WaterHeightHook)(const qzVector*);
