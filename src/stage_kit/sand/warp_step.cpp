// The warp pads' run: the pad's size, the moves that start it, and the frames
// of a running warp that fade the screen out, set the carried player down at
// the destination with sparkle rings, and fade it in again.
#include "src/stage_kit/sand/warp_step.h"

#include "platform/crt/crt_rand.h"
#include "src/camera/camera.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/world/stage_light.h"

namespace {

constexpr int kCommandArrive = 15;

int& CounterOf(Task* task) { return task->spare1.i; }
using platform::crt::Rand01;
std::int16_t& ArrivalOf(EntityData* e) { return *reinterpret_cast<std::int16_t*>(&e->counter); }

qzVector Destination(const EntityData* e) { return e->scale; }

// A ring of sparkles at `at` through the dirt-effect hook.
void SparkleRing(const qzVector& at) {
    if (!DirtHook) return;
    for (std::int32_t a = static_cast<std::int32_t>(Rand01() * 2048.0f); a < 0x10000; a += 0x800) {
        const qzVector v = {qzSinAng(a) * Rand01(), Rand01(), qzCosAng(a) * Rand01()};
        DirtHook(&at, &v, 1.0f);
    }
}

} // namespace

int CanyonWarpSize(int rotationX) {
    static constexpr int kSizes[3] = {60, 50, 40};
    return kSizes[(rotationX & 15) % 3];
}

bool CanyonWarpStarts(int action, float motionFrame) {
    return action >= 65 && action <= 67 && motionFrame >= 10.0f;
}

void CanyonWarpStep(Task* task) {
    int& c = CounterOf(task);
    if (c < 1) return;
    EntityData* e = task->entity;
    ++c;
    if (c <= kCanyonWarpMove) {
        ScreenFadeOut();
        if (c == 59 || c == 67) SparkleRing(Destination(e));
    } else {
        ScreenFadeIn();
    }
    if (c == kCanyonWarpMove) {
        const int n = e->command;
        const qzVector d = Destination(e);
        PlayerSetPosition(n, d.x, d.y, d.z);
        CameraSnapToPoint(n, &d);
        if (EntityData* p = PlayerEntities[n]) {
            PlayerSetCommand(n, kCommandArrive, 0);
            // The arrival starts the player off any path he rode.
            if (PlayerWork* w = PlayerWorks[n]) w->pathDistance = 0.0f;
            p->rot = {0, 0x4000 - ArrivalOf(e), 0};
            if (PlayerMoveWork* m = PlayerMoveWorks[n]) m->wantedRotation.y = p->rot.y;
            LightSlotForPlayer(0, LightMode2);
            LightSlotForPlayer(1, LightMode2);
            FadeColour = kFadeOpaqueBlack;
            HudTimer = 0;
            if (DirtHook) {
                SparkleRing(p->pos);
                qzVector up = {0.0f, 1.0f, 0.0f};
                PlayerVecToWorld(&up, p);
                DirtHook(&p->pos, &up, 1.0f);
            }
        }
    }
    if (c == kCanyonWarpEnd) {
        ClockStopped = 0;
        PauseBlock = 0;
        c = 0;
    }
}
