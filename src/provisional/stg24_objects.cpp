// Provisional bodies of stage 24's own object rows, standing in until each
// family is built.
#include "src/stg24_VuridorAdiriD/stg24_objects.h"

#include "src/core/task.h"
#include "src/world/set.h"

// Each placement of a family not built yet retires itself.
void ObjectEeTank(Task* task) { ObjectRetire(task); }

