// Provisional bodies the playable characters call, standing in until their
// owners (effects, goal table, pose cameras) are built.
#include "src/characters.h"
#include "graphics/math/qz_matrix.h"
#include "src/player.h"
#include "src/task.h"

// --- Effects and the speed family's later parts (the speed character task calls them) ---
#include "src/figure/vexon/vexon.h"

// The speed characters' effects without a known owner yet, the streak, the
// spiral and the spin aura draw nothing yet.
void VexonHomingEffect(int) {}
void VexonBallTrailEffect(int) {}
void VexonIronAuraDraw(void*) {}
void CreateLightChargeSparkle(int) {}

// --- Item auras, hit stars and powder ---

void CreateEarthflameEffect(int) {}
void CreateClawSparkEffect(const qzVector*, int) {}
// The effect point is the player's position until node points are posed.
void PlayerGetEffectPoint(int player, qzVector* out) {
    *out = (player >= 0 && player < 8 && PlayerEntities[player]) ? PlayerEntities[player]->pos : qzVector{0, 0, 0};
}

// There is no goal table yet: no stage has a goal point.
int RaceGoalPointGet(int, qzVector* out) {
    *out = {0.0f, 0.0f, 0.0f};
    return -1;
}

// The characters' pose camera motions are not loaded yet: no character has one.
const qzMotion* CameraPoseMotionGet(int, int) { return nullptr; }

