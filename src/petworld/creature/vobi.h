// What the pet world core calls of the creature itself: its creation from a
// record, its genes, its behaviour queue and its likes.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct VobiRecord;

// A creature task from a record (null: a fresh creature); copyRecord nonzero
// gives it a private copy, zero makes it live in the caller's record. An egg
// record is handed to the egg creator. Null when nothing was created.
Task* CreateVobi(VobiRecord* record, int copyRecord, const void* appearance, const qzVector* position,
                 int facing);
// Draws a random gene record (164 bytes).
void AL_InitGenes(std::uint8_t* genes);
// Starts a behaviour on the creature; argument -1 as the garden passes it.
void AL_SetBehavior(Task* task, int argument);
// The creature likes player 1 by n more (its relation entry).
void AL_RelationAddLike(Task* task, int n);
