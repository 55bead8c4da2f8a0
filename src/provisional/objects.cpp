// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.

// --- Hooks of the common objects ---
#include "src/object/object_hooks.h"

// No stage with moving water is built yet.
float (*WaterHeightHook)(const qzVector*);

