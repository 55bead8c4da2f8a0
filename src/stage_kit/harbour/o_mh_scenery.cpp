// The harbour's fixed scenery: the turning radar, the land cover, the static
// models with or without collision, and the invisible trigger that sends a
// command to a player and can end the rocket's launch.
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/harbour/o_mh_missile.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_objects.h"
#include "src/stage_kit/harbour/stg10_scenery.h"
#include "src/stage_kit/harbour/stg10_sea.h"
#include "src/stage_module/stage_object_handlers.h"
#include "src/world/set.h"

namespace {

// Small placed objects share one pattern here: the start function leaves if the placement is out
// of range, then installs the handlers. The static models go through one helper and the common
// object code, the cover becomes land, and the radar and the trigger run their own exec. Those two
// read the placement's rotation as settings, not as a facing: a turning speed for the radar, a
// mode bit for the trigger. The trigger also reaches the rocket directly through the stage's
// shared task slot.
CollisionShape Capsule(float y, float a, float b) {
    CollisionShape s{};
    s.kind = kShapeCapsule;
    s.contact = 0x77;
    s.centre = {0.0f, y, 0.0f};
    s.a = a, s.b = b;
    return s;
}

CollisionShape g_dammy[2] = {Capsule(-100.0f, 70.0f, 60.0f), Capsule(250.0f, 40.0f, 250.0f)};
CollisionShape g_cbri[1] = {[] {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.flags = 0x2000;
    // The centre height equals the half height b, so the box stands on the model's origin, from y
    // 0 to 10.
    s.centre = {0.0f, 5.0f, 0.0f};
    s.a = 12.0f, s.b = 5.0f, s.c = 0.6f;
    return s;
}()};

void StaticStart(Task* task, const char* model, CollisionShape* shapes, int count) {
    if (ClipObjectByPlacementRange(task)) return;
    const qzObject* o = MhTemplate(model);
    void* chunk = o ? o->model.get() : nullptr;
    // The shape arrays are shared by every placement of a model. The destructor is set only once
    // the setup has succeeded.
    if (!ComObjInit(kComObjClipEveryFrame, task, chunk, shapes, count, Stage10ObjectTextures)) return;
    task->destructor = ObjectDetachWorks;
}

} // namespace

// --- The radar ---

void ObjectMhRader(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = RaderExec;
    task->display = RaderDisplay;
    task->destructor = NullTaskFunc;
    task->spare1.i = 0;
}

void RaderExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The placement's yaw is the step per frame: 0x100 makes a full turn in 256 frames, and 0xFF00
    // turns the other way at the same speed. The mask wraps the sum at one turn.
    task->spare1.i = (task->spare1.i + (task->entity->rot.y & 0xFFFF)) & 0xFFFF;
}

void RaderDisplay(Task* task) {
    const qzObject* o = MhTemplate("draw_mh_rader");
    if (!o) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(Stage10ObjectTextures);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (o->model) qzModelDraw(MhModelOf(o));
    // The dish's offset is applied on top of the base's matrix, so the base has to be drawn first;
    // one push and pop serves both.
    if (const qzObject* dish = o->child.get()) {
        qzMtxTranslateOrTop(nullptr, dish->pos[0], dish->pos[1], dish->pos[2]);
        qzMtxRotYOrTop(nullptr, task->spare1.i);
        qzModelDraw(MhModelOf(dish));
    }
    qzMtxPop();
}

// --- Land cover and static models ---

void ObjectMhCover(Task* task) {
    const qzObject* o = MhTemplate("object_mh_cover");
    if (!o) {
        ObjectRetire(task);
        return;
    }
    const qzObject* draw = MhDrawTree("object_mh_cover");
    // The land comes from the template, the picture from a separate draw tree, which may be
    // absent; only a missing template retires the object.
    ComObjSetupLandModel(task, Stage10ObjectTextures, draw ? MhModelOf(draw) : nullptr, nullptr, 0, o, kLandPieceClip);
}

void ObjectMhDammy(Task* task) { StaticStart(task, "object_mh_dammy", g_dammy, 2); }
void ObjectMhCbri(Task* task) { StaticStart(task, "object_mh_cbri", g_cbri, 1); }
void ObjectMhNet(Task* task) { StaticStart(task, "object_mh_net", nullptr, 0); }
void ObjectMhIsland(Task* task) { StaticStart(task, "object_mh_island", nullptr, 0); }

// --- The invisible trigger ---

void ObjectMhBcol(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = BcolExec;
    task->destructor = NullTaskFunc;
}

void BcolExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const bool ending = e->rot.x & 1;
    if (e->action == 0) {
        // The result is the player's number plus one, with 0 for nobody, hence the p - 1 below.
        // Action 1 keeps the command from being sent again while the player stays inside.
        if (const int p = PlayerWithinRadius(&e->pos, e->scale.x + 10.0f)) {
            e->action = 1;
            if (ending) {
                PlayerSetCommand(p - 1, 34, 0);
                ObjectRetire(task);
            } else {
                PlayerSetCommand(p - 1, 15, 0);
            }
        }
    }
    // This stands outside the touch test, so an ending trigger finishes the rocket as soon as it
    // runs, with or without a player near. Checking for the finished state first keeps the counter
    // from being reset every frame.
    if (ending && Stage10MissileSlot && Stage10MissileSlot->entity &&
        Stage10MissileSlot->entity->action != kMissileFinished) {
        Stage10MissileSlot->entity->action = kMissileFinished;
        Stage10MissileSlot->entity->counter = 0;
    }
}
