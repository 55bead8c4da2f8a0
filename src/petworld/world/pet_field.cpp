// Pet collision fields: one sphere in collision list 3 whose attribute is
// the field's kind, living for a count of frames or until deleted.
#include "src/petworld/world/pet_field.h"

#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"

namespace {

constexpr int kFieldList = 3;

// An own field's slot in its owner, cleared when the field ends.
Task** OwnSlot(Task* field) {
    return static_cast<Task**>(field->spare1.p);
}

void FieldDestructor(Task* task) {
    Task** slot = OwnSlot(task);
    if (slot && *slot == task) *slot = nullptr;
    task->spare1.p = nullptr;
}

bool Arm(Task* task, int kind, const qzVector* position, float radius, int lifetime) {
    if (!task || !task->entity) return false;
    CollisionShape shape{};
    shape.attribute = static_cast<std::uint8_t>(kind);
    shape.kind = kShapeSphere;
    // 0x70 is the contact byte; in the flag word it would switch the shape
    // off and no creature would ever touch the field.
    shape.contact = 0x70;
    shape.damage = 0x0C;
    shape.a = radius;
    if (!CollisionInit(task, &shape, 1, kFieldList)) return false;
    EntityData* e = task->entity;
    e->pos = *position;
    e->scale.x = radius;
    e->rot.x = 0;
    e->mode = lifetime > 0 ? 1 : 0;
    e->counter = static_cast<std::uint16_t>(lifetime > 0 ? lifetime : 0);
    task->destructor = FieldDestructor;
    return true;
}

} // namespace

Task* AL_CreateField(int kind, const qzVector* position, float radius, int lifetime) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, AL_FieldExecutor, "AL_FieldExecutor");
    if (!task) return nullptr;
    if (!Arm(task, kind, position, radius, lifetime)) {
        TaskDelete(task);
        return nullptr;
    }
    return task;
}

Task* AL_CreateOwnField(int lifetime, const qzVector* position, Task* owner, int kind, float radius,
                        Task** ownSlot) {
    if (!owner) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, AL_FieldExecutor, owner);
    if (!task) return nullptr;
    if (!Arm(task, kind, position, radius, lifetime)) {
        TaskDelete(task);
        return nullptr;
    }
    task->spare1.p = ownSlot;
    if (ownSlot) *ownSlot = task;
    return task;
}

void AL_FieldExecutor(Task* task) {
    EntityData* e = task->entity;
    if (e->mode == 1) {
        if (e->counter == 0) {
            TaskSetDeleted(task);
            return;
        }
        --e->counter;
    }
    CollisionListAdd(task);
}
