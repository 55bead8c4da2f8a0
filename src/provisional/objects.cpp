// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.
#include "src/minimal.h"

// --- Small animals ---

// No small-animal kinds are loaded yet.
void MinimalLoadStage() {}
void MinimalRelease() {}

// --- Pet key ---
#include "src/score.h"

// No stage places a pet key yet.
std::uint8_t PetKeyFound;

// --- The ring scatter of the common objects ---
#include "src/player.h"

// No ring objects fly yet: the rings are simply lost.
void PlayerRingScatter(int player) {
    if (player >= 0 && player < 2) RingsAdd(player, -PlayerRings[player]);
}

// --- Stage hooks ---
#include "src/figure/brawlkin/brawlkin.h"

// No stage installs a ground-effect spawner yet.
void (*DirtEffectHook)(const qzVector* position, const qzVector* velocity, float scale);
