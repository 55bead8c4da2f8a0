// The common enemy work's creation: the zeroed block in work slot 2 with the
// defaults that the player layer, the characters' shots and the objects that
// take damage like enemies read from their first frame on.
#include "src/world/enemy_work.h"

#include "platform/memory/game_alloc.h"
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
