// The player slots and histories, and the history queries over them.
#include "src/core/player_slots.h"

// Holds the slot tables and history rings, and reads or overwrites ring entries counted back from
// the newest one. Both queries return 0 for an index outside 0 to 7 or a slot without an entity.
Task* PlayerTasks[8];
EntityData* PlayerEntities[8];
PlayerMoveWork* PlayerMoveWorks[8];
PlayerWork* PlayerWorks[8];

PlayerPositionRing* PlayerPositionHistory;
PlayerRotationRing* PlayerRotationHistory;
std::uint8_t PlayerHistoryIndex[8];

namespace {

bool IsPlayerIndex(int n) { return n >= 0 && n < 8; }

} // namespace

int PlayerGetHistory(int n, int k, qzVector* position, qzAngle3* rotation) {
    if (!IsPlayerIndex(n) || !PlayerEntities[n]) return 0;
    // The cast wraps the index around the 256-entry ring: newest 2 with k 5 gives entry 253.
    const std::uint8_t at = static_cast<std::uint8_t>(PlayerHistoryIndex[n] - k);
    if (position && PlayerPositionHistory) *position = PlayerPositionHistory[n][at];
    if (rotation && PlayerRotationHistory) *rotation = PlayerRotationHistory[n][at];
    return 1;
}

int PlayerSetHistory(int n, const qzVector* position, int k) {
    if (!IsPlayerIndex(n) || !PlayerEntities[n]) return 0;
    const std::uint8_t at = static_cast<std::uint8_t>(PlayerHistoryIndex[n] - k);
    // A null ring or position skips the write, yet the result is still 1.
    if (position && PlayerPositionHistory) PlayerPositionHistory[n][at] = *position;
    return 1;
}
