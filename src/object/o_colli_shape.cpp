// The invisible collision shape objects: one shape each whose sizes come
// from the placement parameters; they draw nothing and only take part in the
// collision pass every frame.
#include "src/object/o_colli_shape.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/world/set.h"

namespace {

CollisionShape Shape(std::uint8_t kind, std::uint32_t flags, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.flags = flags;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

const CollisionShape kSphere = Shape(kShapeSphere, 0, 10, 10, 10);
const CollisionShape kCylinder = Shape(kShapeCylinder, 0, 10, 10, 10);
const CollisionShape kBox = Shape(kShapeBox, 0x2000, 40, 30, 10);
const CollisionShape kWall = Shape(kShapeWall, 0, 40, 30, 10);
const CollisionShape kCircle = Shape(kShapeCircle, 0, 60, 1, 10);

// The circle stays loaded up to 3000 units away whatever its placement says.
constexpr float kCircleRangeSq = 9000000.0f;

void Run(Task* task, const CollisionShape& shape, int listType, bool placementRange) {
    if (placementRange ? ClipObjectByPlacementRange(task) : ClipObjectByDistance(task, kCircleRangeSq)) return;
    EntityData* e = task->entity;
    if (e->action == 0) {
        CollisionInit(task, &shape, 1, listType);
        SampleObjUpdateCollision(e);
        e->action = 1;
    }
    CollisionListAdd(task);
}

} // namespace

void SampleObjUpdateCollision(EntityData* entity) {
    CollisionInfo* info = entity->colli;
    if (!info || info->shapeCount < 1) return;
    CollisionShape& s = info->shapes[0];
    s.a = entity->scale.x + 10.0f;
    s.b = entity->scale.y + 10.0f;
    s.c = entity->scale.z + 10.0f;
    if (info->owner) CollisionCalcRadius(info->owner);
}

void ObjectCollisionSphere(Task* task) { Run(task, kSphere, 4, true); }
void ObjectCollisionCylinder(Task* task) { Run(task, kCylinder, 4, true); }
void ObjectCollisionBox(Task* task) { Run(task, kBox, 4, true); }
void ObjectCollisionWall(Task* task) { Run(task, kWall, 8, true); }
void ObjectCollisionCircle(Task* task) { Run(task, kCircle, 8, false); }
