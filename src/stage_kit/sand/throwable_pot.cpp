// The throwable pot's exec: held, it faces with its carrier and may release
// its animal at the first pick-up; free, its physics step runs.
#include "src/stage_kit/sand/throwable_pot.h"

#include "platform/crt/crt_rand.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/object/minimal.h"
#include "src/player/pl_interact.h"
#include "src/world/set.h"

namespace {

constexpr std::uint16_t kEntityHeld = 0x8000;

using platform::crt::Rand01;

} // namespace

bool MiniTsuboReleases(int b, float u) {
    const int n = (b >> 4) & 15;
    if (n == 0) return false;
    return u < 0.1f * static_cast<float>(n) + 0.05f;
}

void ThrowablePotExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->flags & kEntityHeld) {
        const int p = PlayerIndexByHeldObject(task);
        if (p >= 0 && PlayerEntities[p]) {
            e->rot.y = 0x4000 - PlayerEntities[p]->rot.y;
            if (task->setEntry && task->setEntry->user == 0) {
                task->setEntry->user = 1;
                if (MiniTsuboReleases(e->index, Rand01()))
                    MinimalSpawn((e->index & 15) % 3, e->pos.x, e->pos.y + 3.0f, e->pos.z);
            }
        }
    }
    if (task->work3) ComObjPhysicsStep(task);
}
