// Stage 26's water debris: the lagoon's cloud "MizugomiExec" under this
// stage's debris slot.
#include "src/core/task.h"
#include "src/stage_kit/mine/ef_dl_mizugomi.h"
#include "src/stg26_GrvQuarter/stg26.h"

Task* MizugomiCreate26() {
    Task* task = MizugomiCreate();
    if (!task) return nullptr;
    static_cast<MizugomiWork*>(task->work2)->owner = &Stage26DebrisTask;
    return task;
}
