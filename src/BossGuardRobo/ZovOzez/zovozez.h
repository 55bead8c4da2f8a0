// ZovOzez, the guard robot of module "boss_zovozez": its boss task's creation,
// made by the module's start hook.
#pragma once
#include "graphics/math/qz_matrix.h"

// ZovOzez boss: makes the boss task at the position; 1 on success.
int ZovOzezCreate(const qzVector* position);
