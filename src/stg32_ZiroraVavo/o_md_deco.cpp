// Stage 32's decorations: the running light bar "BLINE", the pile-driver
// "BORING" that pounds the ground, the pole "POLE" with its turning head and
// pulsing light, and the fence "FENCE" with its pulsing light.
#include <cmath>
#include <algorithm>
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_earthshake.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/set.h"

namespace {

// Each Object function here sets up one decoration by installing its exec, display and destructor
// callbacks on the task, and the task system drives it from there. The execs test the placement
// range before doing anything else, and the pole and fence also submit a collision shape. The
// pile-driver alone keeps state between frames, in work2; the others compute their motion from
// FrameCounter, so their copies pulse and turn in step. The displays share PushFrame and DrawPart.
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* node) { return node ? static_cast<const qzModel*>(node->model.get()) : nullptr; }

const CollisionShape kPoleShape = {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 20.0f, 0.0f}, 10.0f, 20.0f, 0.0f, 0, 0, 0, 0};
const CollisionShape kFenceShape = {0, kShapeBox, 0x77, 0, 0, {0.0f, 10.0f, 0.0f}, 60.0f, 10.0f, 2.5f, 0, 0, 0, 0};

// A full turn is 65536 angle units, so a pulse lasts 65536 / 768, about 85 frames. The sine is
// moved from -1..1 to 0..1, so frame 0 starts halfway between the colours. Unsigned wrap-around of
// the product falls on a whole turn and causes no jump.
std::uint32_t PulseColour() {
    const float s = qzSinAng(static_cast<std::int32_t>(768u * FrameCounter));
    return ColorLerp(0xFFFFFFFFu, 0xFF101010u, (s + 1.0f) / 2.0f);
}

// Pushes the object's frame: its position and its Z, Y and X angles.
bool PushFrame(const EntityData* e) {
    // On false nothing was pushed, so the caller must pop only after a true result.
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    return true;
}

void DrawPart(const qzObject* node, std::uint32_t tint) {
    const qzModel* model = ModelOf(node);
    if (!model) return;
    // White would leave the colours as they are, so it takes the plain draw path.
    if (tint == 0xFFFFFFFFu) ModelDrawSorted(model);
    else ModelDrawSortedTinted(tint, model);
}

void ClippedCollisionExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The shape is submitted again on each exec, and a task that has just been clipped must not
    // get this far.
    CollisionListAdd(task);
}

void ClipOnlyExec(Task* task) { ClipObjectByPlacementRange(task); }

// --- BLINE ---

void BLineDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* light = Data("stg32_bline");
    const auto* model = light ? static_cast<const qzBasicModel*>(light->model.get()) : nullptr;
    if (!model || !PushFrame(e)) return;
    qzTexListSetCurrent(List("texlist_stg32_bline"));
    // Applied after the object's rotation, so the light runs along the object's own X axis.
    qzMtxTranslateOrTop(nullptr, BLineShift(FrameCounter, e->scale.x, e->scale.y), 0.0f, 0.0f);
    // Moving to the model's centre, scaling and moving back stretches it about that centre;
    // scaling alone would also shift a model whose centre is off the origin. A scale.z of 0.5
    // gives a factor of 1.5.
    qzMtxTranslateOrTop(nullptr, model->centre[0], model->centre[1], model->centre[2]);
    qzMtxScale(1.0f, 1.0f, e->scale.z + 1.0f);
    qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
    ModelDrawSorted(reinterpret_cast<const qzModel*>(model));
    qzMtxPop();
}

// --- BORING ---

BoringState* BoringOf(Task* task) { return static_cast<BoringState*>(task->work2); }

void BoringDestroy(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, "o_md_boring", 1);
    task->work2 = nullptr;
}

void BoringExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    BoringState* s = BoringOf(task);
    // BoringStep returns true for the first contact of a stroke only, so the small rebounds make
    // neither shake nor sound.
    if (!s || !BoringStep(s)) return;
    EsShakeRadStart(&e->pos, 50.0f, 2.0f);
    if (PlayerWithinRadius(&e->pos, 500.0f)) SePlayTimedAt(0x0007, task, &e->pos.x, 1, 80, 80);
}

void BoringDisplay(Task* task) {
    const EntityData* e = task->entity;
    const BoringState* s = BoringOf(task);
    if (!s || !PushFrame(e)) return;
    qzTexListSetCurrent(List("texlist_stg32_boring"));
    DrawPart(Data("stg32_boring_base"), 0xFFFFFFFFu);
    // The base is drawn first, in the unmoved frame. The hammer then sits at height - 160: level
    // with the frame at the top of the stroke, 160 below it on the ground.
    qzMtxTranslateOrTop(nullptr, 0.0f, -(160.0f - s->height), 0.0f);
    DrawPart(Data("stg32_boring_hammer"), 0xFFFFFFFFu);
    qzMtxPop();
}

// --- POLE and FENCE ---

void PoleDisplay(Task* task) {
    if (!PushFrame(task->entity)) return;
    qzTexListSetCurrent(List("texlist_stg32_pole"));
    DrawPart(Data("stg32_pole"), 0xFFFFFFFFu);
    DrawPart(Data("stg32_pole_light"), PulseColour());
    // Turned only after the pole and light are drawn, so the head alone rotates, one turn in 65536
    // / 256 = 256 frames.
    qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(256u * FrameCounter));
    DrawPart(Data("stg32_pole_head"), 0xFFFFFFFFu);
    qzMtxPop();
}

void FenceDisplay(Task* task) {
    if (!PushFrame(task->entity)) return;
    qzTexListSetCurrent(List("texlist_stg32_fence"));
    DrawPart(Data("stg32_fence"), 0xFFFFFFFFu);
    DrawPart(Data("stg32_fence_light"), PulseColour());
    qzMtxPop();
}

} // namespace

// Signs are ignored, and the added 0.1 keeps the step from being zero. A p1 of 10.5 and a p2 of
// 0.9 give steps of about 1 and a cycle of 10, so frame 23 shows a shift of about 3.
float BLineShift(std::uint32_t frame, float p1, float p2) {
    const float s = std::fabs(p2) + 0.1f;
    const float l = std::fabs(p1);
    // A light shorter than one step stands still: the count of steps is at
    // least 1.
    const auto steps = static_cast<std::int64_t>(l / s);
    const std::uint32_t n = steps < 1 ? 1u : static_cast<std::uint32_t>(std::min<std::int64_t>(steps, 0x7FFFFFFF));
    return static_cast<float>(frame % n) * s;
}

// One frame of the stroke: fall, bounce, rest, then rise. The contacts count both marks the first
// hit and decides when the lift begins.
bool BoringStep(BoringState* s) {
    bool first = false;
    s->height += s->speed;
    if (s->height < 0.0f) {
        s->height = 0.0f;
        // The rebound keeps 38 percent of the speed: a hit at -10 leaves at 3.8, which the pull
        // and drag below cut to 2.97.
        s->speed = std::fabs(s->speed) * 0.38f;
        first = s->contacts == 0;
        ++s->contacts;
    }
    s->speed = (s->speed - 0.8f) * 0.99f;
    // After enough contacts the fall is switched off and the hammer climbs 2 units a frame, 80
    // frames from the ground to 160. Clearing the count at the top ends the climb, and the next
    // stroke falls from rest.
    if (s->contacts >= kBoringGroundFrames) {
        s->speed = 0.0f;
        s->height += 2.0f;
        if (s->height >= 160.0f) {
            s->height = 160.0f;
            s->contacts = 0;
        }
    }
    return first;
}

void ObjectMdBline(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ClipOnlyExec;
    task->display = BLineDisplay;
    task->destructor = NullTaskFunc;
}

void ObjectMdBoring(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // If this fails, the exec and display both return on the null state.
    task->work2 = MemCallocTagged(1, sizeof(BoringState), "o_md_boring", 1);
    task->exec = BoringExec;
    task->display = BoringDisplay;
    task->destructor = BoringDestroy;
}

void ObjectMdPole(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionInit(task, &kPoleShape, 1, 4);
    task->exec = ClippedCollisionExec;
    task->display = PoleDisplay;
    task->destructor = NullTaskFunc;
}

void ObjectMdFence(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionInit(task, &kFenceShape, 1, 4);
    task->exec = ClippedCollisionExec;
    task->display = FenceDisplay;
    task->destructor = NullTaskFunc;
}
