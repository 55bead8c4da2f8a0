// Stage 43's floating platform "STAGE" (moving land with a pulsing lamp and,
// with bit 0 of its rotation x, a second solid part) and the bobbing end
// sign "SIGNEND" with its blinking arrow plate.
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj_land.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/stage_kit/space/fr_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "o_cw_stage";
constexpr int kAllocLine = 90;
constexpr int kFreeLine = 165;

// The sphere stays at the placed position, because the bob is added only to the matrix in
// SignEndDisplay and never to the entity.
const CollisionShape kSignShape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 20.0f, 0, 0, 0, 0, 0, 0};

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }
// Data sets without a model draw nothing in its place.
void Draw(const qzModel* m) {
    if (m) ModelDrawSorted(m);
}
void DrawFlag(const qzModel* m, std::uint32_t colour) {
    if (m) ModelDrawSortedFlag(m, colour);
}
// When the named list is missing, the stage's shared list is set, so a draw never runs on whatever
// list was current before.
void ListSet(const char* name) {
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name));
    qzTexListSetCurrent(list ? list : Stage43ObjectTextures);
}
qzObject* LandOf(Task* task) { return static_cast<qzObject*>(task->work2); }

// Takes the model radius plus a margin of 15. The tests are strict: a radius of 85 gives exactly
// 100, which is not above 100, so the result is 0x40000001.
std::uint32_t LandFlagsFor(float d) {
    if (d > 200.0f) return 0x00000001u;
    if (d > 100.0f) return 0x20000001u;
    if (d > 30.0f) return 0x40000001u;
    return 0x60000001u;
}

// Bit 0 of rotation x is a switch, not a tilt, so the land record and the display turn by rotation
// y only.
bool WithExtra(const EntityData* e) { return (e->rot.x & 1) != 0; }

} // namespace

void StagePlatformInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* land = static_cast<qzObject*>(MemCallocTagged(1, 56, kSource, kAllocLine));
    // Without the land record no exec, display or destructor is set, so none of them has to cope
    // with a half-built platform.
    if (!land) return;
    task->work2 = land;
    task->display = StagePlatformDisplay;
    task->exec = StagePlatformExec;
    task->destructor = StagePlatformFree;
    EntityData* e = task->entity;
    e->action = 0;
    if (const qzObject* templ = Data("stg43_stage_colli")) {
        *land = *templ;
        // The copy takes its place from the entity, so its links to the template's child and
        // sibling are cut and the placed angles and position replace the template's own.
        land->evalFlags = (land->evalFlags & ~0x3u) | 0x10u;
        land->child = nullptr;
        land->sibling = nullptr;
        land->ang[0] = land->ang[2] = 0;
        land->ang[1] = e->rot.y;
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
        const auto* model = static_cast<const qzBasicModel*>(land->model.get());
        if (model) LandDynamicAdd(LandFlagsFor(model->radius + 15.0f), land, task);
    }
    if (WithExtra(e)) {
        const qzObject* solid = Data("stg43_stage_extra_colli");
        // The extra part's own y turn is added to the platform's. The display adds the turn of the
        // drawn extra in the same way, so both data sets must hold the same angle for the solid
        // and visible parts to line up.
        if (Task* child = solid ? ComObjCreateChildLand(0, task, solid) : nullptr; child && child->entity) {
            child->entity->pos = e->pos;
            child->entity->rot.y = e->rot.y + solid->ang[1];
        }
    }
}

void StagePlatformDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* base = Data("stg43_stage_base");
    if (!base) return;
    ListSet("texlist_stg43_stage");
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxPush();
    // These bits are on for the base model only; the lamp and the extra part are drawn with them
    // off.
    qzControlFlags |= 0x2400u;
    Draw(ModelOf(base));
    qzControlFlags &= ~0x2400u;
    // Maps the sine from -1..1 to a blend of 0..1. With 0x10000 to a full turn, a step of 768 a
    // frame gives one pulse in about 85 frames.
    const float t = (qzSinAng(static_cast<std::int32_t>(FrameCounter * 768u)) + 1.0f) * 0.5f;
    DrawFlag(ModelOf(Data("stg43_stage_lamp")), ColorLerp(0xFFFFFFFFu, 0xFF101010u, t));
    if (WithExtra(e)) {
        if (const qzObject* extra = Data("stg43_stage_extra")) {
            if (extra->ang[1]) qzMtxRotYOrTop(nullptr, extra->ang[1]);
            Draw(ModelOf(extra));
        }
    }
    qzMtxPop();
    qzMtxPop();
}

void StagePlatformFree(Task* task) {
    qzObject* land = LandOf(task);
    if (!land) return;
    // Removal is keyed on the model, as adding was: the record starts zeroed, so a missing
    // template leaves no model and nothing to remove. It must come before the free, since the land
    // list was given this pointer.
    if (land->model) LandDynamicRemove(task, land);
    MemFreeTagged(land, kSource, kFreeLine);
    task->work2 = nullptr;
}

void SignEndInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = SignEndDisplay;
    task->exec = ClipCollideExec;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kSignShape, 1, 4);
}

void SignEndDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* sign = Data("stg43_signend");
    if (!sign) return;
    ListSet("texlist_stg43_signend");
    if (!qzMtxPush()) return;
    const float bob = 5.0f * qzSinAng(static_cast<std::int32_t>(FrameCounter * 384u));
    // The bob goes in before the rotations, so it stays vertical however the sign is turned.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + bob, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    Draw(ModelOf(sign));
    if (const qzObject* plate = sign->child.get()) {
        qzMtxTranslateOrTop(nullptr, plate->pos[0], plate->pos[1], plate->pos[2]);
        // Scale x is cut to a whole number of quarter turns: 1.7 becomes 1, or 0x4000, and 2 gives
        // half a turn. This points the arrow while the sign itself stays put.
        const std::int32_t turn = static_cast<std::int32_t>(e->scale.x) * 0x4000;
        if (turn) qzMtxRotZOrTop(nullptr, turn);
        // A step of 4096 makes one blink every 16 frames.
        const float t = (qzSinAng(static_cast<std::int32_t>(FrameCounter * 4096u)) + 1.0f) * 0.5f;
        DrawFlag(ModelOf(plate), ColorLerp(0xFFFFFFFFu, 0xFF101010u, t));
    }
    qzMtxPop();
}
