// The dig hooks: null until a stage installs them.
#include "src/figure/brawlkin/dig_hooks.h"

// Null until a stage installs ObjectSkullObjHook.
void (*SkullObjectHook)(const qzVector*, float);
ExplosionEntry* (*ItemBombHook)(const qzVector* position);
void (*ItemPanelHook)(int player, int kind);
