// The city cars' shapes about the body, the knock that hit one, and the
// axles of a see-through body.
#include "src/stage_kit/city/ce_car_kind.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/player.h"

#include <algorithm>
#include <cmath>

namespace {

// Places a city car's collision shapes from its position and rotation, works out what knocked it,
// and draws the wheels of a see-through body. No state is kept here: the first two work on the
// task's collision info, the last on the object tree and the matrix stack.
qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

qzMatrix CarMatrix(const EntityData* e) {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotZ(&m, e->rot.z);
    return m;
}

} // namespace

void CeCarShapesPlace(Task* task, bool build, const CeCarKind& row) {
    CollisionInfo* info = task->entity->colli;
    if (!info) return;
    const qzMatrix m = CarMatrix(task->entity);
    (void)build; // the matrix is built here either way
    float radius = 0.0f;
    // Stops at the smaller count; the wreck's shapes, which follow the car's in the row, are not
    // reached.
    for (int i = 0; i < info->shapeCount && i < row.shapeCount; ++i) {
        qzVector c;
        qzPointTransform(&m, &row.shapes[i].centre, &c, 0);
        info->shapes[i].centre = c;
        // The radius must reach the far side of the outermost shape: a centre 3 units away with a
        // size of 2 gives 5, then 5.05 with the margin.
        radius = std::max(radius, Length(Sub(c, task->entity->pos)) + info->shapes[i].a);
    }
    radius *= 1.01f;
    if (radius >= 0.1f) info->radius = radius;
    else CollisionCalcRadius(task);
}

int CeCarHitBy(Task* task, int* kind) {
    *kind = -1;
    const CollisionHitRecord* hit = CollisionHitByPlayer(task);
    if (hit) {
        const Task* other = hit->other;
        int player = -1;
        const Task* owner = other;
        // Looks at the hitting task itself, then at its parent, so a part hanging from a player
        // still counts as that player.
        for (int step = 0; step < 2 && owner && player < 0; ++step) {
            const EntityData* oe = owner->entity;
            if (oe && oe->mode >= 1 && oe->mode <= 4 && owner->work4)
                player = static_cast<const PlayerWork*>(owner->work4)->playerIndex;
            else if (oe && oe->mode == 5 && !owner->parent)
                player = oe->command;
            owner = owner->parent;
        }
        if (player >= 0 && player < 2 && PlayerWorks[player] && PlayerEntities[player]) {
            const PlayerWork* pw = PlayerWorks[player];
            const int action = PlayerEntities[player]->action;
            if (pw->characterId == 0 || pw->characterId == 1) {
                // Actions 61 to 68 give 1, or 2 when upgrade bit 3 or 18 is set. Characters other
                // than 0 and 1 keep -1 here and can only get 1 from the attribute test below.
                if (action >= 61 && action <= 68) *kind = (pw->upgradeBits & ((1u << 3) | (1u << 18))) ? 2 : 1;
                else if (action == 4) *kind = 0;
            }
        } else {
            player = -1;
        }
        if (*kind < 0 && CollisionHitByAttribute(task, 7)) *kind = 1;
        return player;
    }
    // With no player hit, the kind may still be set while the result stays -1, so callers need to
    // read both.
    if (CollisionHitByType1(task)) *kind = 0;
    else if (task->entity->colli && (task->entity->colli->flags & kColliSide)) *kind = 1;
    return -1;
}

void CeCarWheelsDraw(const qzObject* clear, std::uint16_t wheelAngle, std::uint32_t colour) {
    const qzObject* axle = clear ? clear->child.get() : nullptr;
    for (int i = 0; i < 2 && axle; ++i, axle = axle->sibling.get()) {
        // A failed push leaves nothing to pop, so the drawing ends here.
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, axle->pos[0], axle->pos[1], axle->pos[2]);
        qzMtxRotXOrTop(nullptr, wheelAngle);
        const auto* model = static_cast<const qzModel*>(axle->model.get());
        if (model) {
            if (colour) ModelDrawSortedFlag(model, colour);
            else ModelDrawSorted(model);
        }
        qzMtxPop();
    }
}
