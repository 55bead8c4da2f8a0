// The chimneys of stage 28 and the background chimney services of stage 54.
#include "src/stage_kit/sand/o_pc_chimney.h"

#include <cmath>
#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/set.h"

namespace {

// Chimneys come in two forms that share one collision shape and the same body and flame drawing. A
// placed chimney is a task that lights at random and counts its own steps. Background chimneys
// keep no lighting state: their step is worked out from the child index and the frame counter, so
// the separate body and flame passes agree within a frame. Their tasks only register collision,
// and drawing is left to whoever calls the two draw services.
constexpr std::uint8_t kIdle = 0, kLit = 1;

// The shape is for size 1. Callers scale the centre height, a and b in the entity's own collision
// info after CollisionInit.
CollisionShape ChimneyShape() {
    CollisionShape shape = {};
    shape.kind = kShapeCapsule;
    shape.contact = 0x77;
    shape.damage = 0x0C;
    shape.flags = 0xA000;
    shape.centre = {0.0f, -190.0f, 0.0f};
    shape.a = 25.0f;
    shape.b = 300.0f;
    return shape;
}

// The step counter lives in the task's last spare word.
std::int32_t& Step(Task* task) { return task->spare2.i; }

// Builds the library name from its parts: "body" and 3 give "pc_chimney_body3".
qzChunkModel* Model(const char* kind, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "pc_chimney_%s%d", kind, n);
    return static_cast<qzChunkModel*>(DataLibGetSymbol(name));
}

void UseList(const char* kind, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "pc_chimney_%s_tex%d", kind, n);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

void DrawBody(int frame, float s) {
    UseList("body", frame);
    if (qzChunkModel* body = Model("body", frame)) DrawModelScaled(body, s);
}

// A flame billboard at the stack top: fog off, drawn additively, then the
// renderer's words as they were.
void DrawFlame(int step, float s) {
    qzChunkModel* flame = Model("flame", step);
    if (!flame) return;
    const std::uint8_t fog = FogOnFlag;
    FogOnFlag = 0;
    // Changing FogOnFlag is followed by qzFogApply both here and at the end, so the renderer picks
    // up the new setting each time.
    qzFogApply();
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t blend = RenderStateWords[0];
    qzControlFlags |= 0x8000u;
    RenderStateWords[0] = 0x900u;
    UseList("flame", step);
    DrawModelScaled(flame, s);
    RenderStateWords[0] = 0x2500u;
    // The current material carries blend bits of its own, which restoring the saved words would
    // not reset, so they are put back to alpha here.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    RenderStateWords[0] = blend;
    qzControlFlags = flags;
    FogOnFlag = fog;
    qzFogApply();
}

// A billboard: the stack top keeps its position and loses its turn.
void KeepPositionOnly() {
    qzMatrix& top = *qzMatrixStack.top;
    // The position sits in elements 3, 7 and 11 and is copied out before the whole matrix is
    // overwritten. Any scale in the matrix is lost with the turn, so the size has to be passed to
    // the draw call.
    const float p[3] = {top.m[3], top.m[7], top.m[11]};
    top = {{1.0f, 0.0f, 0.0f, p[0], 0.0f, 1.0f, 0.0f, p[1], 0.0f, 0.0f, 1.0f, p[2]}};
}

float Size(const EntityData* e) { return 1.0f + e->scale.x; }

bool PlayerOneWithin(const qzVector& p, float r) {
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return false;
    const float dx = p1->pos.x - p.x, dy = p1->pos.y - p.y, dz = p1->pos.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) < r;
}

void BgCollisionExec(Task* task) { CollisionListAdd(task); }

// Each child of the tree in sibling order, with its index.
template <class F>
void ForEachChild(const qzObject* tree, F&& f) {
    // The root itself is not visited, nor are deeper levels. The index counts siblings from 0 and
    // sets a background chimney's place in the lighting cycle.
    if (!tree) return;
    int i = 0;
    for (const qzObject* node = tree->child.get(); node; node = node->sibling.get()) f(node, i++);
}

void NodeTransform(const qzObject* node) {
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    qzMtxRotZOrTop(nullptr, node->ang[2]);
    qzMtxRotYOrTop(nullptr, node->ang[1]);
    qzMtxRotXOrTop(nullptr, node->ang[0]);
}

// Whether the stack top's origin lies in front of the camera.
bool InFront() {
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    qzVector v;
    qzPointTransformTop(&origin, &v);
    // The limit of 100 rather than 0 still accepts an origin a little behind the camera, so a
    // large chimney does not vanish while part of it may be in view.
    return v.z < 100.0f;
}

} // namespace

void ChimneyInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    Step(task) = 0;
    task->exec = ChimneyExec;
    task->display = ChimneyDisplay;
    e->mode = kIdle;
    const CollisionShape shape = ChimneyShape();
    CollisionInit(task, &shape, 1, 4);
    // At size 2 the centre height becomes -380, a 50 and b 600.
    if (CollisionInfo* info = e->colli) {
        const float s = Size(e);
        info->shapes[0].centre.y *= s;
        info->shapes[0].a *= s;
        info->shapes[0].b *= s;
    }
}

void ChimneyExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    CollisionListAdd(task);
    const qzVector p = {e->pos.x, e->pos.y + 120.0f, e->pos.z};
    if (e->mode == kLit) {
        // Steps advance on even frames only, so ten steps last about 20 frames. The tenth advance
        // returns the chimney to idle.
        if ((FrameCounter & 1u) == 0 && ++Step(task) >= kChimneySteps) {
            e->mode = kIdle;
            Step(task) = 0;
        }
        // The mode is tested again because the lines above may just have ended the lighting; the
        // sound is then not requested.
        if (e->mode == kLit && PlayerOneWithin(p, 250.0f)) SePlayTimedAt(0x000D, task, &p.x, 1, 50, 15);
        return;
    }
    // This is a chance of about 1 in 300 per idle frame: a Rand() of 109 lights the chimney, 110
    // does not.
    if (static_cast<float>(platform::crt::Rand()) / 32768.0f < 0.0033333334f) {
        e->mode = kLit;
        Step(task) = 0;
        if (PlayerOneWithin(p, 250.0f)) SePlayAt(0x000C, &p.x, nullptr, 0, 50);
    }
}

void ChimneyDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    const float s = Size(e);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The value -1 stands for idle, which draws body frame 0 and no flame.
    const int step = e->mode == kLit ? task->spare2.i % kChimneySteps : -1;
    DrawBody(step >= 0 ? kChimneyBodyFrames[step] : 0, s);
    if (step >= 0) {
        qzMtxTranslateOrTop(nullptr, 0.0f, 110.0f, 0.0f);
        // Must follow the move to the stack top: once the turn is dropped, an offset would run
        // along the view's axes instead of the chimney's.
        KeepPositionOnly();
        DrawFlame(step, s);
    }
    qzMtxPop();
}

// Neighbours are 11 frames apart and a lighting lasts 10, so one idle frame separates them.
// Chimney 3 at frame 270 gives 303 mod 300, step 3; chimney 0 at frame 15 gives -1.
int ChimneyBgStep(int i, std::uint32_t f) {
    const std::uint32_t k = (static_cast<std::uint32_t>(11 * i) + f) % 300u;
    return k < kChimneySteps ? static_cast<int>(k) : -1;
}

void ChimneyBGCreate(const qzObject* tree) {
    // ForEachChild cannot be left early, so this flag makes the remaining calls do nothing after a
    // failure.
    bool stop = false;
    ForEachChild(tree, [&](const qzObject* node, int) {
        if (stop) return;
        Task* task = TaskCreate(2, BgCollisionExec, "ChimneyBGExec");
        EntityData* e = task ? TaskAllocEntityData() : nullptr;
        if (!e) {
            // A task that got no entity data is deleted, so none is left running without an
            // entity. Those made before it stay.
            if (task) TaskDelete(task);
            stop = true;
            return;
        }
        task->entity = e;
        e->pos = {node->pos[0], node->pos[1], node->pos[2]};
        e->rot = {node->ang[0], node->ang[1], node->ang[2]};
        e->scale = {3.0f, 3.0f, 3.0f};
        const CollisionShape shape = ChimneyShape();
        CollisionInit(task, &shape, 1, 4);
        if (e->colli) {
            e->colli->shapes[0].centre.y *= 3.0f;
            // Here a grows by 3.3 instead of 3, from 25 to 82.5.
            e->colli->shapes[0].a *= 3.3f;
            e->colli->shapes[0].b *= 3.0f;
        }
    });
}

void ChimneyBGDrawBodies(const qzObject* tree) {
    ForEachChild(tree, [](const qzObject* node, int i) {
        if (!qzMtxPush()) return;
        NodeTransform(node);
        if (InFront()) {
            const int k = ChimneyBgStep(i, FrameCounter);
            DrawBody(k >= 0 ? kChimneyBodyFrames[k] : 0, 3.0f);
        }
        qzMtxPop();
    });
}

void ChimneyBGDrawFlames(const qzObject* tree) {
    ForEachChild(tree, [](const qzObject* node, int i) {
        if (!qzMtxPush()) return;
        NodeTransform(node);
        // The offset is the placed chimney's flame height of 110 times the background size 3. It
        // comes before InFront, so the test is made at the flame and not at the base.
        qzMtxTranslateOrTop(nullptr, 0.0f, 330.0f, 0.0f);
        const int k = ChimneyBgStep(i, FrameCounter);
        if (InFront() && k >= 0) {
            KeepPositionOnly();
            DrawFlame(k, 3.0f);
        }
        qzMtxPop();
    });
}
