// Provisional bodies of the playable characters, standing in until the
// character families are built: each loader makes a bare player (a level-1
// task with entity data and the work's head) in the player's slot.
#include "src/characters.h"
#include "graphics/math/qz_matrix.h"
#include "src/player.h"
#include "src/task.h"

namespace {

PlayerWork g_works[2];

void BareCharacterExec(Task*) {}

void BareCharacterDestroy(Task* task) {
    for (int n = 0; n < 2; ++n) {
        if (PlayerTasks[n] != task) continue;
        PlayerTasks[n] = nullptr;
        PlayerEntities[n] = nullptr;
        PlayerWorks[n] = nullptr;
    }
}

void BareCharacterLoad(int player, int character, const char* name) {
    if (player < 0 || player > 1) return;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, BareCharacterExec, name);
    if (!task) return;
    task->destructor = BareCharacterDestroy;
    PlayerWork& work = g_works[player];
    work = {};
    work.playerIndex = static_cast<std::uint8_t>(player);
    work.characterId = static_cast<std::uint8_t>(character);
    work.physicsKind = static_cast<std::uint8_t>(character);
    task->entity->mode = 1;  // a player entity
    task->entity->index = static_cast<std::uint8_t>(player);
    PlayerTasks[player] = task;
    PlayerEntities[player] = task->entity;
    PlayerWorks[player] = &work;
}

} // namespace

void KitsoLoad(int player) { BareCharacterLoad(player, 2, "Kitso"); }

// --- Effects and the speed family's later parts (the speed character task calls them) ---
#include "src/figure/vexon/vexon.h"

// No effects are drawn yet.
void CreateObjectMizuiki(int) {}
void LoadVexonEffectTextures() {}
void LoadUmbrixEffectTextures() {}
void LoadYuzEffectTextures() {}
void LoadMetalvEffectTextures() {}
void MetalvJetFlame(int, int, float) {}
// The speed characters' effects draw nothing yet.
Task* VexonJumpEffect(int, int) { return nullptr; }
void VexonSpinChargeEffect(int) {}
void VexonHomingEffect(int) {}
void VexonSpinTrailEffect(int) {}
void VexonBallTrailEffect(int) {}
void VexonIronAuraEffect(int) {}
void VexonIronAuraDraw(void*) {}
void CreateLineExecute(int, int, const qzVector*) {}
void CreateWaveExecute(int) {}
void CreateLightChargeSparkle(int) {}
void CreateSpeedUpAura(int) {}
void CreateTimeStopEffect(int) {}
void CreateWindCutterEffect(int, int) {}
void CreateWindCutterBurst(int) {}
void CreateHeartStorm(int, int, float) {}
void CreateFlashEffect(int) {}
void VexonChargeSparks(int) {}

// --- Muzzle flashes ---

// No flash is drawn yet.
void CreateGunfire(const qzVector*, const qzVector*) {}
void CreateGunfireSmall(const qzVector*, const qzVector*) {}
void CreateGunfireBurst(const qzVector*) {}

// --- Item auras, hit stars and powder ---

namespace {
// An aura draws nothing yet: an inert task that ends on its first run.
Task* InertAura(int player, TaskFunc destructor) {
    Task* task = TaskCreate(2, TaskDelete, "Aura");
    if (!task) return nullptr;
    task->spare1.i = player;
    task->destructor = destructor;
    return task;
}
void MutekiEnd(Task* task) {
    const int n = task->spare1.i;
    if (n >= 0 && n < 8 && PlayerWorks[n]) PlayerWorks[n]->powerUpFlags &= static_cast<std::uint16_t>(~kPowerInvincible);
}
} // namespace

Task* CreateNBarrier(int player) { return InertAura(player, nullptr); }
Task* CreateTBarrier(int player) { return InertAura(player, nullptr); }
// Invincibility lasts as long as its aura, which ends at once for now.
Task* CreateMuteki(int player) { return InertAura(player, MutekiEnd); }
void CreateCrashStar(int) {}
void CreateConfuStar(int) {}
void CreateEarthflameEffect(int) {}
// No black wave is drawn yet: there is no task to fill.
Task* CreateBlackWaveGenerator() { return nullptr; }
void CreateClawSparkEffect(const qzVector*, int) {}
void CreatePowderExecute(int, const qzVector*, int, const qzVector*) {}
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

