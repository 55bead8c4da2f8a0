// Power-ups handed out by item boxes, balloons and the two-player specials.
//
// A speed-up that saved the three physics values in its own task and wrote
// them back when it ended would, when two overlap, leave them doubled for
// good (the second saves the doubled values and restores them last), and
// mixing the two kinds could leave a quarter of them. So each player keeps
// one base copy while any speed-up runs, and the values are always the base
// times the factors of the speed-ups still active.
#include "src/player/pl_powerup.h"

#include "port/sound/adx.h"
#include "src/core/adx_task.h"
#include "src/core/task.h"
#include "src/player/character_hooks.h"
#include "src/player/player.h"

namespace {

constexpr int kSpeedUpFrames = 600;

struct SpeedUpState {
    const PlayerWork* work; // the character the base belongs to
    int active[2];          // item and two-player speed-ups running
    float base[3];          // physics values 15, 4 and 26 before the first
};
SpeedUpState g_speedUps[8];

constexpr float kFactors[2][3] = {{2.0f, 2.0f, 2.0f}, {4.0f, 2.5f, 2.5f}};

float* ValueOf(PlayerWork* work, int i) {
    switch (i) {
    case 0: return &work->physics.runAccel;
    case 1: return &work->physics.dragFreeSpeed;
    default: return &work->physics.groundFriction;
    }
}

void ApplySpeedUps(PlayerWork* work, const SpeedUpState& s) {
    for (int i = 0; i < 3; ++i) {
        float v = s.base[i];
        for (int kind = 0; kind < 2; ++kind)
            for (int k = 0; k < s.active[kind]; ++k) v *= kFactors[kind][i];
        *ValueOf(work, i) = v;
    }
}

bool ValidIndex(int n) { return n >= 0 && n < 8; }

int PlayerIndexOf(Task* task) { return static_cast<TaskWork4*>(task->work4)->w[0].i; }

void SpeedUpRestore(Task* task) {
    if (task->work4) PlayerSpeedUpEnd(PlayerIndexOf(task), kSpeedUpItem);
}

// Voice lines by physics kind: speed-up and invincibility, then the barriers.
int VoiceLine(int kind, bool barrier) {
    switch (kind) {
    case 0: return barrier ? 1553 : 1555;
    case 1: return barrier ? 1550 : 1552;
    case 2: case 6: return barrier ? 1665 : 1667;
    case 3: case 7: return barrier ? 1664 : 1666;
    case 4: return barrier ? 1278 : 1288;
    case 5: return barrier ? 1279 : 1289;
    case 8: return 2677;
    case 13: return 2693;
    case 14: return 2704;
    default: return -1;
    }
}

void PlayVoice(const PlayerWork* work, bool barrier) {
    const int line = VoiceLine(work->physicsKind, barrier);
    if (line >= 0) VoicePlay(2, line);
}

void GiveBarrier(int n, std::uint16_t bit, std::uint16_t other, Task* (*createAura)(int)) {
    if (!createAura) return;
    if (!ValidIndex(n) || !PlayerWorks[n]) return;
    PlayerWork* work = PlayerWorks[n];
    if (work->powerUpFlags & bit) return;
    if (!createAura(n)) return;
    work->powerUpFlags = static_cast<std::uint16_t>((work->powerUpFlags | bit) & ~other);
    PlayVoice(work, true);
}

} // namespace

void PlayerSpeedUpBegin(int n, int kind) {
    if (!ValidIndex(n) || !PlayerWorks[n] || kind < 0 || kind > 1) return;
    PlayerWork* work = PlayerWorks[n];
    SpeedUpState& s = g_speedUps[n];
    if (s.work != work || (s.active[0] == 0 && s.active[1] == 0)) {
        s = {work, {0, 0}, {}};
        for (int i = 0; i < 3; ++i) s.base[i] = *ValueOf(work, i);
    }
    ++s.active[kind];
    ApplySpeedUps(work, s);
}

void PlayerSpeedUpEnd(int n, int kind) {
    if (!ValidIndex(n) || kind < 0 || kind > 1) return;
    SpeedUpState& s = g_speedUps[n];
    PlayerWork* work = PlayerWorks[n];
    if (!work || s.work != work) {
        // The character the base was taken from is gone: nothing to restore.
        s = {};
        return;
    }
    if (s.active[kind] > 0) --s.active[kind];
    ApplySpeedUps(work, s);
    if (s.active[0] == 0 && s.active[1] == 0) s = {};
}

void CreatePlayerSpeedUp(int n) {
    if (!ValidIndex(n) || (n > 0 && !PlayerTasks[n])) n = 0;
    Task* task = TaskCreate(2, PlayerSpeedUp, "PlayerSpeedUp");
    if (!task) return;
    auto* work = static_cast<TaskWork4*>(TaskAllocWork4());
    if (!work) {
        TaskDelete(task);
        return;
    }
    work->w[0].i = n;
    task->work4 = work;
}

void PlayerSpeedUp(Task* task) {
    const int n = PlayerIndexOf(task);
    PlayerWork* work = PlayerWorks[n];
    if (!work) {
        TaskDelete(task);
        return;
    }
    PlayerSpeedUpBegin(n, kSpeedUpItem);
    JinglePlay("speedup.adx");
    PlayVoice(work, false);
    task->exec = Vexon2PSpeedUpMan;
    task->destructor = SpeedUpRestore;
}

void Vexon2PSpeedUpMan(Task* task) {
    auto* w = static_cast<TaskWork4*>(task->work4);
    if (!PlayerWorks[w->w[0].i] || w->w[1].i++ >= kSpeedUpFrames) TaskDelete(task);
}

void PlayerGiveBarrier(int n) { GiveBarrier(n, kPowerBarrier, kPowerThunderBarrier, BarrierAuraHook); }
void PlayerGiveThunderBarrier(int n) { GiveBarrier(n, kPowerThunderBarrier, kPowerBarrier, ThunderBarrierAuraHook); }

void PlayerGiveInvincibility(int n) {
    if (!ValidIndex(n) || !PlayerWorks[n]) return;
    PlayerWork* work = PlayerWorks[n];
    if (work->powerUpFlags & kPowerInvincible) return;
    if (!InvincibilityAuraHook || !InvincibilityAuraHook(n)) return;
    work->powerUpFlags |= kPowerInvincible;
    JinglePlay("invncibl.adx");
    PlayVoice(work, false);
}
