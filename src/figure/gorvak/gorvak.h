// The villain on foot: one character on its own task type, "Gorvak".
#pragma once
#include "src/player.h"

#include <array>
#include <cstdint>

struct CollisionShape;
struct qzTexList;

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

// --- The villain's later parts: action machine, movement, shapes, drawing ---

void GorvakActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The per-action movement, chosen by the action byte.
void GorvakActionMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void GorvakSetShapeCentres(EntityData* entity, PlayerWork* work);
void GorvakSetAttackShapes(EntityData* entity, PlayerWork* work);
void GorvakDisplay(Task* task);
void GorvakDrawShadowTexture(Task* task);
// The free move of action 58 (a pad button back to the start, the stick moving freely).
void GorvakFreeMoveStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
