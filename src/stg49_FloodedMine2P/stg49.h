// Stage 49, the two-player flooded mine: stage 07's objects, water and debris
// with its own object list, its under-water fog and its two background tasks.
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage49Descriptor;
extern const ObjectList Stage49ObjectList;

void Stage49Prolog();
void Stage49Load();
void Stage49Free();

// "FogExec": level 0, an empty exec, the water view as its display.
Task* Stage49FogStart();
// Under water: fog from the stage's record and the debris shown; above
// water: no fog at all and the debris hidden.
void Stage49WaterView(Task* task);
// "BgExec": stage 07's ambient sound, nothing drawn.
Task* Stage49BgStart();
