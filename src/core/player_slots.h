// The eight player slots through which every other subsystem reaches the
// players, and the players' position and rotation histories. The player layer
// (src/player/player.h, which holds the records the slots point to) fills
// them; they live here because collision, the land and the placement read them.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EntityData;
struct PlayerMoveWork;
struct PlayerWork;

// --- Slots ---

// Indexed by player index (0 = player 1, 1 = player 2, 2-7 for characters
// that events create); null while no character holds the slot.
extern Task* PlayerTasks[8];
extern EntityData* PlayerEntities[8];
extern PlayerMoveWork* PlayerMoveWorks[8];
extern PlayerWork* PlayerWorks[8];

// --- Histories ---

inline constexpr int kPlayerHistoryLength = 256;
using PlayerPositionRing = qzVector[kPlayerHistoryLength];
using PlayerRotationRing = qzAngle3[kPlayerHistoryLength];
// 8 players x 256 entries each; null outside a stage.
extern PlayerPositionRing* PlayerPositionHistory;
extern PlayerRotationRing* PlayerRotationHistory;
// The newest entry of each player's rings; the entry n below it is n frames old.
extern std::uint8_t PlayerHistoryIndex[8];

// Player n's position (and rotation) k frames back in its history: 0 for an
// empty slot, else 1. Null outputs are skipped.
int PlayerGetHistory(int n, int k, qzVector* position, qzAngle3* rotation);
// Overwrites the position-history entry k frames back: 0 for an empty slot, else 1.
int PlayerSetHistory(int n, const qzVector* position, int k);
