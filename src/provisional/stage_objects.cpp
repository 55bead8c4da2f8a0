// Provisional bodies of the stage objects of the later stages, standing in
// until those stages are built.
#include "src/light_zone.h"

#include "src/OBJECT/comobj.h"
#include "src/set.h"
#include "src/c_colli.h"
#include "src/task.h"

// --- The light-zone manager ---

namespace {
void ForgetManager(Task* task) {
    if (GLightSwManager == task) GLightSwManager = nullptr;
}
} // namespace

// The manager switches no lights yet; it only keeps its pointer honest.
void GLightSwManagerStart(Task* task) {
    task->exec = NullTaskFunc;
    task->destructor = ForgetManager;
}

// The volume is kept and collided; nobody reads its marks yet.
void GLightSwExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionListAdd(task);
}

// --- The dark stages' glow flag ---
#include "src/OBJECT/object_hooks.h"

// No dark stage is built yet to set it.
std::uint8_t StageGlowFlag;
