// The highway's rows of the city family's lamp and fan, beacon and shaking
// lanes: the highway's lamp and fan, its white beacon drawn with its streak
// at any distance, and its lanes, whose columns take the first 16 slots.
#include "src/stg14_highway/rh_city_rows.h"

#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/stage_kit/city/o_rh_glight.h"
#include "src/stage_kit/city/o_rh_light.h"
#include "src/stage_kit/city/o_rh_shakelane.h"
#include "src/stg14_highway/stg14.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"

namespace {

// Binds the shared city objects to this stage: the entries run the shared starts and install thin
// handlers, which pass the task on with this stage's settings. Placement angles carry settings
// too, read through the small functions named in the lanes' row. A lane's kind is the low four
// bits of rotation z mod 6, so 13 gives kind 1.
int HighwayKind(const EntityData* e) { return (e->rot.z & 0xF) % 6; }
// The mask gives 0 to 15, which fits the 16 slots of kRhColumnSlots; a rotation x of 0x12 names
// slot 2.
int HighwaySlot(const EntityData* e) { return e->rot.x & 0xF; }

} // namespace

// --- RLIGHT and FUN ---

const RhLampStage kRhLamps = {&Stage14ObjTex, "rh_rlight", "rh_fun", 6, 1, 5, nullptr, nullptr};

void RhRlightEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    RhLampStart(task);
    task->display = RhRlightDisplay;
    task->displaySorted = RhRlightGlow;
}

void RhRlightDisplay(Task* task) { RhLampDraw(task, kRhLamps); }
void RhRlightGlow(Task* task) { RhLampGlowDraw(task, kRhLamps); }

void RhFunEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    RhFanStart(task);
    // Set after the shared start, so these handlers stand whatever the start installed.
    task->exec = RhFunExec;
    task->display = RhFunDisplay;
}

void RhFunExec(Task* task) { RhFanFrame(task, kRhLamps); }
void RhFunDisplay(Task* task) { RhFanDraw(task, kRhLamps); }

// --- GLIGHT ---

void RhGlightEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!RhBeaconStart(task)) return;
    task->exec = ObjectClipOnly;
    task->displaySorted = RhGlightDisplay;
}

void RhGlightDisplay(Task* task) { RhBeaconDraw(task, &Stage14ObjTex, 0xFFFFFFFFu, &kRhBeaconTrail, 1.0e30f, false); }

// --- SCOL and SLANE ---

const ShakeLaneStage kRhShakeLanes = {
    kRhColumnSlots, HighwaySlot, HighwayKind, false, true, false, false, false, 1, 0, 2, 3, -1,
    "rh_slane_land", nullptr, "rh_slane", "rh_slane_lit", &Stage14ObjTex, nullptr, nullptr,
};

void RhScolEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = RhScolExec;
    ShakeColumnStart(task, kRhShakeLanes);
}

void RhScolExec(Task* task) { ShakeColumnFrame(task, kRhShakeLanes); }

void RhSlaneEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // If the shared start fails, none of the handlers below are installed.
    if (!ShakeLaneStart(task, kRhShakeLanes)) return;
    task->exec = RhSlaneExec;
    task->display = RhSlaneDisplay;
    task->displaySorted = RhSlaneDisplaySorted;
}

void RhSlaneExec(Task* task) { ShakeLaneFrame(task, kRhShakeLanes); }
// The last argument tells the two passes apart: false for the normal display, true for the sorted
// one.
void RhSlaneDisplay(Task* task) { ShakeLaneDraw(task, kRhShakeLanes, false); }
void RhSlaneDisplaySorted(Task* task) { ShakeLaneDraw(task, kRhShakeLanes, true); }
