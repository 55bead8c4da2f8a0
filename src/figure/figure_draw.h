// Drawing pieces the character families share: model slots and motions by
// row, the model transform, and the shadow pass into the character's texture.
#pragma once
#include "src/player/player.h"

#include <cstdint>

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

// Not drawn in this view: in split screen a character that is not the
// view's own player and that the view-cone test puts outside the view; and
// every character but the one whose pose holds the game.
bool FigureHidden(const EntityData* entity, const PlayerWork* work);
// The light of a character's display by the stage's light mode: a player
// light, or the side's default slot in the views that do without one.
void FigureChooseLight(int player);
// The renderer state a display changes and puts back.
struct FigureRenderSave {
    std::uint32_t controlFlags;
    std::uint32_t materialAttr;
};
// Saves the renderer state and chooses the light; with `lighting` the
// material loses bit 0x200 and, unless the player's light slot is 1 or 5,
// the nearest-lights bits 0x2400 are set.
FigureRenderSave FigureRenderBegin(int player, bool lighting);
// Puts the saved state back (the nearest-lights bits with it) and the
// default light.
void FigureRenderEnd(const FigureRenderSave& saved);
// Action 54 with an attachment record: an event poses the character.
bool FigureEventPosed(const EntityData* entity, const PlayerWork* work);
// The event's pose: the attached parts hidden, the skeleton of motion row 0
// posed at the motion frame, then the event's attachments.
void FigureDrawEventPose(const PlayerWork* work);
