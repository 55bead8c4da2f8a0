// The creature's pose while it is drawn: the motion cursor loaded from its
// main motion player (one motion, or the two of a blend and their ratio) and
// each shape node's transform taken from it in walk order.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct MotionCtrl;
struct qzAngle3;
struct qzObject;
struct Task;

// The shape nodes' angle interpolator over a motion's angle keys: the key
// pair as the angle-key callback finds it, each angle (its signed 16-bit
// value) taken the short way in degrees and truncated (AL_LerpAngles).
void AL_ShapeAngleKeys(const void* keys, std::uint32_t count, float frame, qzAngle3* out);
// Loads the cursor from the creature's main motion player: its current
// motion at its frame and, while it blends, the next one at its frame with
// the blend as the ratio. Returns the player (null without a creature work;
// the cursor is then empty and every node keeps its rest transform).
const MotionCtrl* AL_SetShapeMotion(Task* task);
// The node's transform under its parent from the cursor, which moves on to
// the next node: the translation (the node's place plus the keyed position,
// or its place without keys), the rotation (keyed angles, or its own) about
// Z, then Y, then X, and its scale unless node flag 4 keeps it at one. With
// two motions each is mixed by the ratio (the angles the short way round).
void AL_ShapeNodeMatrix(const qzObject* node, qzMatrix* local);
// The same applied to the top of the matrix stack.
void AL_ShapeNodeTransform(const qzObject* node);
