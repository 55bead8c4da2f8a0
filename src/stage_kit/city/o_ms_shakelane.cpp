// The city streets' shaking lanes: the highway's engine with the streets'
// rows. A column takes slot (rotation x & 0xFF) mod 17 of the 18-slot table,
// shakes player 1's pad once anybody has been inside it and rumbles under
// five owner keys in turn; "SLANE" lanes play their landing and tilting
// sounds, "SLANE2" lanes are silent, take their kind from rotation x's top
// four bits and are pitched by rotation z. The streets' lanes keep their
// moving land active at all times.
#include "src/stage_kit/city/o_ms_shakelane.h"

#include "src/core/task.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_rh_shakelane.h"
#include "src/world/set.h"

namespace {

int StreetSlot(const EntityData* e) { return (e->rot.x & 0xFF) % kMsShakeSlots; }
int StreetKind(const EntityData* e) { return (e->rot.z & 0xF) % 6; }
int StreetKind2(const EntityData* e) { return ((e->rot.x >> 12) & 0xF) % 6; }

void ScolExec(Task* task) { ShakeColumnFrame(task, kMsShakeLane); }
void LaneExec(Task* task) { ShakeLaneFrame(task, kMsShakeLane); }
void LaneDisplay(Task* task) { ShakeLaneDraw(task, kMsShakeLane, false); }
void LaneFade(Task* task) { ShakeLaneDraw(task, kMsShakeLane, true); }
void Lane2Exec(Task* task) { ShakeLaneFrame(task, kMsShakeLane2); }
void Lane2Display(Task* task) { ShakeLaneDraw(task, kMsShakeLane2, false); }
void Lane2Fade(Task* task) { ShakeLaneDraw(task, kMsShakeLane2, true); }

} // namespace

const ShakeLaneStage kMsShakeLane = {
    kShakeRegistrySlots, StreetSlot, StreetKind, false, true, true, true, true, 3, 5, 4, 5, 6,
    "ms_slane_land", "ms_slane_swing_land", "ms_slane", "ms_slane_damaged", &Stage17ObjTex,
    "texlist_ms_slane", "texlist_ms_slane_damaged", 0x2400,
};
const ShakeLaneStage kMsShakeLane2 = {
    kShakeRegistrySlots, StreetSlot, StreetKind2, true, false, true, true, true, 3, 5, 4, 5, 6,
    "ms_slane_land", "ms_slane_swing_land", "ms_slane", "ms_slane_damaged", &Stage17ObjTex,
    "texlist_ms_slane", "texlist_ms_slane_damaged", 0x2400,
};

void ShakeControllerEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ScolExec;
    ShakeColumnStart(task, kMsShakeLane);
}

void ShakeLaneEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!ShakeLaneStart(task, kMsShakeLane)) return;
    task->exec = LaneExec;
    task->display = LaneDisplay;
    task->displaySorted = LaneFade;
}

void ShakeLane2Entry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!ShakeLaneStart(task, kMsShakeLane2)) return;
    task->exec = Lane2Exec;
    task->display = Lane2Display;
    task->displaySorted = Lane2Fade;
}
