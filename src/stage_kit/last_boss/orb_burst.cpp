// The final boss's orb burst.
#include "src/stage_kit/last_boss/orb_burst.h"

#include "src/core/task.h"
#include "src/effect/ef_particle.h"

// Spawns the bomb and settles the count only if the orb has an entity, but schedules the deletion
// through exec either way.
void OrbBurst(Task* orb, std::int16_t* liveLeft) {
    if (!orb) return;
    if (EntityData* e = orb->entity) {
        const qzVector up = {0.0f, 0.2f, 0.0f};
        EffSpawnBomb(&e->pos, &up, 5.0f);
        if (liveLeft && e->mode <= 1 && *liveLeft > 0) --*liveLeft;
    }
    orb->exec = TaskDelete;
}
