// The sliding spinning container.
#include "src/stg24_VuridorAdiriD/o_ee_cont.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/world/set.h"

namespace {

// Runs a body along the local x axis of its placement, with the travelled distance in a float that
// work2 owns and the fade in spare1. Setup gives the task one collision child; each exec steps the
// distance, works out the fade and moves the child, and display draws the model from the same two
// values. Exec and display read work2 without a check, so they are installed only after the
// allocation has succeeded.
constexpr const char* kFile = "o_ee_cont";
constexpr CollisionShape kBody = {0, kShapeOrientedCylinder, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 50.0f, 85.0f, 0.0f, 0, 0, 0, 0};

float& DistanceOf(Task* task) { return *static_cast<float*>(task->work2); }

// The body's point along the line: local x = p2 / 2 + p1 - d.
qzVector BodyAt(const EntityData* e, float localX) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    const qzVector local = {localX, 0.0f, 0.0f};
    qzVector out;
    qzPointTransform(&m, &local, &out, 0);
    return out;
}

// The flag changes even while fog is suppressed; only the call that applies it is held back.
void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    if (!FogSuppressed) qzFogApply();
}

} // namespace

// With p1 = 10 and p2 = 30 the line is 50 long: d = 49 at speed 2 gives 51 and restarts at 0, the
// overshoot being dropped. A d of exactly 50 is kept for that frame.
float EeContStep(float d, float p1, float p2, float p3) {
    const float length = 2.0f * p1 + p2;
    d += p3;
    if (d < 0.0f) return length;
    if (d > length) return 0.0f;
    return d;
}

// With p1 = 10 and p2 = 30, d = 5 gives 0.5, d = 20 gives 1 and d = 45 gives 1 - 5 / 10 = 0.5.
// Both ends give 0, so the jump between them falls where the body has faded out.
float EeContFade(float d, float p1, float p2) {
    if (!(p1 > 0.0f)) return 1.0f; // no fade stretch: nothing to divide by
    if (d < p1) return d / p1;
    if (d > p1 + p2) return 1.0f - (d - (p1 + p2)) / p1;
    return 1.0f;
}

void EeContExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // A reference, so the step below is written back into the work2 block that display reads.
    float& d = DistanceOf(task);
    d = EeContStep(d, e->scale.x, e->scale.y, e->scale.z);
    task->spare1.f = EeContFade(d, e->scale.x, e->scale.y);
    if (Task* child = task->firstChild; child && child->entity)
        child->entity->pos = BodyAt(e, e->scale.y / 2.0f + e->scale.x - d);
}

void EeContDisplay(Task* task) {
    const EntityData* e = task->entity;
    const float d = DistanceOf(task);
    const float f = task->spare1.f;
    FogSwitch(0);
    if (qzMtxPush()) {
        qzTexListSetCurrent(Stage24ObjectTextures);
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxTranslateOrTop(nullptr, e->scale.y / 2.0f + e->scale.x - d, 0.0f, 0.0f);
        // At 65536 units to a turn, 256 units a frame make one spin in 256 frames.
        const auto spin = static_cast<std::int32_t>(FrameCounter * 256u);
        if (spin) qzMtxRotXOrTop(nullptr, spin);
        if (f > kEeContOpaque) {
            if (const qzModel* m = CgModelOf(CgTemplate("draw_ee_cont"))) ModelDrawSorted(m);
        } else if (const qzModel* m = CgModelOf(CgTemplate("draw_ee_cont_clear"))) {
            // The two colours differ only in their top byte, so the fade changes that byte alone.
            ModelDrawSortedFlag(m, ColorLerp(0x00FFFFFFu, 0xFFFFFFFFu, f));
        }
        qzMtxPop();
    }
    // Outside the push test, so the fog comes back on even when nothing could be drawn.
    FogSwitch(1);
}

void EeContRelease(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kFile, 149);
    task->work2 = nullptr;
}

void ObjectEeCont(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* d = static_cast<float*>(MemCallocTagged(1, sizeof(float), kFile, 104));
    if (!d) return;
    if (task->work2) MemFreeTagged(task->work2, kFile, 104);
    task->work2 = d;
    task->display = EeContDisplay;
    task->exec = EeContExec;
    task->destructor = EeContRelease;
    task->spare1.f = 0.0f;
    EntityData* e = task->entity;
    if (Task* child = ComObjCreateCollisionChild(task, &kBody, 1, 0); child && child->entity) {
        child->entity->rot = {0, e->rot.y, 0};
        child->entity->pos = BodyAt(e, -*d);
    }
}
