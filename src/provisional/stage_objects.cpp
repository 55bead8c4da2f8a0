// Provisional bodies of the stage objects of the later stages, standing in
// until those stages are built.
#include "src/core/task.h"
#include "src/world/set.h"

// --- Stage 03's own objects, background and floating lights ---
#include "src/stg03_Jungle/stg03_objects.h"

// The jungle's own objects are not built: each placement retires itself.
void ObjectShoukou(Task* task) { ObjectRetire(task); }
void ObjectShoukouK(Task* task) { ObjectRetire(task); }
void ObjectBoxShoukou(Task* task) { ObjectRetire(task); }
void ObjectGake(Task* task) { ObjectRetire(task); }
void ObjectToboku(Task* task) { ObjectRetire(task); }
void ObjectTobokuFar(Task* task) { ObjectRetire(task); }
void ObjectJp(Task* task) { ObjectRetire(task); }
void ObjectJpFar(Task* task) { ObjectRetire(task); }
void ObjectJo(Task* task) { ObjectRetire(task); }
void ObjectJoFar(Task* task) { ObjectRetire(task); }
void ObjectTestWood(Task* task) { ObjectRetire(task); }
void ObjectSaku(Task* task) { ObjectRetire(task); }
void ObjectDfly(Task* task) { ObjectRetire(task); }
void ObjectPic(Task* task) { ObjectRetire(task); }
void ObjectKazani(Task* task) { ObjectRetire(task); }
void ObjectYaji(Task* task) { ObjectRetire(task); }
void ObjectYaji2(Task* task) { ObjectRetire(task); }
void ObjectTest(Task* task) { ObjectRetire(task); }
void ObjectFgShoukou(Task* task) { ObjectRetire(task); }
void ObjectFgShoukouK(Task* task) { ObjectRetire(task); }
void ObjectFgBoxShoukou(Task* task) { ObjectRetire(task); }
void ObjectFgToboku(Task* task) { ObjectRetire(task); }
void ObjectFgTobokuFar(Task* task) { ObjectRetire(task); }
void ObjectFgJp(Task* task) { ObjectRetire(task); }
void ObjectFgJpFar(Task* task) { ObjectRetire(task); }
void ObjectFgJo(Task* task) { ObjectRetire(task); }
void ObjectFgJoFar(Task* task) { ObjectRetire(task); }
void ObjectFgJo2(Task* task) { ObjectRetire(task); }
void ObjectFgJo2Far(Task* task) { ObjectRetire(task); }
void ObjectFgPic(Task* task) { ObjectRetire(task); }
// No background and no floating lights are drawn yet.
void Stage03BgStart() {}
Task* HosiStart(int, int) { return nullptr; }

// --- The dark stages' glow flag ---
#include "src/object/object_hooks.h"

// No dark stage is built yet to set it.
std::uint8_t StageGlowFlag;

// --- Stage 04's own objects ---
#include "src/stg04_FogJungle/stg04_objects.h"

void ObjectSlGate(Task* task) { ObjectRetire(task); }
void ObjectTaimatu(Task* task) { ObjectRetire(task); }
void ObjectTaki(Task* task) { ObjectRetire(task); }

// --- Stage 07's rows of the families that stages 05 and 06 bring ---
#include "src/stg07_coalmine/stg07_objects.h"

// The fire statue, drum, rotor and wheel families are not built: each
// placement retires itself.
void ObjectCmFirziz(Task* task) { ObjectRetire(task); }
void ObjectCmDrmcn(Task* task) { ObjectRetire(task); }
void ObjectCmMimocl(Task* task) { ObjectRetire(task); }
void ObjectCmMitool(Task* task) { ObjectRetire(task); }
