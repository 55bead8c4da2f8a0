// The golem arena's object list (46 rows, all at task level 2): the stage's
// golem module uses it as it is; the weak-point module replaces rows 33 to 40.
#pragma once
#include "src/world/set.h"

inline constexpr int kGolemArenaObjectRows = 46;
// Rows 33 to 40: eight ring rows in the stage's golem arena.
inline constexpr int kGolemArenaRingRow = 33;
inline constexpr int kGolemArenaRingRows = 8;
extern const ObjectListEntry GolemArenaObjectRows[kGolemArenaObjectRows];
