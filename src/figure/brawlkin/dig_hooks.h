// What a treasure hunter's dig brings up beyond rings: a skull, a bomb, an
// item shown on the panel. The objects that do it live above the characters,
// so the stages that have them install these hooks; each is null while no
// stage has installed it, and every caller tests it first.
#pragma once

struct qzVector;

// The skull object a dig can bring up.
extern void (*SkullObjectHook)(const qzVector* position, float size);

// Set by stages whose treasure hunters dig up bombs and items.
struct ExplosionEntry;
extern ExplosionEntry* (*ItemBombHook)(const qzVector* position);
extern void (*ItemPanelHook)(int player, int kind);
