// Provisional bodies of the enemies, standing in until that subsystem is
// built.
#include "src/enemy_work.h"

// No enemy has a common enemy work yet: nothing to mark.
void EnemyWorkMarkCaptured(Task*, int) {}
