// The speed characters: the lead hero, the rival hero and their two-player
// alternates (the pink sprinter and the robot double) on one task type,
// "VexonTheSprinter".
#pragma once
#include "src/player.h"

#include <array>
#include <cstdint>

struct CollisionShape;
struct ModelDeformer;
struct qzTexList;

// The speed family's work: the common head, then the family's fields.
struct VexonWork {
    PlayerWork head;
    std::uint8_t effectHistory;  // bit k: the ball trail started k frames ago
    std::uint8_t queuedAttack;
    std::uint8_t homingChain;
    std::uint8_t trickRank;
    std::uint16_t ballFrames;
    std::uint16_t lightDashTimer;
    std::int16_t homingState;
    std::int16_t moveCounter;
    std::int16_t spinCounter;    // from 2 on the character is shrunk
    std::int16_t boostInputCounter;
    std::int16_t jetCounter;     // the robot double's jet strength, 0 to 8
    std::int16_t lightDashCount;
    std::uint32_t slowPhase;
    std::uint32_t fastPhase;
    qzVector deformerPosition;
    qzVector lightDashPoint;
    ModelDeformer* deformer;
    qzTexList* texList;
    void* modelArchive;
    void* motionArchive;
};

// Row counts of the four motion tables.
inline constexpr int kVexonMotionRows = 203;
inline constexpr int kUmbrixMotionRows = 249;
extern const std::array<PlayerMotionEntry, kVexonMotionRows> VexonMotionTable;
extern const std::array<PlayerMotionEntry, kUmbrixMotionRows> UmbrixMotionTable;
extern const std::array<PlayerMotionEntry, kUmbrixMotionRows> YuzMotionTable;
extern const std::array<PlayerMotionEntry, kUmbrixMotionRows> MetalvMotionTable;

// The two shapes every speed character copies (body, spin sphere).
extern const CollisionShape VexonShapes[2];

// The loaders of the two alternates (reached through VexonLoad and UmbrixLoad).
void YuzLoad(int player);
void MetalvLoad(int player);

// The task's slots.
void VexonTheSprinter(Task* task);
void VexonDestroy(Task* task);

// --- The family's later parts: action machine, movement and drawing ---

void VexonActionControl(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// The per-action movement, chosen by the action byte.
void VexonActionMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
void VexonDisplay(Task* task);
void VexonDisplayEffects(Task* task);
void UmbrixDisplayEffects(Task* task);
void VexonDrawShadowTexture(Task* task);
// The two-player position bar.
void PosBar2PCreate(int player);
// Drops a carried object that no longer allows carrying.
void PlayerCarriedObjectCheck(EntityData* entity, PlayerWork* work);

// --- Moves, specials, object steps and rides the action machine calls ---

struct CollisionProximityEntry;
// The homing attack's start; the homing state stays above 0 without a target.
void VexonStartHoming(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, VexonWork* vw);
// The homing target task, or null.
Task* VexonFindHomingTarget(EntityData* entity, PlayerWork* work);
// The nearest light-dash target within `range`, or null.
const CollisionProximityEntry* VexonFindLightDashTarget(EntityData* entity, PlayerWork* work, float range);
// 1 when a bounce started.
int VexonBounceCheck(PlayerWork* work, EntityData* entity, VexonWork* vw);
int VexonBounceCheck2(PlayerWork* work, EntityData* entity, VexonWork* vw);
// The object steps of lifting, object actions, throwing and pulling.
int VexonLiftStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
int VexonObjectActionStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
int VexonThrowStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
int VexonPullStep(EntityData* entity, PlayerMoveWork* move, PlayerWork* work);
// 1 when the trick jump off a rail's end started.
int VexonRailTrickJump(EntityData* entity, PlayerWork* work, VexonWork* vw);
// The board actions' command handler: 1 when a pending command was consumed.
int VexonBoardCommandStep(EntityData* entity, PlayerWork* work, PlayerMoveWork* move);
// The light-speed charge task.
void VexonStartLightSpinCharge(EntityData* entity, PlayerWork* work);
// The two-player specials of levels 1-3 (the flash is the pink sprinter's
// level 3, the time stop the others').
void VexonStartSpeedUp(PlayerWork* work, EntityData* entity);
void VexonStartWindCutter(PlayerWork* work);
void VexonStartTimeStop(PlayerWork* work);
void YuzStartFlash(PlayerWork* work);
