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

// --- Stage 03's own objects, background and floating lights ---
#include "src/stg03_Jungle/stg03_objects.h"

// The jungle's own objects are not built: each placement retires itself.
void ObjectRolTuta(Task* task) { ObjectRetire(task); }
void ObjectShoukou(Task* task) { ObjectRetire(task); }
void ObjectGake(Task* task) { ObjectRetire(task); }
void ObjectKarami(Task* task) { ObjectRetire(task); }
void ObjectToboku(Task* task) { ObjectRetire(task); }
void ObjectBangieTuta(Task* task) { ObjectRetire(task); }
void ObjectJp(Task* task) { ObjectRetire(task); }
void ObjectJo(Task* task) { ObjectRetire(task); }
void ObjectTestWood(Task* task) { ObjectRetire(task); }
void ObjectSaku(Task* task) { ObjectRetire(task); }
void ObjectDfly(Task* task) { ObjectRetire(task); }
void ObjectPic(Task* task) { ObjectRetire(task); }
void ObjectKazani(Task* task) { ObjectRetire(task); }
void ObjectYaji(Task* task) { ObjectRetire(task); }
void ObjectTest(Task* task) { ObjectRetire(task); }
// No background and no floating lights are drawn yet.
void Stage03BgStart() {}
Task* HosiStart(int, int) { return nullptr; }
