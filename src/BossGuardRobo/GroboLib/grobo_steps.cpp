// The small steps the three guard robots' state handlers are written in.
#include "src/BossGuardRobo/GroboLib/grobo_steps.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"
#include "src/BossGuardRobo/grobo_shared.h"
#include "src/BossGuardRobo/grobo_work.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/player/stage_hooks.h"
#include "src/world/move.h"

#include <algorithm>
#include <cmath>

namespace grobo_step {

using platform::crt::Rand01;

// Gives the state handlers short steps that all start from the boss task: its boss work is in
// work4, its movement in work2, and the sub-state and timer are in the entity. Many steps add a
// little to an acceleration, angle or counter, so they are meant to be called once a frame. Those
// that take time, such as TimerDown, ClimbToTen and PitchDip, return true when they are done,
// which is the handler's cue to move on.
BossWork* Boss(Task* t) { return static_cast<BossWork*>(t->work4); }
MoveWork* Move(Task* t) { return static_cast<MoveWork*>(t->work2); }
GroboBossWork& G(Task* t) { return *GroboBossWorkOf(t); }
EntityData& E(Task* t) { return *t->entity; }

void Sub(Task* t, int sub) { t->entity->command = static_cast<std::uint8_t>(sub); }
int SubOf(Task* t) { return t->entity->command; }
// Stops at 0 instead of wrapping, so it goes on returning true. A timer of 3 is up on the third
// call, and one of 0 at once.
bool TimerDown(Task* t) {
    std::uint16_t& c = t->entity->counter;
    if (c > 0) --c;
    return c == 0;
}

bool MotionEnded(Task* t) { return MotionCtrlIsEnd(Boss(t)->motion) != 0; }
// The row is checked too, so the end of an earlier motion does not count as the end of this one.
bool EntryEnded(Task* t, int row) { return Boss(t)->motion->index == row && MotionEnded(t); }
void Motion(Task* t, int row) { MotionCtrlSet(Boss(t)->motion, row); }

const EntityData* Player() { return PlayerEntities[0]; }
qzVector PlayerPos() { return Player() ? Player()->pos : qzVector{0.0f, 0.0f, 0.0f}; }

void Hover(Task* t) { Move(t)->acceleration.y += 0.05f; }
void Thrust(Task* t, float thrust, float friction) {
    MoveWork* m = Move(t);
    const std::int32_t yaw = E(t).rot.y;
    // Yaw 0 pushes along +Z. The friction wears down only the velocity already there, not the
    // thrust added here.
    m->acceleration.x += qzSinAng(yaw) * thrust;
    m->acceleration.z += qzCosAng(yaw) * thrust;
    m->velocity.x *= friction;
    m->velocity.z *= friction;
}
void Phases(Task* t, std::int32_t a, std::int32_t b, std::int32_t c) {
    std::int32_t* p = G(t).sway.phase;
    p[0] += a;
    p[1] += b;
    p[2] += c;
}
void Phases(Task* t) { Phases(t, 0x210, 0x250, 0x300); }
void PhasesToRest(Task* t, int step) {
    for (std::int32_t& p : G(t).sway.phase) AngleTurnToward(&p, 0, step);
}
void Turn(std::int32_t* angle, int target, int step) { AngleTurnToward(angle, target, step); }
bool At(std::int32_t angle, int target) { return AngleDiff(angle, target) == 0; }

void Target(Task* t, float x, float z) {
    Move(t)->targetPoint.x = x;
    Move(t)->targetPoint.z = z;
}

// Looks at X alone: at x = 30 a velocity of -1 counts as toward the middle. An x of exactly 0 is
// treated like the negative side.
bool TowardMiddle(Task* t) {
    const float x = E(t).pos.x, vx = Move(t)->velocity.x;
    return x > 0.0f ? vx < 0.0f : vx > 0.0f;
}

void Damp(MoveWork* m) {
    // The cut-off makes the speed reach a true 0: 0.016 goes to 0.008, 0.004, then 0.
    for (float* v : {&m->velocity.x, &m->velocity.z}) *v = std::fabs(*v) < 0.005f ? 0.0f : *v * 0.5f;
}

bool ClimbToTen(Task* t) {
    EntityData& e = E(t);
    MoveWork* m = Move(t);
    // The clamp limits the pull far from the goal: at height 20 the error of 10 counts as 3 and
    // takes 0.06 off the acceleration, while at height 9 it adds 0.02.
    const float err = std::clamp(e.pos.y - 10.0f, -3.0f, 3.0f);
    m->velocity.y *= 0.8f;
    m->acceleration.y -= err * 0.02f;
    if (std::fabs(err) >= 0.05f || std::fabs(m->velocity.y) >= 0.05f) return false;
    e.pos.y = 10.0f;
    m->velocity.y = 0.0f;
    m->acceleration.y = 0.0f;
    return true;
}

// The second-half flag must be clear and the pitch target set before the first call. The flag is
// still set when this returns true, so it has to be cleared before another dip.
bool PitchDip(Task* t, int step) {
    EntityData& e = E(t);
    GroboBossWork& g = G(t);
    const bool there = AngleTurnToward(&e.rot.x, g.pitchTarget, step) != 0;
    if (!there) return false;
    if (!(e.flags & kGroboSecondHalf)) {
        g.pitchTarget = 0;
        e.flags |= kGroboSecondHalf;
        return false;
    }
    return true;
}

void CameraPointAt(Task* t, float height) {
    const qzVector& p = E(t).pos;
    Boss(t)->point = {p.x, p.y + height, p.z};
}

void SetCloseFlag(int on) {
    if (CameraBossLevel* level = CameraBossRecordTable[0]) level->record.nearFlag = on;
}

void Ring(const qzVector& at, std::uint8_t count, float radius, float scale, qzVector velocity) {
    const GroboDustRingDesc ring = {count, radius, scale, velocity};
    GroboDustRing(&ring, &at);
}

void TakeOffDust(Task* t) {
    float& counter = G(t).counter;
    if (counter <= 0.0f) return;
    // The steps begin when the counter is set above 0. From 1, rings appear when it reads 5 and
    // 10, and on reaching 15 it goes back to 0.
    if (static_cast<int>(counter) % 5 == 0) {
        Ring(E(t).pos, 8, 5.0f, 10.0f, {0.2f, 0.05f, 0.2f});
        Ring(E(t).pos, 4, 5.0f, 10.0f, {0.2f, 0.05f, 0.2f});
    }
    counter += 1.0f;
    if (counter >= 15.0f) counter = 0.0f;
}

namespace {
const qzVector kSmallOffsets[3] = {{-15.0f, 10.0f, -10.0f}, {15.0f, 10.0f, -10.0f}, {0.0f, 5.0f, 10.0f}};
const qzVector kLargeOffsets[5] = {
    {-15.0f, 30.0f, -10.0f}, {15.0f, 30.0f, -10.0f}, {0.0f, 10.0f, 10.0f}, {-10.0f, 5.0f, 5.0f}, {10.0f, 5.0f, 5.0f}};
} // namespace

void SmallDust(Task* t, const qzVector& body) {
    // The count must match the length of the offset table passed with it.
    const GroboDustChainDesc d = {3, E(t).rot, body};
    GroboDustChain(&d, kSmallOffsets);
}
void LargeDust(Task* t) {
    const GroboDustChainDesc d = {5, E(t).rot, E(t).pos};
    GroboDustChain(&d, kLargeOffsets);
}

void Bomb(const qzVector& at, const qzVector& velocity) { EffSpawnBomb(&at, &velocity, 5.0f); }
qzVector Plus(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

void SoundLoud(int id, const void* owner, int volume) {
    SePlay(id, owner, 0, 0);
    // Comes after SePlay because it looks the sound up by owner and id.
    SeSetVolumeOwned(owner, id, volume);
}
// Serves only as a distinct key for the sound calls; the moved address is not one to read through.
const void* Owner(Task* t, int n) { return reinterpret_cast<const char*>(t) + n; }

void Footsteps(Task* t) {
    const MotionCtrl* mc = Boss(t)->motion;
    if (mc->index != 7) return;
    const float f = mc->current.frame;
    // The window is one motion frame wide, so a motion advancing one frame per call sounds each
    // step once. The second step has its own owner, which keeps the two sounds apart.
    if (f >= 14.0f && f < 15.0f) SePlayTimed(8, t, 1, 0, 40);
    if (f >= 29.0f && f < 30.0f) SePlayTimed(8, Owner(t, 1), 1, 0, 40);
}

void DefeatNoise(Task* t, bool vibrate) {
    if (StageFrameCounter % 35 != 0) return;
    SePlay(1, nullptr, 0, 0);
    // Random values from 0 to 1 give a pitch from -1536 to 3072, a volume from 60 to 120 and a pan
    // from -32 to 32.
    SeSetPitchOwned(nullptr, 1, static_cast<int>(Rand01() * 4608.0f - 1536.0f));
    SeSetVolumeOwned(nullptr, 1, static_cast<int>(60.0f + Rand01() * 60.0f));
    SeSetPanOwned(nullptr, 1, static_cast<int>(Rand01() * 64.0f - 32.0f));
    if (vibrate) VibrationStart(0, 1, 25, 1);
    (void)t;
}

void Cleared() {
    if (StageClearHook) StageClearHook(0);
    PlayerControlEnabled[0] = 0;
}

void Delete(Task*& task) {
    if (task) TaskSetDeleted(task);
    task = nullptr;
}

void DeleteUnfiredMissiles(std::span<Task*> slots) {
    for (Task*& missile : slots) {
        // Missiles already flying are left to finish by themselves, but their slots are cleared
        // too, so the boss can no longer reach them.
        if (missile && missile->entity && missile->entity->action == kGroboMissileWaiting) TaskSetDeleted(missile);
        missile = nullptr;
    }
}

void BothTurretsRest(Task* t) {
    for (GroboGun* gun : G(t).turret)
        if (gun) GroboGunRest(gun);
}

} // namespace grobo_step
