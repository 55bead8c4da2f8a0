// The held-object follow.
#include "src/petworld/objects/al_held_follow.h"

#include "src/core/task.h"
#include "src/petworld/world/alw_entity.h"

int AL_HeldObjectFollow(Task* task) {
    WorldEntity* e = ALW_EntryOf(task);
    if (!e || !(e->linkBits & kAlwHeldThisFrame) || !task->entity) return 0;
    const WorldEntity* holder = e->partner;
    if (!holder || holder->partner != e || holder->kind != kAlwCreature) return 0;
    qzVector& p = task->entity->pos;
    p.x += (e->hold[0] - p.x) * kHeldFollowStep;
    p.y += (e->hold[1] - p.y) * kHeldFollowStep;
    p.z += (e->hold[2] - p.z) * kHeldFollowStep;
    // The holder marks the object anew each frame it still holds it.
    e->linkBits = static_cast<std::uint16_t>(e->linkBits & ~kAlwHeldThisFrame);
    return 1;
}
