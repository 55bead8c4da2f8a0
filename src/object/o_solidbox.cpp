// The solid box: registered in the column table, it falls the drop the common
// layer gives it with a growing speed, keeps a collision double at its landing
// spot while falling, and throws up dust when it lands near the ground.
#include "src/object/o_solidbox.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_pattern.h"
#include "src/object/comobj.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <bit>
#include <cmath>
#include <cstdint>

void* SolidBoxModel;
qzTexList* SolidBoxTexList;

namespace {

constexpr float kNoGround = -1000000.0f;

CollisionShape MakeShape() {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.centre = {0.0f, 10.0f, 0.0f};
    s.a = s.b = s.c = 10.0f;
    return s;
}
const CollisionShape kShape = MakeShape();

// The ground height below the box, a float kept in the work-4 word (cleared
// by ComObjColumnRelease).
float Ground(const Task* t) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(t->work4)));
}
void SetGround(Task* t, float h) {
    t->work4 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::bit_cast<std::uint32_t>(h)));
}

} // namespace

void ObjectSolidBox(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = SolidBoxExec;
    task->display = SolidBoxDraw;
    task->destructor = ComObjColumnRelease;
    e->command = 0;
    SetGround(task, kNoGround);
    e->scale.y = e->scale.z = 0.0f;
    CollisionInit(task, &kShape, 1, 4);
    ComObjColumnRegister(task);
    e->rot.x = e->rot.z = 0;
}

void SolidBoxExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    float& remaining = e->scale.y;
    float& speed = e->scale.z;
    if (remaining > 0.0f) {
        const float d = std::fmax(speed, -remaining);
        e->pos.y += d;
        remaining += d;
        speed = speed * 0.99f - 0.08f;
        if (!task->firstChild) ComObjCreateCollisionChild(task, &kShape, 1, 0);
        if (Task* c = task->firstChild; c && c->entity) c->entity->pos = {e->pos.x, e->pos.y - remaining, e->pos.z};
    }
    if (remaining <= 0.0f) {
        if (task->firstChild) TaskDeleteChildren(task);
        if (speed != 0.0f) {
            remaining = speed = 0.0f;
            if (std::fabs(e->pos.y - Ground(task)) < 5.0f) EffSpawnDustRectB(&e->pos, 10.0f, 10.0f, &e->rot, 8.0f, 1.2f, 0.5f);
        }
    }
    if (Ground(task) == kNoGround && (e->counter & 0x1F) == 0) {
        std::int32_t angles[3];
        SetGround(task, GroundHeightAt(e->pos.x, e->pos.y + 5.0f, e->pos.z, angles));
    }
    CollisionListAdd(task);
    ++e->counter;
}

void SolidBoxDraw(Task* task) {
    if (!SolidBoxModel) return;
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(SolidBoxTexList);
    // The control flags for this draw only: bits a caller had set stay set.
    const auto savedFlags = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzChunkModelDrawCached(SolidBoxModel);
    qzControlFlags = savedFlags;
    qzMtxPop();
}
