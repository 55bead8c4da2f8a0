// Small routines the pet world's objects share: collision-shape switches, angle blending and turning, the hit query by
// shape attribute and the loader of a garden's placement files.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstddef>
#include <cstdint>

struct Task;
struct CollisionShape;

// Collision shape 1's contact byte gets (or loses) its three refusal bits;
// the shape is returned. The task must have entity data and collision info
// with a second shape; otherwise nothing changes and null is returned.
CollisionShape* AL_FlagSecondColliShape(Task* task);
CollisionShape* AL_UnflagSecondColliShape(Task* task);
// The object can be carried again (entity flags 0x240) and shapes 0 and 2 are
// on; the reset clears the flags and switches both shapes off.
void AL_SetColliFlags(Task* task);
void AL_ResetColliFlags(Task* task);

// Blends three angles the short way round: t 0 gives `from`, 1 gives `to`.
void AL_LerpAngles(const std::int32_t from[3], const std::int32_t to[3], std::int32_t out[3], float t);
void AL_LerpAnglesU16(const std::uint16_t from[3], const std::uint16_t to[3], std::int32_t out[3], float t);
// The angles that look along v: out[1] (about Y) = atan2(x, z), out[0]
// (about X) = -atan2(y, z') with z' the length across the ground.
void AL_VecToAngles(const qzVector* v, std::int32_t out[2]);
// The Y angle of the direction from b toward a.
std::int32_t AL_YawTo(const Task* a, const Task* b);
// Moves the task's position d along its facing.
void AL_StepForward(Task* task, float d);

// The other task of a hit on the task's shape s by a shape whose attribute
// equals key; null when there is none (or no collision info).
Task* AL_FindHitTask(Task* task, int shape, int key);

// The stem of a placement file name: the name up to its first '.', into a
// buffer of `size` bytes. False (and an empty stem) when it does not fit.
bool AL_GardenSetStem(const char* name, char* stem, std::size_t size);
// AL_LoadGardenSetFile (declared with the activities the core calls) loads
// "<stem>_s.bin" and "<stem>_u.bin" joined, with room for at least 512
// entries; null when the name does not fit or the files cannot be read.

struct qzObject;
// Blends two object trees of one layout into a third (t 0 gives a, 1 gives
// b): node positions and angles (linearly, truncated), and the positions and
// colour bytes of each model's vertices that carry a colour. The trees are
// walked together, child first, then the siblings; a branch that one of the
// trees lacks, and a model whose vertex layout differs from the others', are
// left as they are.
void AL_BlendObjectTree(const qzObject* a, const qzObject* b, qzObject* out, float t);
