// The small pyramids of stage 28.
#include "src/stage_kit/sand/o_pc_pyramid.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/object/minimal.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Runs a small object that players carry and that ComObjPhysicsStep moves. PcPyramidInit unpacks
// the contents byte from the placed rotation, then attaches collision and physics. While
// PyramidExec sees the carried flag it turns the pyramid with its holder and calls
// PyramidFirstPickUp as long as the placement entry is unmarked. That mark lives in the entry and
// not in the task, so it is the entry that decides whether a roll is still due.
constexpr std::uint16_t kCarried = 0x8000;

void Shapes(Task* task) {
    CollisionShape shapes[3] = {};
    shapes[0].kind = kShapeCylinder;
    shapes[0].contact = 0x70;
    shapes[0].flags = 0x2400;
    shapes[0].centre = {0.0f, 2.0f, 0.0f};
    shapes[0].a = 15.0f;
    shapes[0].b = 4.0f;
    shapes[1].kind = kShapeSphere;
    shapes[1].contact = 0x27;
    shapes[1].flags = 0x2000;
    shapes[1].centre = {0.0f, 1.6573f, 0.0f};
    shapes[1].a = 3.358f;
    shapes[2].kind = kShapeSphere;
    shapes[2].contact = 0x77;
    shapes[2].a = 3.8f;
    CollisionInit(task, shapes, 3, 4);
}

} // namespace

// h = 3 gives 0.35 and h = 9 gives 0.95; from h = 10 the result exceeds 1, so a roll below 1
// cannot fail.
float PyramidAnimalChance(std::uint8_t contents) {
    const int h = contents >> 4;
    return h > 0 ? 0.1f * static_cast<float>(h) + 0.05f : 0.0f;
}

int PyramidFirstPickUp(Task* task, float u) {
    PlacementEntry* entry = task->setEntry;
    if (!entry || entry->user != 0) return -1;
    // Marked before the roll, so a failed roll uses up the chance too.
    entry->user = 1;
    const EntityData* e = task->entity;
    if (!(u < PyramidAnimalChance(e->index))) return -1;
    const int kind = (e->index & 0xF) % 3;
    MinimalSpawn(kind, e->pos.x, e->pos.y + 3.0f, e->pos.z);
    return kind;
}

void PcPyramidInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = PyramidExec;
    task->display = PyramidDisplay;
    task->destructor = ComObjPhysicsFree;
    // The byte has to be saved before rot.z is cleared; left there, it would tilt the drawn model.
    e->index = static_cast<std::uint8_t>(e->rot.z & 0xFF);
    e->rot.z = 0;
    Shapes(task);
    if (task->work2) ObjectSetCarryKind(e, 10);
    // Physics is optional: PyramidExec steps it only when work3 is set.
    if (ComObjPhysics* ph = ComObjPhysicsCreate(&e->pos)) {
        ph->floorRestitution = 0.39f;
        ph->flags |= 0x10u;
        task->work3 = ph;
    }
}

void PyramidExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->flags & kCarried) {
        const int n = PlayerIndexByHeldObject(task);
        if (n >= 0 && PlayerEntities[n]) {
            const qzAngle3& r = PlayerEntities[n]->rot;
            // The yaw is a quarter turn minus the holder's: 0x1000 gives 0x3000.
            e->rot = {r.x, 0x4000 - r.y, r.z};
        }
        // The chance is drawn only for a pyramid that holds an animal.
        if (task->setEntry && task->setEntry->user == 0)
            PyramidFirstPickUp(task, (e->index >> 4) > 0 ? static_cast<float>(platform::crt::Rand()) / 32768.0f : 1.0f);
    }
    if (task->work3) ComObjPhysicsStep(task);
}

void PyramidDisplay(Task* task) {
    const EntityData* e = task->entity;
    void* model = DataLibGetSymbol("pc_pyramid");
    if (!model || !qzMtxPush()) return;
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("pc_pyramid_tex"))) qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}
