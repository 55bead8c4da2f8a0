// Provisional bodies of the common enemy layer, standing in until the enemies
// are built: the enemy work is a bare block with its defaults.
#include "src/world/enemy_work.h"

#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"

int EnemyInit(Task* task) {
    auto* w = static_cast<EnemyWork*>(MemCallocTagged(1, sizeof(EnemyWork), "enemy", __LINE__));
    if (!w) return 0;
    w->marker[0] = w->marker[1] = 0xFF;
    w->attacker = 0xFF;
    if (task->entity) w->home = task->entity->pos;
    task->work2 = w;
    return 1;
}

// The work block goes with the task.
void EnemyWorkRelease(Task* task) { SeStopByOwner(task); }

// Nothing pushes the player back yet.
void PlayerRecoilFromEnemy(int) {}

// The enemies' damage code is not built; the pointer is theirs.
int (*ExplosionHitHook)(const qzVector* position);

// No enemy layer marks captures yet: nothing to mark.
void EnemyWorkMarkCaptured(Task*, int) {}

// No explosion is drawn until the enemies' explosions are built.
void EnemyExplosionCreate(const qzVector*, int) {}
// No land probe runs yet: the flags stay as their owner left them.
void EnemyGroundProbe(Task*) {}
void EnemyCeilingProbe(Task*) {}
void EnemyGroundContact(Task*) {}
void EnemyWallProbe(Task*) {}
