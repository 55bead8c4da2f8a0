// The creature task "VOBI": its creation from a record, its frame, drawing and
// end, its movement step and its motion rows; and what it calls of the
// creature's other parts (head icon drawing, body parts, the balloon).
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstddef>
#include <cstdint>

struct Task;
struct VobiRecord;
struct MotionCtrl;
struct MotionTableEntry;
struct qzObject;

// A creature task from a record (null: a fresh creature); copyRecord nonzero
// gives it a private copy, zero makes it live in the caller's record. An egg
// record is handed to the egg creator. Null when nothing was created.
Task* CreateVobi(VobiRecord* record, int copyRecord, const void* appearance, const qzVector* position,
                 int facing);
// What an egg record handed to CreateVobi becomes: the objects' egg task
// registers the restored egg when the program starts (null: nothing is made).
extern Task* (*AL_VobiRestoreEgg)(VobiRecord* record, int copyRecord, const qzVector* position);
void VobiExecutor(Task* task);
void VobiDisplayer(Task* task);
void VobiIconDisplayer(Task* task);
void VobiDestructor(Task* task);
// The movement step of a creature: land collision, or course movement.
void AL_VobiMove(Task* task);
// Clears the creature's record and ends the task (a creature gone for good).
void AL_VobiDeleteWithRecord(Task* task);
// Draws a tree posed by a motion player, blending while it blends.
void AL_DrawMotionObject(const MotionCtrl* player, const qzObject* tree);

// How many rows of a motion table can be played, given how far the memory at
// an address may be read (0 outside the data): the table ends at its first row
// whose motion cannot be read whole, and a row that hands on to a row beyond
// the end ends it there, so no row the player reaches lies outside it.
int AL_PlayableMotionRows(const MotionTableEntry* table, std::size_t (*roomOf)(const void* address));
// The main motion player's rows: a row outside the table (or one without a
// motion) is refused with 0; played rows answer 1.
int AL_MotionRows(Task* task);
int AL_SetMotionNow(Task* task, int row);
int AL_SetMotion(Task* task, int row);
int AL_SetMotionBlend(Task* task, int row, int frames);
// The row entered at the phase the current row has reached.
int AL_SetMotionSync(Task* task, int row);

// The record's first 1,244 bytes are the creature.
inline constexpr int kVobiRecordBytes = 1244;

// --- What the creature calls of its other parts ---
// The part motions and body parts (behavior/al_body_parts.cpp): every part
// motion stopped (the behaviour reset), a prop's motion (by the skill that
// uses it) played on a part node, the record's body-part slots shown again
// with the part motions cleared (after the model is built).
void AL_StopPartMotions(Task* task);
void AL_StartPartMotion(Task* task, int node, int motion);
void AL_ApplyBodyParts(Task* task);
// The parameter balloon (behavior/al_param_balloon.cpp): opened over the
// creature, refreshed after a change of its values (it closes a little
// later), closed (a null task closes whichever is shown).
void AL_BalloonOpen(Task* task);
void AL_BalloonRefresh(Task* task);
void AL_BalloonClose(Task* task);
// The creature's task ends: every balloon of it (shown or fading) lets go of
// the creature and its record and closes.
void AL_BalloonOwnerGone(Task* task);
// The balloon of a creature picked up: opened at its held place, in the
// gardens only.
void AL_BalloonOpenHeld(Task* task);
// Starts the imitation of a small animal the creature has taken in
// (behavior/al_animal.cpp): 1 when one started.
int AL_BeginAnimalImitation(Task* task);
