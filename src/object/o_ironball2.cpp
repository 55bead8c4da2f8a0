// The spinner: a ground probe that repeats until land is found, dust under the
// rolling balls every 8th frame, the rise and sink between its limits, and the
// spin that a time stop holds while the hub and balls still hurt.
#include "src/object/o_ironball2.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/world/land.h"
#include "src/world/set.h"

// Sets up and runs a spinner. ObjectIronBall allocates the work, builds one collision set for hub,
// balls and bar, and hands over to IronBallExec, which each unclipped frame lists the collision,
// looks for land, throws dust, moves the height and advances the spin. The draw methods read the
// results: the entity's y angle, the rolling angle in the work and the land height in the task's
// spare1. Entity fields carry state here: counter times the probe, index the dust, action the
// vertical direction, and rot.z two switches.
IronBallModelSet IronBallModels;

namespace {
constexpr const char* kSource = "OBJECT/o_ironball2";
// Compared for exact equality, so spare1 must hold this very value until a probe finds land.
constexpr float kNoGround = -1000000.0f;
constexpr float kAngleUnitsPerDegree = 182.04445f;
// 69.08 is 6.28 x 11, using the same rounded 6.28 as the arc length in IronBallExec.
constexpr float kBallCircumference = 69.08f;

IronBallWork* WorkOf(Task* t) { return static_cast<IronBallWork*>(t->work4); }
// Distance from the hub to a ball's centre: scale x 0 gives 20, scale x 1 gives 40.
float Arm(const EntityData* e) { return (e->scale.x + 1.0f) * 20.0f; }

CollisionShape Sphere(float x, float radius) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.damage = 0xE2;
    s.flags = 0x400;
    s.centre = {x, 10.0f, 0.0f};
    s.a = radius;
    return s;
}

// A point (x, 0, z) of the bar's frame turned by the spin angle.
qzVector Turned(std::int32_t angle, float x, float z) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, angle);
    const qzVector in{x, 0.0f, z};
    qzVector out{};
    qzVecTransform(&m, &in, &out);
    return out;
}

void Dust(EntityData* e) {
    const float r = Arm(e);
    // The arc a ball covers in one frame, negated. With scale x 0 and scale y 1 the arm is 20 and
    // the turn 2 degrees, so 2 / 360 x 20 x 6.28 is about 0.7.
    const float travel = -(e->scale.y + 1.0f) / 360.0f * r * 6.28f;
    for (int ball = 0; ball < 2; ++ball) {
        const std::int32_t angle = e->rot.y + (ball ? 0x8000 : 0);
        const qzVector at = Turned(angle, r, 0.0f);
        const qzVector point{e->pos.x + at.x, e->pos.y + at.y, e->pos.z + at.z};
        // The travel lies on z while the arm lies on x, so after the turn the speed is at right
        // angles to the arm.
        const qzVector speed = Turned(angle, 0.0f, travel);
        if (ball == 0) EffSpawnDustHeavy(&point, &speed, 3.0f);
        else EffSpawnDust(&point, &speed, 3.0f);
    }
}

} // namespace

void ObjectIronBall(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<IronBallWork*>(MemCallocTagged(1, sizeof(IronBallWork), kSource, __LINE__));
    if (!w) return;
    task->work4 = w;  // freed by the deletion
    EntityData* e = task->entity;
    const float r = Arm(e);
    CollisionShape shapes[4] = {Sphere(0.0f, 4.0f), Sphere(r, 10.0f), Sphere(-r, 10.0f), {}};
    CollisionShape& bar = shapes[3];
    bar.kind = kShapeOrientedCylinder;
    bar.contact = 0x77;
    bar.centre = {0.0f, 10.0f, 0.0f};
    bar.a = 1.0f;
    // The bar's size follows the arm, so its shape grows with the placement's scale x like the
    // drawn bar.
    bar.b = r;
    bar.c = 5.0f;
    bar.word = 0x4000;
    if (!CollisionInit(task, shapes, 4, 4)) return;
    task->display = IronBallDraw;
    if (!(e->rot.z & 1)) task->displaySorted = IronBallShadeDraw;
    task->exec = IronBallExec;
    // From here rot.z is two switches, not an angle: 1 leaves out dust and shades, 2 makes the
    // spinner rise and sink.
    e->rot.z &= 3;
    e->action = 0;
    e->rot.x = 0;
    w->startY = e->pos.y;
    w->rolling = 0;
    // A counter of 1 makes the first IronBallExec probe at once.
    e->counter = 1;
    e->index = 0;
    task->spare1.f = kNoGround;
}

void IronBallExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionListAdd(task);
    EntityData* e = task->entity;
    IronBallWork* w = WorkOf(task);
    // The counter is 1 to probe now, above 1 to wait, and 0 once land is found. A failed probe
    // sets 40, which counts down to 1 over 39 frames, so the next probe comes on the 40th.
    if (e->counter == 1) {
        std::int32_t angles[3];
        const float ground = GroundHeightAt(e->pos.x, e->pos.y + 10.0f, e->pos.z, angles);
        task->spare1.f = ground;
        if (ground != kNoGround) {
            // A rising spinner keeps its placed height, since its limits are measured from startY.
            if (!(e->rot.z & 2)) e->pos.y = ground;
            e->counter = 0;
        } else {
            e->counter = 40;
        }
    } else if (e->counter > 1) {
        --e->counter;
    }
    if (e->counter == 0 && TimeStopMask == 0 && !(e->rot.z & 1)) {
        if (e->index == 0) Dust(e);
        // Counts 0 to 7 and advances only inside this test, so a time stop also holds the dust
        // rhythm.
        e->index = static_cast<std::uint8_t>((e->index + 1) & 7);
    }
    if (e->rot.z & 2) {
        const float travel = e->scale.z;
        // Action 0 or 1 rises and 2 sinks, clamped at startY plus or minus scale z. With scale z 5
        // the first rise takes about 50 frames and the full way down about 100.
        if (e->action < 2) {
            e->pos.y += 0.1f;
            if (e->pos.y >= w->startY + travel) {
                e->pos.y = w->startY + travel;
                e->action = 2;
            }
        } else {
            e->pos.y -= 0.1f;
            if (e->pos.y <= w->startY - travel) {
                e->pos.y = w->startY - travel;
                e->action = 1;
            }
        }
    }
    if (TimeStopMask == 0) {
        const float step = e->scale.y + 1.0f;
        e->rot.y += static_cast<std::int32_t>(step * kAngleUnitsPerDegree);
        // The arc over the circumference gives the roll. An arm of 20 at 1 degree a frame rolls 20
        // / 11 = 1.82 degrees, stored as -330 after truncation.
        w->rolling += static_cast<std::int32_t>(Arm(e) * 6.28f * step / 360.0f / kBallCircumference * 360.0f *
                                                -kAngleUnitsPerDegree);
    }
}

void IronBallDraw(Task* task) {
    const EntityData* e = task->entity;
    const IronBallWork* w = WorkOf(task);
    if (!w || !IronBallModels.hub || !qzMtxPush()) return;
    const float r = Arm(e);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + 10.0f, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(IronBallModels.texList);
    qzChunkModelDrawCached(IronBallModels.hub);
    // The bar has its own push so its stretch does not reach the balls. The factor equals the arm
    // divided by 20.
    if (IronBallModels.bar && qzMtxPush()) {
        qzMtxScale(e->scale.x + 1.0f, 1.0f, 1.0f);
        qzChunkModelDrawCached(IronBallModels.bar);
        qzMtxPop();
    }
    if (IronBallModels.ball) {
        for (int ball = 0; ball < 2; ++ball) {
            // Leaves the loop instead of returning, so the outer push is still popped.
            if (!qzMtxPush()) break;
            qzMtxTranslateOrTop(nullptr, ball ? -r : r, 0.0f, 0.0f);
            // The second ball's reversed roll followed by a half turn makes it the first ball
            // turned half round the hub.
            qzMtxRotXOrTop(nullptr, ball ? -w->rolling : w->rolling);
            if (ball) qzMtxRotYOrTop(nullptr, 0x8000);
            qzChunkModelDrawCached(IronBallModels.ball);
            qzMtxPop();
        }
    }
    qzMtxPop();
}

void IronBallShadeDraw(Task* task) {
    const EntityData* e = task->entity;
    const float ground = task->spare1.f;
    if (ground == kNoGround) return;
    const float r = Arm(e);
    const float sizes[3] = {5.0f, 10.0f, 10.0f};
    const float along[3] = {0.0f, r, -r};
    for (int i = 0; i < 3; ++i) {
        const qzVector at = Turned(e->rot.y, along[i], 0.0f);
        if (!qzMtxPush()) return;
        // The shades use the land height found under the hub and stay there while the spinner
        // rises. The 0.1 keeps them from coinciding with the land surface.
        qzMtxTranslateOrTop(nullptr, e->pos.x + at.x, ground + 0.1f, e->pos.z + at.z);
        qzMtxScale(sizes[i], 1.0f, sizes[i]);
        RoundShadeDraw();
        qzMtxPop();
    }
}
