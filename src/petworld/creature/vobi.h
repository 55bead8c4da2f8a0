// The creature task "VOBI": its creation from a record, its frame, drawing and
// end, its movement step and its motion rows; and what it calls of the
// creature's other parts (face, head icon, shape tree, drawing, shadows,
// course movement, body parts, the egg).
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

// The record's first 1,244 bytes are the creature.
inline constexpr int kVobiRecordBytes = 1244;

// --- What the creature calls of its other parts ---
// Shows emotion `emotion` on the head icon for `frames` frames.
void AL_IconSetEmotion(Task* task, int emotion, int frames);
void AL_IconInit(Task* task);
void AL_UpdateIcon(Task* task);
void AL_IconPhysics(Task* task);
void AL_IconClearRequest(Task* task);
void AL_DrawVobiIcon(Task* task);
void AL_FaceInit(Task* task);
void AL_FaceUpdate(Task* task);
void AL_FaceRestoreEye(Task* task);
void AL_FaceRestoreMouth(Task* task);
// Builds the shape tree; 0 when an allocation failed.
int AL_CreateRootObject(Task* task);
void AL_FreeRootObject(Task* task);
void AL_ShapeUpdate(Task* task);
// The model's two blend floats back to 0.
void AL_ShapeResetBlend(Task* task);
// Where the creature's round shadow falls: between its body point and its
// head-top point, at the body point's height.
void AL_ShadowPoint(Task* task, qzVector* point);
void AL_StopPartMotions(Task* task);
void AL_ApplyBodyParts(Task* task);
void AL_DrawVobi(Task* task);
void AL_CourseMove(Task* task);
// The egg of a record of type 1; null when none is made.
Task* AL_CreateEgg(Task* parent, VobiRecord* record, int copyRecord, const qzVector* position, int facing);

// Moves a pet object (the pet camera too) by its move work against the land.
void AL_MoveWithCollision(Task* task);
// The round-shadow task of a stage; null when it is not made.
Task* AL_CreateShadowTex();
// Adds a round shadow of `size` under `point` to this frame's list.
void AL_AddShadow(const qzVector* point, float size);
// A water manager over the named objects, drawn with the named texture list.
void AL_CreateWaterManager(const char* const* objects, int count, const char* texlist);
