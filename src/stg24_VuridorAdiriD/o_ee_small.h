// The engine room's small objects: the lamps "L_BLUE" and "L_ORANGE" and the
// decorations "KAZOBJ" with their eight-row table.
#pragma once

struct Task;
struct qzTexList;

// The decoration table's rows.
inline constexpr int kKazObjRows = 8;
// The row a decoration's parameter 1 picks: below 0 gives 0, an integer part
// above the last row gives the last row (however large), else the integer
// part; -1 (no row: the decoration is refused) for NaN.
int KazObjRowOf(float p1);
// The data-library name of a row's object tree (null for the empty row 4).
const char* KazObjModelName(int row);
// A row's own texture list (null for the empty row 4), bound by name at the
// stage's load; the rows' lists, null-ended, as the load binds them.
qzTexList* KazObjTexList(int row);
extern qzTexList* const Stage24KazObjTexLists[];
// Whether a row collides (row 6: one box).
bool KazObjRowCollides(int row);

void LampBlueDisplay(Task* task);
void LampOrangeDisplay(Task* task);
void KazObjDisplay(Task* task);
