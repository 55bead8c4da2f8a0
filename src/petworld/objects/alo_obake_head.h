// Hats and masks lying in the gardens: a garden item that rolls, floats, is
// carried and handed to a creature, which puts it on. Kinds 1 to 15 are the
// made hats, 16 + c the upper shell of an egg of colour kind c (0 to 68).
#pragma once
#include "src/petworld/kit/al_hat_catalog.h"

struct Task;
struct qzVector;
struct qzObject;
struct ItemSaveEntry;

// The states of a lying hat.
enum : int {
    kHatAppear = 0,
    kHatRest = 1,
    kHatRoll = 2,
    kHatHeld = 3,
    kHatWithCreature = 4,
};

Task* ALO_CreateObakeHead(int kind, const qzVector* position, int facing, const qzVector* velocity,
                          ItemSaveEntry* entry);
void AL_ObakeHeadExec(Task* task);
void AL_ObakeHeadDisplay(Task* task);
