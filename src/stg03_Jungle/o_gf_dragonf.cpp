// The dragonfly "DFLY": its track, its rocking body and beating wings.
#include "src/stg03_Jungle/o_gf_dragonf.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/jungle/jungle_object_textures.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Moves a dragonfly along a repeating track and draws it there. ObjectDfly saves the placement as
// the track's origin and installs the other callbacks; from then on DragonflyExec advances the
// track and rewrites the entity's position each frame. Both displays go through DrawBody, which
// reads that position and the heading but takes the rocking and the wing beat from the stage's
// frame counter, so neither needs stored state.
constexpr const char* kSource = "o_gf_dragonf";
// Angle units in a degree, 65536 / 360: 90 degrees make 16384, the quarter turn below.
constexpr float kDegree = 182.04444f;
constexpr std::int32_t kQuarter = 0x4000;

DragonflyWork* WorkOf(Task* task) { return static_cast<DragonflyWork*>(task->work2); }

int Degrees(float degrees, std::int32_t phase) { return static_cast<int>(degrees * qzSinAng(phase) * kDegree); }

// The body on the stack top: turned to the heading, rocked about its pivot.
void DrawBody(Task* task, bool wings) {
    const DragonflyWork* w = WorkOf(task);
    const qzObject* model = DragonflyModel();
    if (!w || !model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    const auto f = static_cast<std::int32_t>(StageFrameCounter);
    const int pitch = Degrees(12.0f, f * 256);
    const int roll = Degrees(15.0f, f * 224);
    // The 64 frames are a quarter of the 256-frame pitch cycle, so the body is highest when the
    // pitch passes through zero.
    const float raise = 15.0f * qzSinAng((f + 64) * 256);
    qzTexListSetCurrent(Stage03ObjectTextures());
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, (w->heading - kQuarter) + e->rot.y);
    qzMtxTranslateOrTop(nullptr, model->pos[0], model->pos[1] + raise, model->pos[2]);
    qzMtxRotXOrTop(nullptr, pitch);
    qzMtxRotZOrTop(nullptr, roll);
    // Undoes the move to the pivot but not the raise, so the body turns about its own pivot and
    // still bobs.
    qzMtxTranslateOrTop(nullptr, -model->pos[0], -model->pos[1], -model->pos[2]);
    if (const auto* body = static_cast<const qzModel*>(model->model.get())) ModelDrawSorted(body);
    if (wings) DragonflyWingsDraw(model, Degrees(30.0f, f * 0x1E00));
    qzMtxPop();
}

} // namespace

std::int32_t DragonflyTurnStep(float speed, float radius) {
    // The distance flown over the circumference is the share of a full turn: speed 3.14 on radius
    // 100 gives 1.8 degrees, about 327.7 units, returned as 327.
    float step = speed / (radius * 6.28f) * 360.0f * kDegree;
    if (std::isnan(step)) step = 0.0f; // no speed and no radius
    // A radius of 0 (or one so small that a frame turns more than a quarter)
    // would make the step infinite or overflow the angle: a frame turns at
    // most the quarter turn, which ends the turning part of the track.
    if (!(std::fabs(step) <= static_cast<float>(kQuarter))) step = step < 0.0f ? -kQuarter : kQuarter;
    return static_cast<std::int32_t>(step);
}

// The two fields also tell the phase. While straight is 0 the heading climbs to the quarter turn,
// then straight grows to length, then the heading climbs on towards the half turn.
void DragonflyTrackStep(DragonflyWork* w, float v, float r, float length) {
    const std::int32_t step = DragonflyTurnStep(v, r);
    if (w->straight == 0.0f) {
        const std::int32_t h = w->heading + step;
        if (h > kQuarter) {
            w->heading = kQuarter;
            // A nonzero distance is what ends the first turn; from the next frame the straight
            // branches are taken.
            w->straight = v;
        } else {
            w->heading = static_cast<std::int16_t>(h);
        }
    } else if (w->straight < length) {
        w->straight += v;
        if (w->straight >= length) w->straight = length;
    } else if (w->heading + step > 0x8000 - step) {
        // The track restarts a step early, before the half turn is passed: with a step of 327,
        // heading 32407 gives 32734, above 32441, and both fields return to the first turn.
        w->heading = 0;
        w->straight = 0.0f;
    } else {
        w->heading += step;
    }
}

void ObjectDfly(Task* task) {
    if (!task->entity || ClipObjectByPlacementRange(task)) return;
    // The zeroed block is already the start of the track: heading 0 and straight 0.
    auto* w = static_cast<DragonflyWork*>(MemCallocTagged(1, sizeof(DragonflyWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    const EntityData* e = task->entity;
    // DragonflyExec overwrites the entity's position, so the placement has to be kept here.
    w->origin[0] = e->pos.x;
    w->origin[1] = e->pos.y;
    w->origin[2] = e->pos.z;
    task->work2 = w;
    task->exec = DragonflyExec;
    task->display = DragonflyDisplay;
    task->displaySorted = DragonflyDisplaySorted;
    task->destructor = DragonflyDestructor;
}

void DragonflyExec(Task* task) {
    if (ClipObjectByPlacementRange(task) || TimeStopMask) return;
    DragonflyWork* w = WorkOf(task);
    EntityData* e = task->entity;
    // The placement's scale holds the track's shape, not a size: x is the radius, y the straight
    // length, z the speed.
    const float r = e->scale.x;
    DragonflyTrackStep(w, e->scale.z, r, e->scale.y);
    qzMatrix m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    qzMtxTranslate(&m, w->origin[0], w->origin[1], w->origin[2]);
    qzMtxRotY(&m, e->rot.y);
    qzMtxTranslate(&m, 0.0f, 0.0f, w->straight);
    qzMtxRotY(&m, w->heading + kQuarter);
    // The point at the radius is turned by the heading, moved along the straight, turned by the
    // placement and last moved to the origin.
    e->pos = qzMtxApply(m, {r, 0.0f, 0.0f}, true);
}

void DragonflyDisplay(Task* task) { DrawBody(task, false); }
void DragonflyDisplaySorted(Task* task) { DrawBody(task, true); }

void DragonflyDestructor(Task* task) {
    if (DragonflyWork* w = WorkOf(task)) MemFreeTagged(w, kSource, __LINE__);
    // DrawBody tests this pointer, so a cleared one stops it from reading the freed block.
    task->work2 = nullptr;
}
