// "ObjectGorvakJump": at the end of the second rail the villain's walker is
// thrown along a ballistic arc to a fixed landing point; the task moves the
// player itself each frame, turned along the flight, and hands control back
// on landing with the speed the arc had.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/space/cw_objects.h"

namespace {

// Carries player 0 through the air from a start point to the fixed landing point. GorvakJumpStart
// creates the task with the start in its entity's position and the landing in its scale; on its
// first run ObjectGorvakJump plans the arc and posts command 9, then GorvakJumpFlight sets the
// player's position and angles each frame. The entity's action tells the phase: 2 while in flight,
// 0 once landed, which the destructor reads to decide whether control still has to be handed back.
constexpr const char* kSource = "o_cw_gorvakjump";
constexpr int kAllocLine = 105;
constexpr std::int32_t kCreatedFrozen = 0x2;

GorvakJumpWork* WorkOf(Task* task) { return static_cast<GorvakJumpWork*>(task->work2); }
float Gravity() { return PlayerWorks[0] ? PlayerWorks[0]->physics.weight : 0.0f; }

void PostDirect(int command) {
    EntityData* pe = PlayerEntities[0];
    if (!pe || !PlayerWorks[0]) return;
    pe->flags |= kEntityCommandPending;
    pe->command = static_cast<std::uint8_t>(command);
    PlayerWorks[0]->commandParam = 0;
}

} // namespace

// The apex lies 20 plus 0.3 of the level distance above the higher end, and each half of the
// flight lasts sqrt(2h / g). From the origin to z = 100 with g = 1 the apex is 50, both halves
// take 10 and the velocity is (0, 10, 5).
GorvakFlight GorvakJumpPlan(const qzVector& s, const qzVector& e, float g) {
    GorvakFlight f{};
    const float dx = e.x - s.x, dz = e.z - s.z;
    const float l = std::sqrt(dx * dx + dz * dz);
    f.apex = 0.3f * l + 20.0f + std::max(s.y, e.y);
    if (g > 0.0f) {
        f.t1 = std::sqrt(std::max(std::fabs(f.apex - s.y) * 2.0f / g, 0.0f));
        f.t2 = std::sqrt(std::max(std::fabs(f.apex - e.y) * 2.0f / g, 0.0f));
    }
    f.total = f.t1 + f.t2;
    // Without gravity there is no arc: the player lands at once.
    f.velocity = f.total > 0.0f ? qzVector{dx / f.total, f.t1 * g, dz / f.total} : qzVector{0.0f, 0.0f, 0.0f};
    return f;
}

Task* GorvakJumpStart(const qzVector* start) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, ObjectGorvakJump, "ObjectGorvakJump");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    EntityData* e = task->entity;
    e->pos = *start;
    e->scale = kGorvakJumpLanding;
    e->counter = 0;
    e->rot.y = static_cast<std::int32_t>(
        std::atan2(kGorvakJumpLanding.x - start->x, kGorvakJumpLanding.z - start->z) * 10430.378f);
    // A jump created during a time stop may run through that stop; GorvakJumpFlight clears the bit
    // once time moves again, and later stops then freeze it.
    task->spare1.i = TimeStopMask ? kCreatedFrozen : 0;
    return task;
}

void ObjectGorvakJump(Task* task) {
    if (StageOver) return;
    auto* w = static_cast<GorvakJumpWork*>(MemCallocTagged(1, sizeof(GorvakJumpWork), kSource, kAllocLine));
    if (!w) return;
    task->work2 = w;
    task->exec = GorvakJumpFlight;
    task->destructor = GorvakJumpDestruct;
    EntityData* e = task->entity;
    const GorvakFlight f = GorvakJumpPlan(e->pos, e->scale, Gravity());
    w->velocity = f.velocity;
    w->yaw = static_cast<std::int32_t>(std::atan2(e->scale.x - e->pos.x, e->scale.z - e->pos.z) * 10430.378f);
    w->rise = static_cast<std::int32_t>(f.t1);
    w->fall = static_cast<std::int32_t>(f.t2);
    w->total = static_cast<std::int32_t>(f.total);
    w->player = e->counter;
    e->action = 2;
    PostDirect(9);
}

void GorvakJumpFlight(Task* task) {
    EntityData* e = task->entity;
    GorvakJumpWork* w = WorkOf(task);
    if (StageOver || e->action == 0 || (PlayerWorks[0] && (PlayerWorks[0]->powerUpFlags & kPowerMissed))) {
        TaskDelete(task);
        return;
    }
    if (task->spare1.i & kCreatedFrozen) {
        if (!TimeStopMask) task->spare1.i &= ~kCreatedFrozen;
    } else if (TimeStopMask) {
        return;
    }
    const float g = Gravity();
    const auto t = static_cast<float>(w->t);
    // The total is cut to whole frames, so with 20 the player is moved for t = 0 to 20 and let go
    // at 21.
    if (w->t > w->total) {
        PlayerSetCommand(0, 15, 0);
        const qzVector v = {w->velocity.x, w->velocity.y - g * t, w->velocity.z};
        PlayerSetVelocity(0, &v);
        if (PlayerWorks[0]) PlayerWorks[0]->noControlTimer = 2;
        // Zero makes the next run delete the task and keeps the destructor from giving command 15
        // a second time.
        e->action = 0;
        return;
    }
    const qzVector p = {e->pos.x + w->velocity.x * t, e->pos.y + w->velocity.y * t - g * t * t * 0.5f,
                        e->pos.z + w->velocity.z * t};
    const float u = w->velocity.y - g * t;
    if (qzMtxPush()) {
        qzMtxIdentityTop();
        qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
        if (w->yaw + 0x4000) qzMtxRotYOrTop(nullptr, w->yaw + 0x4000);
        const float h = std::sqrt(w->velocity.x * w->velocity.x + w->velocity.z * w->velocity.z);
        // Halving the vertical speed makes the tilt shallower than the true flight angle.
        const auto pitch = static_cast<std::int32_t>(std::atan2(-u / 2.0f, h) * 10430.378f);
        if (pitch) qzMtxRotZOrTop(nullptr, pitch);
        qzAngle3 a{};
        MatrixGetAngles(&a);
        qzMtxPop();
        if (EntityData* pe = PlayerEntities[0]) pe->rot = {a.x, 0x8000 - a.y, a.z};
    }
    PlayerSetPosition(0, p.x, p.y, p.z);
    ++w->t;
}

void GorvakJumpDestruct(Task* task) {
    // Still 2 means the flight was cut short, so the player is released here.
    if (task->entity && task->entity->action == 2) PlayerSetCommand(0, 15, 0);
    if (task->work2) MemFreeTagged(task->work2, kSource, kAllocLine);
    task->work2 = nullptr;
}
