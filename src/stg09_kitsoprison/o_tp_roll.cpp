// Stage 09's roller "ROLL": a drum that turns in its frame by its placement's
// speed, humming.
#include "src/stg09_kitsoprison/stg09_objects.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/world/set.h"

namespace {

// Spins a drum by adding to the entity's counter, which serves as a 16-bit angle. ObjectTpRoll
// attaches the callbacks and one collision shape, RollExec advances the angle, and RollDisplay
// draws the frame and then the drum turned by it. No work area is allocated, so no destructor is
// set.
constexpr float kAngleUnitsPerDegree = 182.04445f;

constexpr CollisionShape RollShape() {
    CollisionShape s{};
    s.kind = kShapeOrientedCylinder;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.centre = {0.0f, 0.0f, 0.0f};
    s.a = 100.0f, s.b = 20.0f, s.c = 0.0f;
    s.angX = 0x4000, s.angZ = 0x4000;
    return s;
}
constexpr CollisionShape kRollShape = RollShape();

void RollDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The tilt comes before the yaw here, and that order matters because rotations don't commute.
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(&Stage09ObjTex);
    if (const qzModel* frame = PrisonModel("o_tp_roll_frame")) ModelDrawSorted(frame);
    // Added after the frame is drawn, so only the drum turns.
    qzMtxRotZOrTop(nullptr, e->counter);
    if (const qzModel* roller = PrisonModel("o_tp_roll")) ModelDrawSorted(roller);
    qzMtxPop();
}

} // namespace

void ObjectTpRoll(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->index = 0;
    task->exec = RollExec;
    task->display = RollDisplay;
    CollisionInit(task, &kRollShape, 1, 4);
}

void RollExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // A scale.x of 2 adds 364 units, 2 degrees with the fraction cut off, so a turn takes about
    // 180 calls. The 16-bit wrap is a full circle, so it causes no jump.
    e->counter = static_cast<std::uint16_t>(e->counter + static_cast<std::int32_t>(e->scale.x * kAngleUnitsPerDegree));
    CollisionListAdd(task);
    if (e->colli) e->colli->shapes[0].angY = e->rot.y;
    SePlayTimedAt(12, task, &e->pos.x, 1, 0, 20);
}
