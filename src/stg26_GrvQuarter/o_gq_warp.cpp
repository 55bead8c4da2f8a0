// Stage 26's warp zone "WARPCOLI" (a touch by any player fades the screen
// out, sets player 1 down at the placement's destination and fades in) and
// the plain skull "NOCOLSKULL" (the common skull's look, no collision).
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

constexpr int kCommandArrive = 15;
constexpr std::uint32_t kFadeBlack = 0xFF000000u;

int& TimerOf(Task* task) { return task->spare1.i; }
std::int16_t& ArrivalOf(EntityData* e) { return *reinterpret_cast<std::int16_t*>(&e->counter); }

void Arrive(Task* task, const WarpZoneRow& row) {
    EntityData* e = task->entity;
    const qzVector d = e->scale;
    PlayerSetPosition(0, d.x, d.y, d.z);
    if (row.snapCamera) CameraSnapToPoint(0, &d);
    if (EntityData* p = PlayerEntities[0]) {
        PlayerSetCommand(0, kCommandArrive, 0);
        const std::int32_t yaw = WarpColiArrivalYaw(ArrivalOf(e));
        p->rot = {0, yaw, 0};
        if (PlayerMoveWork* m = PlayerMoveWorks[0]) m->wantedRotation.y = yaw;
    }
    LightSideSlot[0] = LightMode;
    LightSideSlot[1] = LightMode;
    FadeColour = kFadeBlack;
}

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

void WarpZoneRun(Task* task, const WarpZoneRow& row) {
    int& t = TimerOf(task);
    if (t > 0) {
        ++t;
        if (t <= kWarpColiMoveFrame) ScreenFadeOut();
        else ScreenFadeIn();
        if (t == kWarpColiMoveFrame) Arrive(task, row);
        if (t == kWarpColiEndFrame) {
            HudVisible = 1;
            PauseBlock = 0;
            t = 0;
        }
    }
    const EntityData* e = task->entity;
    if (t == 0 && e->colli && (e->colli->flags & kColliTouched) && CollisionHitByPlayer(task)) {
        HudVisible = 0;
        PauseBlock = 1;
        t = 1;
    }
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
