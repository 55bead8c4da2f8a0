// Who may break the sand and tomb stages' breakables (the canyon's rocks and
// crates, the lagoon's pots) by striking them.
#pragma once

struct Task;

// 1 when `task` is a player, or a child of one, who is a treasure hunter
// (characters 4, 5, 15 and 16) in a striking action (59 or 71 to 78); else 0.
int CanBreakObjects(Task* task);
