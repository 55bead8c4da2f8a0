// The carried ball of a caught enemy: creation, the fall and growth, drawing.
#include "src/enemy/enemy_ball.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/effect/ef_particle.h"
#include "src/object/comobj_physics.h"
#include "src/player/pathctrl.h"
#include "src/player/pl_command.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "enemy_ball";

// A body the players' attacks and throws meet, and a thin trigger around it,
// as the small carriable objects have.
const CollisionShape kBallShapes[2] = {
    ComObjCylinderShape(0, 0x70, 0, 0x2400, 2.0f, 15.0f, 4.0f),
    ComObjCylinderShape(0, 0x27, 0, 0x2000, 2.0f, 0.2f, 4.5f),
};

EnemyBallWork* WorkOf(Task* task) { return static_cast<EnemyBallWork*>(task->work2); }

float Approach(float value, float target, float step) {
    if (value < target) return value + step < target ? value + step : target;
    return value - step > target ? value - step : target;
}

} // namespace

Task* EnemyBallCreate(int player, const qzObject* model, qzTexList* texList, const qzVector* targetScale,
                      const qzVector* modelOffset) {
    // The ball starts at its catcher's carried-object point: without that
    // player there is no point to start from, and no ball.
    PlayerWork* carrier = player >= 0 && player < 8 ? PlayerWorks[player] : nullptr;
    if (!carrier) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 2, EnemyBallExec, "EnemyBallExec");
    if (!task) return nullptr;
    // The zeroed record gives the ball no starting velocity, a carry angle of 0 and, when
    // modelOffset is null, no shift of the model.
    auto* w = static_cast<EnemyBallWork*>(MemCallocTagged(1, sizeof(EnemyBallWork), kSource, __LINE__));
    task->work2 = w;
    // Without its work CollisionInit is not tried; either failure deletes the half-built task, so
    // a caller gets a complete ball or null.
    if (!w || !CollisionInit(task, kBallShapes, 2, 4)) {
        TaskDelete(task);
        return nullptr;
    }
    w->targetScale = *targetScale;
    if (modelOffset) w->modelOffset = *modelOffset;
    w->model = model;
    w->texList = texList;
    EntityData* e = task->entity;
    e->pos = carrier->nodePoints[kNodeHand];
    // A catcher already carrying something keeps it, and the ball starts at the hand as a loose
    // object.
    if (!carrier->carriedTask) PlayerHoldObject(player, task);
    ObjectSetCarryKind(e, 10);
    task->display = EnemyBallDisplay;
    return task;
}

void EnemyBallExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    EnemyBallWork* w = WorkOf(task);
    if (e->flags & 0x9) {
        // The task is not deleted in the middle of its own run: the deletion becomes its next
        // exec, and the return skips this frame's move.
        task->exec = TaskDelete;
        EffSpawnBomb(&e->pos, &w->velocity, 2.0f);
        return;
    }
    ObjectGravityMove(task);
    e->scale.x = Approach(e->scale.x, w->targetScale.x, 0.01f);
    e->scale.y = Approach(e->scale.y, w->targetScale.y, 0.01f);
    e->scale.z = Approach(e->scale.z, w->targetScale.z, 0.01f);
    e->rot.y += 0x200;
}

void EnemyBallDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyBallWork* w = WorkOf(task);
    std::int32_t tilt[3] = {0, 0, 0};
    for (int n = 0; n < 8; ++n) {
        // Only the player whose carriedTask is this ball lends it a lean; a loose ball finds none
        // and its shell stays upright.
        if (!PlayerWorks[n] || PlayerWorks[n]->carriedTask != task || !PlayerEntities[n]) continue;
        tilt[0] = PlayerEntities[n]->rot.x;
        tilt[2] = PlayerEntities[n]->rot.z;
        break;
    }
    const qzVector at{e->pos.x, e->pos.y + 2.5f, e->pos.z};
    const float shell[3] = {2.5f, 2.5f, 2.5f};
    DrawCommonModelColored(&at, tilt, shell, 4);
    if (!w->model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
    // The shift comes after the scale and turn, so it is in the model's own units: at scale 0.1 an
    // offset of 10 moves the model by 1.
    qzMtxTranslateOrTop(nullptr, w->modelOffset.x, w->modelOffset.y, w->modelOffset.z);
    qzTexListSetCurrent(w->texList);
    qzObjectDraw(w->model);
    qzMtxPop();
}
