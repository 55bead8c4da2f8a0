// SkyHound, the guard robot of module "boss_shound": its boss task's
// creation, made by the module's start hook.
#pragma once
#include "graphics/math/qz_matrix.h"

// SkyHound boss task: makes the boss task at the position; 1 on success.
int SkyHoundCreate(const qzVector* position);
