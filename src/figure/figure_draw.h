// Drawing pieces the character families share: model slots and motions by
// row, the model transform, and the shadow pass into the character's texture.
#pragma once
#include "src/player.h"

struct qzObject;
struct qzMotion;
struct qzTexList;

// The object of a player model slot; null outside the table or when empty.
qzObject* FigureSlot(int slot);
// The motion of a player motion id; null outside the table or when not loaded.
const qzMotion* FigureMotionById(int id);
// The motion a row of the work's motion table plays; null when not loaded.
const qzMotion* FigureMotionOfRow(const PlayerWork* work, int row);
// The entity's position, rotation z, x, then y as 0x8000 - yaw, and scale.
void FigureModelTransform(const EntityData* entity);
// The shadow pass: the 128-pixel shadow texture begun around the entity, the
// body drawn by `draw` unless `skipBody`, then the shadow light added.
void FigureShadowPass(PlayerWork* work, const EntityData* entity, qzTexList* texList, bool skipBody,
                      void (*draw)(const EntityData*, void*), void* context);
