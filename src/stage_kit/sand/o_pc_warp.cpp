// Stage 28's warp: the stage 26 warp zone without the camera snap, in a box,
// humming near player 1.
#include "src/stage_kit/sand/o_pc_warp.h"

#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/warp_zone.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/set.h"

namespace {

// Drives a box-shaped warp trigger. PcWarpInit unpacks the placement and sets up the box;
// PcWarpExec then hands the task and this row to WarpZoneRun, lists the collision again and plays
// a sound within range of player 1.
constexpr WarpZoneRow kPcWarpRow = {false};

} // namespace

void PcWarpInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = PcWarpExec;
    // The placement's z angle carries a number here, so its low 16 bits are kept in counter before
    // the angle is cleared.
    e->counter = static_cast<std::uint16_t>(e->rot.z);
    e->rot.z = 0;
    CollisionShape box{};
    box.kind = kShapeBox;
    box.contact = 0x70;
    box.damage = 0x0C;
    box.flags = 0x2000;
    box.centre = {0.0f, -10.0f, 0.0f};
    box.a = 25.0f;
    box.b = 10.0f;
    box.c = 25.0f;
    CollisionInit(task, &box, 1, 4);
    task->spare1.i = 0;
}

void PcWarpExec(Task* task) {
    // The range test runs only while spare1 is 0; with any other value the warp carries on however
    // far away it is.
    if (task->spare1.i == 0 && ClipObjectByPlacementRange(task)) return;
    WarpZoneRun(task, kPcWarpRow);
    CollisionListAdd(task);
    const EntityData* e = task->entity;
    if (const EntityData* p = PlayerEntities[0]; p && qzVecDistance(&p->pos, &e->pos) < kPcWarpSoundRange) {
        const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
        SePlayTimedAt(kPcWarpSound, task, at, 1, 40, 15);
    }
}
