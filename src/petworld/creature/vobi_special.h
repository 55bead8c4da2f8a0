// A creature of body kind 3: a special model of its own from the pet world's
// special-model table, played by the creature's second motion player.
#pragma once
#include "graphics/motion/motion_ctrl.h"

struct qzObject;
struct Task;

// One entry of the data library's "AL_SpecialModelTable": the model's object
// tree and its four motions. The table ends at an entry without a model.
struct AlSpecialModel {
    Ptr32<const qzObject> model;
    Ptr32<const qzMotion> motion[4];
};
static_assert(sizeof(AlSpecialModel) == 20);

inline constexpr int kSpecialRows = 4;

// The table's entry at `index`, or null when the table is missing or ends
// before it (or the entry's model is missing).
const AlSpecialModel* AL_SpecialModelOf(int index);
// Fills the four rows from the fixed template with the entry's motions: row
// 0 the standing loop, row 1 the model's own loop (the one a creature starts
// in), rows 2 and 3 played once and blended back into row 1. A motion the
// entry lacks leaves its row without one. 1 when the entry exists, else 0
// and the rows emptied.
int AL_SetupSpecialMotion(MotionTableEntry* table, int index);
// The special model drawn at the creature's place and facing, posed by the
// second motion player; nothing when its entry is missing.
void AL_DrawSpecialModel(Task* task);
