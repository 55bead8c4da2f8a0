// Provisional bodies of stage 27's own object rows, standing in until that
// stage is built.
#include "src/stg27_RoreZoridi/stg27_objects.h"

#include "src/core/task.h"
#include "src/world/set.h"

// Each placement of a family not built yet retires itself.
void ObjectLcBridge(Task* task) { ObjectRetire(task); }
void ObjectLcStep(Task* task) { ObjectRetire(task); }
void ObjectLcBridgeDyna(Task* task) { ObjectRetire(task); }
