// The villain on foot: one character on its own task type, "Gorvak".
#pragma once
#include "src/player/player.h"

#include <array>
#include <cstdint>

struct CollisionShape;
struct qzTexList;
struct qzObject;

struct GorvakWork {
    PlayerWork head;
    std::uint16_t ballFrames;  // exec frames with entity flag 0x100
    std::int16_t stunCounter;
    qzTexList* texList;
    void* modelArchive;
    void* motionArchive;
};

inline constexpr int kGorvakMotionRows = 170;
extern const std::array<PlayerMotionEntry, kGorvakMotionRows> GorvakMotionTable;
extern const CollisionShape GorvakShapes[5];

void Gorvak(Task* task);
void GorvakDestroy(Task* task);

// --- The action machine, movement and shapes ---

// Once a frame outside actions 55 and 57: damage, the context actions and the
// current action's checks.
void GorvakActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The per-action movement, chosen by the action byte.
void GorvakActionMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Action 58: the player moved straight by the stick, for objects that take
// the villain over.
void GorvakFreeMove(EntityData* entity, PlayerWork* work);
void GorvakSetShapeCentres(EntityData* entity, PlayerWork* work);
void GorvakSetAttackShapes(EntityData* entity, PlayerWork* work);

// --- Commands, jump, context actions and the carrying steps ---

// Take the pending command; 1 when the action changed. The carrying form
// drops the object first where a command ends the carry.
int GorvakCheckCommand(EntityData* entity, PlayerWork* work);
int GorvakCheckCommandCarrying(EntityData* entity, PlayerWork* work);
int GorvakCheckJump(EntityData* entity, PlayerWork* work);
// Starts the selected context action on an action-button press; 1 when one started.
int GorvakDoContextAction(EntityData* entity, PlayerWork* work);
// Action 60, the shot.
void GorvakStartShot(EntityData* entity, PlayerWork* work);
void GorvakLiftStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void GorvakObjectActionStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// Non-zero when the throw (or put-down) happened this frame.
int GorvakThrowStep(EntityData* entity, PlayerWork* work);
int GorvakPullStep(EntityData* entity, PlayerWork* work);

// --- Drawing ---

void GorvakDisplay(Task* task);
void GorvakDrawShadowTexture(Task* task);
// Records the hands (node points 0, 1), arms (2, 3) and head (4) in world
// space, with their up axes, as the body is drawn.
void GorvakNodeCallback(const qzObject* node);
// Hangs a carried object of interaction 0x200 between the hands: in front of
// the shooting hand on the throw and pull rows (49 to 52, 73).
void GorvakHoldObjectPosition(PlayerWork* work);
