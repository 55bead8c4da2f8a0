// The gardens' invisible boxes, sized from the placement's scale (each half
// size the scale + 10). An exit fires once: it stops colliding and waits for
// the stage change it asked for.
#include "src/petworld/objects/garden_boxes.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/o_colli_shape.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/world/set.h"

namespace {

CollisionShape Shape(std::uint8_t kind, std::uint8_t attribute, std::uint8_t contact, std::uint32_t flags) {
    CollisionShape s{};
    s.attribute = attribute;
    s.kind = kind;
    s.contact = contact;
    s.damage = 0x0C;
    s.flags = flags;
    return s;
}

// Whether a player's body (its shape 0) touched the box in the last pass.
bool PlayerBodyTouched(const Task* task) {
    const CollisionInfo* info = task->entity->colli;
    if (!info || !(info->flags & kColliTouched)) return false;
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        const CollisionInfo* other = hit.other && hit.other->entity ? hit.other->entity->colli : nullptr;
        if (other && other->type == 0 && hit.otherShape == 0) return true;
    }
    return false;
}

// The common frame; `exitKind` -1 for a box that only collides.
void Run(Task* task, const CollisionShape& shape, int listType, int exitKind) {
    EntityData* e = task->entity;
    if (!e) {
        TaskSetDeleted(task);
        return;
    }
    if (ClipObjectByPlacementRange(task)) return;
    switch (e->action) {
    case 0:
        if (!e->colli && !CollisionInit(task, &shape, 1, listType)) return;
        SampleObjUpdateCollision(e);
        e->action = 1;
        [[fallthrough]];
    case 1:
        if (exitKind >= 0 && PlayerBodyTouched(task)) {
            AL_ChangeStage(exitKind);
            e->action = 2;
            return;
        }
        CollisionListAdd(task);
        return;
    case 2:
        if (exitKind >= 0) return;
        [[fallthrough]];
    default:
        e->action = 0;
        return;
    }
}

const CollisionShape kExit = Shape(kShapeBox, 205, 0x70, 0);
const CollisionShape kClimb = Shape(kShapeBox, 203, 0x70, 0);

} // namespace

void ALO_LobbyExitBox(Task* task) { Run(task, kExit, 4, 7); }
void ALO_EntranceExitBox(Task* task) { Run(task, kExit, 4, 9); }
void ALO_ClimbBox(Task* task) { Run(task, kClimb, 4, -1); }

void ALO_TurnedBox(Task* task) {
    CollisionShape s = Shape(kShapeRamp, 0, 0x71, 0x200);
    if (task->entity) {
        s.angX = task->entity->rot.x;
        s.angY = task->entity->rot.y;
        s.angZ = task->entity->rot.z;
    }
    Run(task, s, 4, -1);
}

void ALO_RaceAttributeBox(Task* task) {
    const int low = task->entity ? task->entity->rot.x & 15 : 0;
    Run(task, Shape(kShapeBox, static_cast<std::uint8_t>(178 + low), 0x70, 0), 3, -1);
}
