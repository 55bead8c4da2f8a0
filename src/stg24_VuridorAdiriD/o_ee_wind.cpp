// The engine room's updraft volumes.
#include "src/stg24_VuridorAdiriD/o_ee_wind.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/set.h"

namespace {

// Player 1's countdown is the timer word, player 2's the index byte.
int CountdownOf(const EntityData* e, int n) { return n == 0 ? e->counter : e->index; }
// The second player's countdown is cut to a byte, so values must stay within 0 to 255.
void SetCountdown(EntityData* e, int n, int v) {
    if (n == 0) e->counter = static_cast<std::uint16_t>(v);
    else e->index = static_cast<std::uint8_t>(v);
}

void Lift(EntityData* e, int n) {
    const EntityData* p = PlayerEntities[n];
    const float rise = PlayerMoveWorks[n] ? PlayerMoveWorks[n]->velocity.y : 0.0f;
    int countdown = CountdownOf(e, n);
    // Being inside refills the countdown unless the player already rises faster than the limit.
    // The force then lasts until it runs out, even outside the volume, with the refill frame
    // counted.
    if (EeWindInside(e, p->pos) && rise <= kEeWindRise) countdown = kEeWindFrames;
    if (countdown) {
        const qzVector force = {0.0f, kEeWindForce, 0.0f};
        PlayerSetForce(n, &force);
        --countdown;
    }
    SetCountdown(e, n, countdown);
}

} // namespace

bool EeWindInside(const EntityData* v, const qzVector& point) {
    qzVector l = {point.x - v->pos.x, point.y - v->pos.y, point.z - v->pos.z};
    if (v->rot.y) {
        qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        // Turning by the opposite yaw brings the point into the volume's own axes, so plain
        // half-size tests work.
        qzMtxRotY(&m, -v->rot.y);
        const qzVector d = l;
        qzPointTransform(&m, &d, &l, 1);
    }
    if (!(std::fabs(l.x) < v->scale.x && std::fabs(l.z) < v->scale.z)) return false;
    // With command set, the height is limited to scale.y either way; without it, everything below
    // the origin counts, with no floor. At scale.y 50, a point 30 above is inside only in the
    // first case.
    return v->command ? std::fabs(l.y) < v->scale.y : l.y < 0.0f;
}

void WindLiftExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (PlayerEntities[0]) Lift(e, 0);
    if (PlayerEntities[1]) Lift(e, 1);
}

void ObjectEeWind(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = WindLiftExec;
    task->destructor = NullTaskFunc;
}

void ObjectEeWind2(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = WindLiftExec;
    task->destructor = NullTaskFunc;
    // Selects the volume limited in height.
    task->entity->command = 1;
}
