// The warp zone's run: a touch by any player hides the HUD and locks pausing;
// the screen fades out, player 1 is set down at the destination facing the
// arrival angle (his camera snapped there where the stage's row asks), and
// the screen fades in again.
#include "src/stage_kit/sand/warp_zone.h"

#include "src/camera/camera.h"
#include "src/collision/c_colli.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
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
    HudTimer = 0;
}

} // namespace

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
        HudTimer = 0;
        t = 1;
    }
}
