// Provisional bodies of the stage objects of the later stages, standing in
// until those stages are built.
#include "src/core/task.h"
#include "src/world/set.h"

