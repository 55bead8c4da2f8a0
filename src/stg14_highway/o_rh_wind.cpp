// The highway's updraft zones and gust points. A player inside an updraft
// who is not rising faster than 1.0 a frame is pushed upwards for as long as
// he stays and 9 frames more; each gust point refreshes one shared voice.
#include "src/stg14_highway/o_rh_wind.h"

#include "graphics/math/qz_matrix.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"

#include <cmath>

const int RhGustOwner = 0;

namespace {

// The push timer of player n: the 16-bit count for player 1, byte 3 for player 2.
int Timer(const EntityData* e, int n) { return n == 0 ? e->counter : e->index; }
void SetTimer(EntityData* e, int n, int value) {
    if (n == 0) e->counter = static_cast<std::uint16_t>(value);
    else e->index = static_cast<std::uint8_t>(value);
}

void Push(EntityData* e, int n) {
    const EntityData* player = PlayerEntities[n];
    const PlayerMoveWork* move = PlayerMoveWorks[n];
    if (!player || !move) return;
    if (StageFrozen & (1u << n)) return;
    const float at[3] = {player->pos.x, player->pos.y, player->pos.z};
    if (PointInObjectBox(e, at) && move->velocity.y <= kRhUpdraftRiseLimit) {
        if (Timer(e, n) == 0) VibrationStart(n, 2, 38, 1);
        SetTimer(e, n, kRhUpdraftPushFrames);
    }
    if (Timer(e, n) != 0) {
        const qzVector force = {0.0f, kRhUpdraftForce, 0.0f};
        PlayerSetForce(n, &force);
        SetTimer(e, n, Timer(e, n) - 1);
    }
}

void UpdraftStart(Task* task, bool closed) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = RhUpdraftExec;
    task->destructor = NullTaskFunc;
    task->entity->command = closed ? 1 : 0;
}

} // namespace

int PointInObjectBox(const EntityData* e, const float point[3]) {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&m, -e->rot.y);
    qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
    const qzVector world = {point[0], point[1], point[2]};
    qzVector p;
    qzPointTransform(&m, &world, &p, 0);
    if (!(std::fabs(p.x) < e->scale.x) || !(std::fabs(p.z) < e->scale.z)) return 0;
    if (e->command) return std::fabs(p.y) < e->scale.y ? 1 : 0;
    return p.y < 0.0f ? 1 : 0;
}

void RhWindEntry(Task* task) { UpdraftStart(task, false); }
void RhWind2Entry(Task* task) { UpdraftStart(task, true); }

void RhUpdraftExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    for (int n = 0; n < 2; ++n) Push(task->entity, n);
}

void RhSeToppuEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = RhSeToppuExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
    task->entity->action = 0;
}

void RhSeToppuExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (StageFrozen) return;
    SePlayTimedAt(kRhGustSound, &RhGustOwner, &task->entity->pos.x, 1, 0, kRhGustFrames);
}
