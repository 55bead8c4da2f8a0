// Provisional bodies of the common enemy layer, standing in until the enemies
// are built.
#include "src/world/enemy_work.h"

#include "port/sound/se_manager.h"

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
