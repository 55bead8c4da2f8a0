// Provisional bodies of the stage objects of the later stages, standing in
// until those stages are built.
#include "src/core/task.h"
#include "src/world/set.h"

// --- Stage 03's own objects, background and floating lights ---
#include "src/stg03_Jungle/stg03_objects.h"

// The jungle's own objects are not built: each placement retires itself.
void ObjectDfly(Task* task) { ObjectRetire(task); }
void ObjectKazani(Task* task) { ObjectRetire(task); }
void ObjectYaji(Task* task) { ObjectRetire(task); }
void ObjectYaji2(Task* task) { ObjectRetire(task); }
void ObjectTest(Task* task) { ObjectRetire(task); }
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
