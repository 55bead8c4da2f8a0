// The playable characters as the stage set-up sees them: one loader per
// character id, creating the character's task (level 1) for a player.
#pragma once
#include "src/player/character_hooks.h"
#include "src/player/pl_points.h"
#include "src/player/pose_camera.h"
#include "src/world/race_goal.h"

#include <cstdint>

void VexonLoad(int player);
void UmbrixLoad(int player);
void KitsoLoad(int player);
void GorvakLoad(int player);
void BrawlkinLoad(int player);
void SorlaLoad(int player);
void KitsoWalkerLoad(int player);
void GorvakWalkerLoad(int player);

// The three slots of the running hunt (EmeraldHuntPiece:
// src/player/character_hooks.h); null without a hunt record.
const EmeraldHuntPiece* EmeraldHuntPieces();

// --- Services of the playable characters that the character tasks call ---

// The player's water-spray task.
void CreateObjectMizuiki(int player);
// Once per stage: each speed character's effect texture list and its holder task.
void LoadVexonEffectTextures();
void LoadUmbrixEffectTextures();
void LoadYuzEffectTextures();
void LoadMetalvEffectTextures();
// The robot double's jet flame particles.
void MetalvJetFlame(int player, int flag, float strength);
// The light-speed charge's sparks around player n.
void VexonChargeSparks(int player);
struct qzVector;
struct Task;
// The item auras of a player: the barrier, the thunder barrier and
// invincibility (whose aura clears the invincible bit when it ends). Null
// when the aura task cannot be made.
Task* CreateNBarrier(int player);
Task* CreateTBarrier(int player);
Task* CreateMuteki(int player);
// Hit stars and a powder burst at a player.
void CreateCrashStar(int player);
// The sparks of an iron-breaking claw at a point of player n's body.
void CreateClawSparkEffect(const qzVector* point, int player);
void CreatePowderExecute(int count, const qzVector* position, int player, const qzVector* velocity);
// The treasure hunters' effects: five flames around the target, and the dizzy
// stars circling over a player's head.
void CreateEarthflameEffect(int player);
void CreateConfuStar(int player);
// The bat's black wave: the task "EffectBlackWaveGenerator", whose fourth work
// the caller fills; null when it cannot be made.
struct BlackWaveWork {
    std::uint8_t user;
    std::uint8_t target;
    std::int16_t kind;
    float position[3];
};
Task* CreateBlackWaveGenerator();
// PlayerGetEffectPoint (the point effects start from): src/player/pl_points.h.
// RaceGoalPointGet (the current stage's goal point): src/world/race_goal.h.

// CameraPoseMotionGet (the pose cameras): src/player/pose_camera.h.


// The speed characters' effects (each a task of its own at the player).
// The jump effect returns its task or null (variant 0 jump, 1 bounce).
Task* VexonJumpEffect(int player, int variant);
void VexonSpinChargeEffect(int player);
void VexonHomingEffect(int player);
void VexonSpinTrailEffect(int player);
void VexonBallTrailEffect(int player);
void VexonIronAuraEffect(int player);
// Draws the iron-breaking aura of a speed character's work (third pass).
void VexonIronAuraDraw(void* work);
void CreateLineExecute(int player, int count, const qzVector* position);
void CreateWaveExecute(int player);
void CreateLightChargeSparkle(int player);
void CreateSpeedUpAura(int player);
void CreateTimeStopEffect(int player);
void CreateWindCutterEffect(int user, int target);
void CreateWindCutterBurst(int user);
void CreateHeartStorm(int user, int target, float strength);
void CreateFlashEffect(int player);
