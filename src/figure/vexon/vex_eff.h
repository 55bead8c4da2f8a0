// The speed family's effect picture lists: one per character kind, each
// loaded once at the character's load and kept by a "ManTex" task until the
// stage's tasks are deleted.
#pragma once

struct Task;
struct qzTexList;

enum SpeedEffectListRow : int {
    kSpeedListLead = 0,  // "V_EFFTEX"
    kSpeedListRival = 1, // "UM_EFFTEX"
    kSpeedListPink = 2,  // "YUZ_EFFTEX"
    kSpeedListRobot = 3, // "V_EFFTEX", a copy of its own
    kSpeedLists = 4,
};
// The loaded lists and their keeper tasks (null while not loaded).
extern qzTexList* SpeedEffectTexLists[kSpeedLists];
extern Task* SpeedEffectTexManagers[kSpeedLists];
// Loads the row's archive unless it is loaded already; 1 when the list is
// there afterwards, 0 when the archive or the keeper could not be had.
int SpeedEffectTexLoad(int row);
