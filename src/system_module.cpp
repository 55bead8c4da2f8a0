// The common start of the system modules' loads.
#include "src/system_module.h"

#include "src/adx_task.h"
#include "src/main_gc.h"
#include "src/task.h"

void SystemModuleStart() {
    LogicStepsThisFrame = 1;
    LogicStepsDone = 0;
    TaskListsReset();
    AdxTaskCreate();
}
