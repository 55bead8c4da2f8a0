// The bounce of a player off an enemy or object it attacked in the air.
#include "src/world/enemy_work.h"

#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/player.h"
#include "src/world/land.h"

void PlayerRecoilFromEnemy(int n) {
    if (n < 0 || n >= 8 || !PlayerTasks[n] || !PlayerWorks[n] || !PlayerMoveWorks[n]) return;
    const EntityData* e = PlayerTasks[n]->entity;
    if (!e || !(e->flags & 0x400) || (e->flags & 0x3)) return;
    const int id = PlayerWorks[n]->characterId;
    const bool bounces = id == 0 || id == 1 || ((id == 4 || id == 5) && (e->action == 6 || e->action == 76));
    if (!bounces) return;
    PlayerMoveWorks[n]->velocity = {-2.0f * GravityDirection.x, -2.0f * GravityDirection.y, -2.0f * GravityDirection.z};
    VibrationStart(n, 6, 15, 0);
}
