// Provisional bodies the playable characters call, standing in until their
// owners (effects, goal table, pose cameras) are built.
#include "src/characters.h"
#include "graphics/math/qz_matrix.h"
#include "src/player.h"
#include "src/task.h"

// --- Effects and the speed family's later parts (the speed character task calls them) ---
#include "src/figure/vexon/vexon.h"

// No effects are drawn yet.
void MetalvJetFlame(int, int, float) {}
// The speed characters' effects draw nothing yet.
Task* VexonJumpEffect(int, int) { return nullptr; }
void VexonSpinChargeEffect(int) {}
void VexonHomingEffect(int) {}
void VexonSpinTrailEffect(int) {}
void VexonBallTrailEffect(int) {}
void VexonIronAuraEffect(int) {}
void VexonIronAuraDraw(void*) {}
void CreateLightChargeSparkle(int) {}
void VexonChargeSparks(int) {}

// --- The walkers' weapon drawing ---
#include "src/figure/zwalker/zwa_lockon.h"

// The markers, homing lasers and blasts draw nothing yet.
void WalkerLockMarkerDisplay(Task*) {}
void WalkerHomingLaserDisplay(Task*) {}
void WalkerLaserBlastDisplay(Task*) {}

// --- The walkers' effect tasks ---
#include "src/figure/zwalker/zwa_eff.h"

// No shot, smoke, jet, trail or spark is made yet.
void WalkerBulletCreate(Task*, const qzVector*, const qzVector*) {}
void WalkerBazookaCreate(Task*, const qzVector*, const qzVector*) {}
void WalkerMuzzleSmokeA(int, const qzVector*, const qzVector*) {}
void WalkerMuzzleSmokeB(int, const qzVector*, const qzVector*) {}
void WalkerPuffRise(int, const qzVector*, const qzVector*) {}
void WalkerPuffPair(int, const qzVector*, const qzVector*) {}
void WalkerGroundDust(int, const SurfaceProbeRecord*, const qzVector*) {}
void WalkerJetCreate(int, int, const qzVector*, const qzVector*, float) {}
void WalkerSightLineCreate(Task*, const qzVector*, const qzVector*) {}
void WalkerTrailCreate(const qzVector*, const qzVector*, int) {}
void WalkerSparkPieceCreate(int, const qzVector*, const qzVector*) {}
// No special shot flies yet: there is no special task to hang shots on.
Task* WalkerSpecialTaskCreate(Task*, TaskFunc) { return nullptr; }
void WalkerHomingSwarmCreate(const qzVector*, Task*, int, const qzVector*) {}
void WalkerMissileVolleyCreate(Task*, int) {}
void WalkerLaserExec(Task* task) { TaskSetDeleted(task); }
void WalkerLaserInit(Task*, int) {}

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

