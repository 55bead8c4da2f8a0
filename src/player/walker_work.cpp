// The walkers' health as a reset gives it: by stage, player and armour.
#include "src/player/walker_work.h"

#include "src/core/game_state.h"

float WalkerFullHealth(const WalkerWork* work) {
    const PlayerWork& head = work->head;
    if (StageNumber == 29 && head.playerIndex == 1) return 12.0f;
    if (StageNumber == 20 && head.playerIndex == 1) return 10.0f;
    if (head.characterId == 7) return (head.upgradeBits & 0x800000u) ? 12.0f : 10.0f;
    if (head.characterId == 6) return 10.0f;
    return -1.0f;
}

void WalkerResetHealth(WalkerWork* work) {
    const float full = WalkerFullHealth(work);
    if (full > 0.0f) work->head.walkerHealth = full;
}
