// The wind boxes "WIND" and "WIND2" of stages 03 and 32: a player inside who
// is not rising fast gets an upward push for the next frames, with a rumble as
// it starts.
#include "src/stage_kit/jungle/wind_box.h"

#include "graphics/math/qz_matrix.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdint>

namespace {

// Tests both players against a turned box every frame and pushes them up while a countdown runs.
// The two entry functions differ only in the kind they store in the entity's command, which
// InsideWind reads. The countdowns live in the entity too: counter for the first player, action
// for the second.
constexpr int kWindPushFrames = 9;
constexpr float kWindBoxTop = 20.0f;

void WindStart(Task* task, std::uint8_t kind) {
    task->entity->command = kind;
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = WindExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}

bool InsideWind(const EntityData* e, const qzVector& p) {
    const float dx = p.x - e->pos.x, dy = p.y - e->pos.y, dz = p.z - e->pos.z;
    // Turns the offset back by the box's yaw, so the x and z scales act as half widths along its
    // own sides.
    const float c = qzCosAng(-e->rot.y), s = qzSinAng(-e->rot.y);
    const float x = dx * c + dz * s;
    const float z = dz * c - dx * s;
    if (!(std::fabs(x) < e->scale.x && std::fabs(z) < e->scale.z)) return false;
    // Kind 0 has no lower limit.
    return e->command == 0 ? dy < kWindBoxTop : std::fabs(dy) < e->scale.y;
}

} // namespace

void ObjectWind(Task* task) { WindStart(task, 0); }
void ObjectWind2(Task* task) { WindStart(task, 1); }

void WindExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    for (int n = 0; n < 2; ++n) {
        if (!PlayerEntities[n] || !PlayerMoveWorks[n]) continue;
        int timer = n == 0 ? e->counter : e->action;
        if (InsideWind(e, PlayerEntities[n]->pos) && PlayerMoveWorks[n]->velocity.y <= 1.0f) {
            // Rumbles only when the countdown had run out. Nine is stored as 8 after this frame's
            // push, so a player who leaves gets eight more.
            if (timer == 0) VibrationStart(n, 2, 38, 1);
            timer = kWindPushFrames;
        }
        if (timer != 0) {
            const qzVector force = {0.0f, 0.4f, 0.0f};
            PlayerSetForce(n, &force);
            --timer;
        }
        if (n == 0) e->counter = static_cast<std::uint16_t>(timer);
        else e->action = static_cast<std::uint8_t>(timer);
    }
}

