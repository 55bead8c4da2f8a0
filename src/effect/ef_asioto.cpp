// The footstep watcher: each foot of the lead hero or the treasure hunter
// sounds once each time it is set down flat farther than the collision radius
// from where it last stepped.
#include "src/effect/ef_asioto.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"

namespace {

// A watcher task holds one FootstepWork with the last sounded point of both feet.
// ObjectAsiotoStart fills it, and ObjectAsiotoExec compares it with the current foot points on
// each run while the player is walking, moving a point only when its sound plays.
constexpr const char* kSource = "OBJECT/ef_asioto";

float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

bool FootstepFlat(int characterId, float c) {
    switch (characterId) {
    // For unit vectors 0.97 allows a tilt of about 14 degrees, and 0.65 about 49.
    case 0: return c > 0.97f;
    case 4: return c > 0.65f;
    default: return false;
    }
}

Task* ObjectAsiotoStart(Task* owner, int player, int firstSound, int secondSound) {
    if (player < 0 || player >= 8 || !PlayerWorks[player]) return nullptr;
    Task* task = owner ? TaskCreateChild(0, ObjectAsiotoExec, owner) : TaskCreate(3, ObjectAsiotoExec, "ObjectAsiotoExec");
    if (!task) return nullptr;
    auto* w = static_cast<FootstepWork*>(MemCallocTagged(1, sizeof(FootstepWork), kSource, __LINE__));
    if (!w) {
        // The task already exists here and its exec reads work2 unchecked, so it must not be left
        // to run without a block.
        TaskSetDeleted(task);
        return nullptr;
    }
    task->work2 = w; // released with the task
    w->player = player;
    w->sounds[0] = firstSound;
    w->sounds[1] = secondSound;
    // Starting from the current points keeps a standing player silent until a foot has moved.
    w->lastStep[0] = PlayerFootPoint(player, 0);
    w->lastStep[1] = PlayerFootPoint(player, 1);
    return task;
}

void ObjectAsiotoExec(Task* task) {
    auto* w = static_cast<FootstepWork*>(task->work2);
    const EntityData* e = PlayerEntities[w->player];
    const PlayerWork* work = PlayerWorks[w->player];
    if (!e || !work || !(e->flags & 3) || !(PlayerMotionStyle(&work->motion) & kMotionWalking)) return;
    const float radius = work->physics.radius;
    const qzVector up = PlayerBodyUp(w->player);
    for (int foot = 0; foot < 2; ++foot) {
        if (!FootstepFlat(work->characterId, Dot(PlayerFootDirection(w->player, foot), up))) continue;
        const qzVector at = PlayerFootPoint(w->player, foot);
        const qzVector& last = w->lastStep[foot];
        const qzVector d = {at.x - last.x, at.y - last.y, at.z - last.z};
        // Squared lengths avoid a root. At exactly the radius the foot stays silent, and the old
        // point is kept, so short shifts add up.
        if (Dot(d, d) <= radius * radius) continue;
        SePlay(w->sounds[foot]);
        w->lastStep[foot] = at;
    }
}
