// Provisional bodies of the stage objects of the later stages, standing in
// until those stages are built.
#include "src/core/task.h"
#include "src/world/set.h"

// --- The dark stages' glow flag ---
#include "src/object/object_hooks.h"

// No dark stage is built yet to set it.
std::uint8_t StageGlowFlag;

