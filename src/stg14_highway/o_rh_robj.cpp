// The highway's road objects by variant. Each placement takes its variant's
// model and collision from the stage's data; variant 8 of the road objects
// has collision only. The road objects' lamps blink in turn, the poles'
// panels scroll, the arrows' lamps chase.
#include "src/stg14_highway/o_rh_robj.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_land.h"
#include "src/stg14_highway/stg14.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"

namespace {

// Runs three classes of placed objects through one shared start and exec, with a display for each
// class. Start stores the class in the index byte and a marker for one kind of arrow in the action
// byte, and later calls read both back. The variant is worked out again from rotation x whenever a
// model is wanted, so rotation x must go on naming the same variant after the start. Exec advances
// the entity's count, which the poles' display turns into a texture scroll.
constexpr std::uint8_t kRoadShapes[10] = {1, 7, 7, 7, 7, 4, 1, 2, 1, 1};
constexpr std::uint8_t kPoleShapes[3] = {4, 5, 5};
constexpr std::uint8_t kArrowShapes[2] = {0, 1};
constexpr int kRoadNoModel = 8;
constexpr int kRoadTurnedByZ = 7;
constexpr std::uint8_t kArrowH3 = 0xFF;

const qzObject* ModelOf(const EntityData* e) {
    const RhVariantClass& c = kRhVariantClasses3[e->index % kRhVariantClasses];
    // The 0xFF marker forces variant 0 because such an arrow uses rotation x as a real angle.
    // Otherwise the low byte picks the variant: 0x10D gives 13, and 13 mod 10 names "rh_robj3".
    const int v = e->action == kArrowH3 ? 0 : RhVariantOf(e->index, e->rot.x);
    if (e->index == 0 && v == kRoadNoModel) return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, c.model, v);
    return static_cast<const qzObject*>(DataLibGetSymbol(name));
}

const qzModel* ModelAt(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

bool Culled(const EntityData* e, const qzObject* o) {
    qzVector v;
    // The position goes through the matrix on top of the stack, so this must run before the caller
    // pushes and translates. A model of radius 25 is dropped once its transformed z passes 35;
    // without a model the limit is 10.
    qzPointTransformTop(&e->pos, &v);
    const qzModel* m = ModelAt(o);
    return v.z > (m ? m->radius : 0.0f) + 10.0f;
}

void FogBack(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

void Blend(std::uint32_t code) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | code;
}

void Start(Task* task, int cls, std::uint8_t byte0, void (*display)(Task*)) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->action = byte0;
    e->index = static_cast<std::uint8_t>(cls);
    e->command = static_cast<std::uint8_t>(kRhVariantClasses3[cls].count);
    task->exec = RhVariantExec;
    task->display = display;
    task->destructor = RhVariantDestroy;
    const int v = byte0 == kArrowH3 ? 0 : RhVariantOf(cls, e->rot.x);
    const int shapes = kRhVariantClasses3[cls].shapes[v];
    if (shapes > 0) {
        char name[40];
        std::snprintf(name, sizeof name, kRhVariantClasses3[cls].model, v);
        // The collision symbol is the model's name with a suffix, so road variant 3 looks up
        // "rh_robj3_colli" and passes 7 shapes. That number comes from the table, not the data, so
        // the two must agree.
        std::snprintf(name + std::strlen(name), sizeof name - std::strlen(name), "_colli");
        if (const auto* list = static_cast<const CollisionShape*>(DataLibGetSymbol(name)))
            CollisionInit(task, list, shapes, 4);
    }
    if (cls == 2 && v == 0) {
        // Any even low byte, such as 4, selects variant 0, and after this reset 0 still does. The
        // marked arrow keeps its angle for the display. Both get a land child, as this variant has
        // no collision shapes.
        if (byte0 != kArrowH3) e->rot.x = 0;
        if (const auto* land = static_cast<const qzObject*>(DataLibGetSymbol("rh_arrow_land")))
            ComObjCreateChildLand(1, task, land);
    }
}

} // namespace

// Rows are indexed by the class number given to Start. Each count must match the length of its
// shapes array, which is indexed by a variant below that count.
const RhVariantClass kRhVariantClasses3[kRhVariantClasses] = {
    {"rh_robj%d", 10, kRoadShapes},
    {"rh_pole%d", 3, kPoleShapes},
    {"rh_arrow%d", 2, kArrowShapes},
};

// Masking before the modulo keeps the result non-negative: a rotation of -1 becomes 255, which is
// variant 5 of 10.
int RhVariantOf(int cls, std::int32_t rotationX) { return (rotationX & 0xFF) % kRhVariantClasses3[cls].count; }

void RhVariantAnimate(std::uint32_t* frames, std::uint16_t* count, bool frozen) {
    if (frozen) return;
    if (++*frames > 5) {
        *frames = 0;
        *count = static_cast<std::uint16_t>((*count + 1) & 0xFF);
    }
}

void RhRobjEntry(Task* task) { Start(task, 0, 0, RhRobjDisplay); }
void RhRobjSEntry(Task* task) { Start(task, 0, 0, RhRobjDisplay); }
void RhRobjMEntry(Task* task) { Start(task, 0, 0, RhRobjDisplay); }
void RhPoleEntry(Task* task) { Start(task, 1, 0, RhPoleDisplay); }
void RhArrowEntry(Task* task) { Start(task, 2, 0, RhArrowDisplay); }
void RhArrowH3Entry(Task* task) { Start(task, 2, kArrowH3, RhArrowDisplay); }

void RhVariantExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action != kArrowH3 && e->colli) CollisionListAdd(task);
    RhVariantAnimate(&task->spare1.u, &e->counter, StageFrozen != 0);
}

void RhVariantDestroy(Task*) {}

void RhRobjDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* o = ModelOf(e);
    const qzModel* model = ModelAt(o);
    // The push is tested last, so an early return leaves no matrix to pop; past this point the
    // function must reach its final pop.
    if (!model || Culled(e, o) || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage14ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Rotation x already holds the variant number, so variant 7 takes its turn about x from
    // rotation z.
    if (RhVariantOf(0, e->rot.x) == kRoadTurnedByZ) qzMtxRotXOrTop(nullptr, e->rot.z);
    ModelDrawSorted(model);
    if (const qzObject* lamp = o->child.get()) {
        const auto alpha = static_cast<std::uint32_t>(RhRobjLampAlpha());
        if (qzMtxPush()) {
            qzMtxTranslateOrTop(nullptr, lamp->pos[0], lamp->pos[1], lamp->pos[2]);
            if (const qzModel* m = ModelAt(lamp)) ModelDrawSortedFlag(m, (alpha << 24) | 0xFFFFFFu);
            if (const qzObject* other = lamp->sibling.get()) {
                // No push separates the two lamps, so this offset adds to the first lamp's
                // position. The alphas are complements: 200 on the first gives 55 on the second.
                qzMtxTranslateOrTop(nullptr, other->pos[0], other->pos[1], other->pos[2]);
                if (const qzModel* m = ModelAt(other)) ModelDrawSortedFlag(m, ((255u - alpha) << 24) | 0xFFFFFFu);
            }
            Blend(kMaterialBlendAlpha);
            qzMtxPop();
        }
    }
    qzMtxPop();
}

void RhPoleDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* o = ModelOf(e);
    const qzModel* model = ModelAt(o);
    if (!model || Culled(e, o) || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage14ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, o->ang[1] + e->rot.y);
    ModelDrawSorted(model);
    // The child is tested but not drawn: its presence turns on the two panels built below.
    if (o->child.get()) {
        FogBack(0);
        // The count moves every six unfrozen frames and 32 counts scroll one texture height, so
        // that takes 192 frames. The wrap from 255 to 0 does not jump, since 256 / 32 is 8 whole
        // textures. The second panel runs half a texture ahead.
        const float f = static_cast<float>(e->counter) / 32.0f, g = f + 0.5f;
        const std::uint32_t white = 0xFFFFFFFFu;
        const qzScreenVertexTex strip1[4] = {{14.641949f, 64.404922f, 1.700001f, 0.0f, f + 1.0f, white},
                                             {14.641949f, 87.053627f, 1.700001f, 0.0f, f, white},
                                             {46.753178f, 64.404922f, 1.700018f, 1.0f, f + 1.0f, white},
                                             {46.753178f, 87.053627f, 1.700018f, 1.0f, f, white}};
        const qzScreenVertexTex strip2[4] = {{-36.585518f, 64.404922f, 1.700001f, 0.0f, g + 1.0f, white},
                                             {-36.585518f, 87.053627f, 1.700001f, 0.0f, g, white},
                                             {-4.474290f, 64.404922f, 1.700018f, 1.0f, g + 1.0f, white},
                                             {-4.474290f, 87.053627f, 1.700018f, 1.0f, g, white}};
        qzTextureSetCurrent(3);
        qzPolyStateTextured();
        Blend(0x84000000u);
        qzPolyStripDraw(strip1, 4);
        qzPolyStripDraw(strip2, 4);
        Blend(kMaterialBlendAlpha);
        FogBack(1);
    }
    qzMtxPop();
}

void RhArrowDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* o = ModelOf(e);
    const qzModel* model = ModelAt(o);
    if (!model || Culled(e, o) || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage14ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->action == kArrowH3) qzMtxRotXOrTop(nullptr, e->rot.x);
    ModelDrawSorted(model);
    const qzObject* lamp = o->child.get();
    for (int i = 0; lamp && i < 3; ++i, lamp = lamp->sibling.get()) {
        const float f = RhArrowLampLevel(FrameCounter, i);
        const qzModel* m = ModelAt(lamp);
        // A skipped lamp has pushed nothing, and the loop still steps on to its sibling.
        if (f <= 0.0f || !m || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, lamp->pos[0], lamp->pos[1], lamp->pos[2]);
        ModelDrawSortedFlag(m, ColorLerp(0xFF000000u, 0xFFFFFFFFu, f));
        qzMtxPop();
    }
    Blend(kMaterialBlendAlpha);
    qzMtxPop();
}
