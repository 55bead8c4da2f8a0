// The speed family's effect picture lists: loaded by name once per character
// kind and kept by a level-0 "ManTex" task whose destructor gives the list
// back, so the lists go with the stage's tasks.
#include "src/figure/vexon/vex_eff.h"

#include "src/characters.h"
#include "src/task.h"
#include "src/texture.h"

qzTexList* SpeedEffectTexLists[kSpeedLists];
Task* SpeedEffectTexManagers[kSpeedLists];

namespace {

constexpr const char* kArchives[kSpeedLists] = {"V_EFFTEX", "UM_EFFTEX", "YUZ_EFFTEX", "V_EFFTEX"};

void ManTexExec(Task*) {}

void ManTexRelease(Task* task) {
    const int row = task->spare1.i;
    if (row < 0 || row >= kSpeedLists) return;
    TexlistRelease(SpeedEffectTexLists[row]);
    SpeedEffectTexLists[row] = nullptr;
    SpeedEffectTexManagers[row] = nullptr;
}

} // namespace

int SpeedEffectTexLoad(int row) {
    if (row < 0 || row >= kSpeedLists) return 0;
    if (SpeedEffectTexManagers[row]) return 1;
    qzTexList* list = TexlistCreate(kArchives[row]);
    if (!list) return 0;
    Task* task = TaskCreate(0, ManTexExec, "ManTex");
    if (!task) {
        TexlistRelease(list);
        return 0;
    }
    task->spare1.i = row;
    task->destructor = ManTexRelease;
    SpeedEffectTexLists[row] = list;
    SpeedEffectTexManagers[row] = task;
    return 1;
}

void LoadVexonEffectTextures() { SpeedEffectTexLoad(kSpeedListLead); }
void LoadUmbrixEffectTextures() { SpeedEffectTexLoad(kSpeedListRival); }
void LoadYuzEffectTextures() { SpeedEffectTexLoad(kSpeedListPink); }
void LoadMetalvEffectTextures() { SpeedEffectTexLoad(kSpeedListRobot); }
