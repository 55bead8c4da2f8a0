// Stage 26's warp zone "WARPCOLI" (a touch by any player fades the screen
// out, sets player 1 down at the placement's destination and fades in: the
// sand family's warp zone run with the camera snap) and the plain skull
// "NOCOLSKULL" (the common skull's look, no collision).
#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

int& TimerOf(Task* task) { return task->spare1.i; }
std::int16_t& ArrivalOf(EntityData* e) { return *reinterpret_cast<std::int16_t*>(&e->counter); }

} // namespace

void WarpColiEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = WarpColiExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
    ArrivalOf(e) = static_cast<std::int16_t>(e->rot.z);
    e->rot.z = 0;
    CollisionShape shape{};
    shape.kind = kShapeCylinder;
    shape.contact = 0x70;
    shape.damage = 0x0C;
    shape.flags = 0x2000;
    shape.centre = {0.0f, -10.0f, 0.0f};
    shape.a = 15.0f;
    shape.b = 10.0f;
    CollisionInit(task, &shape, 1, 4);
    TimerOf(task) = 0;
}

// While a warp runs the zone is not clipped, so it outlives the warp.
void WarpColiExec(Task* task) {
    if (TimerOf(task) == 0 && ClipObjectByPlacementRange(task)) return;
    WarpZoneRun(task, kWarpColiRow);
    CollisionListAdd(task);
}

void NoColSkullEntry(Task* task) {
    ComObjInit(kComObjClipEveryFrame, task, DataLibGetSymbol("stg26_skull"),
               nullptr, 0, static_cast<qzTexList*>(DataLibGetSymbol("texlist_sikake_25")));
}
