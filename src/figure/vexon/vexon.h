// The speed characters: the lead hero, the rival hero and their two-player
// alternates (the pink sprinter and the robot double) on one task type,
// "VexonTheSprinter".
#pragma once
#include "src/player/player.h"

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
// The body shape's attack and defence levels for the frame's action (the
// ball strikes at level 1 and takes only stronger blows), and the spin
// sphere switched on in the two spin attacks.
void VexonSetBodyLevels(EntityData* entity, const PlayerWork* work);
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

// The moves, specials, object steps and rides the action machine calls:
// src/figure/vexon/vexon_move.h.
