// What the pet world's frame asks of the creature side (its movement with
// collision, the round shadows, the water managers), under the creature's
// own names. Bodies live with the creature; until it is built, in
// src/provisional/pet_world.cpp.
#pragma once

struct Task;

// Moves a pet object (the pet camera too) by its move work against the land.
void AL_MoveWithCollision(Task* task);
// The round-shadow task of a stage; null when it is not made.
Task* AL_CreateShadowTex();
// A water manager over the named objects, drawn with the named texture list.
void AL_CreateWaterManager(const char* const* objects, int count, const char* texlist);
