// The base's fixed pieces: platforms, posts, fences, the fence corner and
// floor mats with box collision, the waving flags, the weeds and the oil
// derrick turning through its motion. Each is placed, clipped by distance
// and drawn at its placement; those with boxes also collide.
#include <cstdio>
#include <cstdlib>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/comobj.h"
#include "src/object/model_scaled.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/world/set.h"

namespace {

// The display functions set these bits before drawing and clear them afterwards, outside the
// matrix test, so a failed push cannot leave them on for the next object.
constexpr std::uint32_t kNearestLights = 0x2400;
// Heights before scaling, indexed by the placement's kind from 0 to 4; the lookup takes its index
// modulo 5, so the table must keep five entries.
constexpr float kKoteidaiHeights[5] = {10.0f, 60.0f, 110.0f, 160.0f, 210.0f};

// The cast checks nothing, so the name must belong to a chunk model. A missing symbol gives null,
// which the callers test before drawing.
qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
// When the list is not found, the texture list already current stays in force.
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// Only the lowest bit of the magnitude counts: 3 and -3 both give look 1, while 0 and 2 give look
// 0.
int LookOf(float parameter) { return static_cast<int>(HbParamMagnitude(parameter) & 1u); }
// The placement stores the size as an excess over one, so 0 is full size and 0.5 draws at 1.5.
float SizeOf(const Task* t) { return t->entity->scale.x + 1.0f; }

// The last three arguments are half extents about the centre. A box that stands on its placement
// therefore passes half its height both as cy and as b. Fields not set here stay zero.
CollisionShape Box(float cx, float cy, float cz, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.centre = {cx, cy, cz};
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

// The clip test of every entry; true when the object may be set up.
bool Placed(Task* task) { return !ClipObjectByPlacementRange(task); }

// Called once the clip test has passed; the entries without spare state or boxes need nothing
// more.
void Setup(Task* task, void (*exec)(Task*), void (*display)(Task*)) {
    task->exec = exec;
    task->display = display;
    task->destructor = NullTaskFunc;
}

// Pushes the placement's frame: translated, then turned by rotation y (or
// z, x, y when `full`).
bool Begin(const Task* task, bool full = false) {
    const EntityData* e = task->entity;
    // On false nothing has been pushed, so a caller pops only after true.
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (full) {
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotXOrTop(nullptr, e->rot.x);
    }
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    return true;
}

// --- KOTEIDAI ---

void KoteidaiDisplay(Task* task) {
    // Scale.z picks the model and its texture list, scale.x widens it. The lights are gathered and
    // applied before the draw and ended before the matrix is popped.
    const EntityData* e = task->entity;
    // The same reduction as in HbKoteidaiHeight, so model and box height come from one index: -7
    // gives 7 % 5 = 2, the 110 entry.
    const int kind = static_cast<int>(HbParamMagnitude(e->scale.z) % 5u);
    const float s = SizeOf(task);
    qzControlFlags |= kNearestLights;
    if (Begin(task)) {
        // The longest name, the texture list's, takes 20 characters and the terminator, so 24
        // bytes are enough.
        char name[24];
        std::snprintf(name, sizeof name, "texlist_hb_koteidai%d", kind);
        UseList(name);
        std::snprintf(name, sizeof name, "hb_koteidai%d", kind);
        if (qzChunkModel* m = Model(name)) {
            LightsGatherNear(&e->pos, m->radius);
            const qzAngle3 angles = {0, e->rot.y, 0};
            LightsApply(&e->pos, &angles);
            const qzVector scale = {s, 1.0f, s};
            DrawModelScaledByMaxAxis(&scale, m);
            LightsEnd();
        }
        qzMtxPop();
    }
    qzControlFlags &= ~kNearestLights;
}

// --- MAT ---

void MatDisplay(Task* task) {
    const float s = SizeOf(task);
    qzControlFlags |= kNearestLights;
    if (Begin(task)) {
        // Lifts the mat half a unit, since at the placement's own height it would share a plane
        // with a floor there and the two would flicker.
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.5f, 0.0f);
        UseList("texlist_hb_mat");
        if (qzChunkModel* m = Model("hb_mat")) {
            const qzVector scale = {s, 1.0f, s};
            DrawModelScaledByMaxAxis(&scale, m);
        }
        qzMtxPop();
    }
    qzControlFlags &= ~kNearestLights;
}

// --- PILLAR ---

void PillarDisplay(Task* task) {
    if (!Begin(task)) return;
    UseList("texlist_hb_pillar");
    if (qzChunkModel* m = Model("hb_pillar")) DrawModelScaled(m, SizeOf(task));
    qzMtxPop();
}

// --- CORNER ---

void CornerDisplay(Task* task) {
    qzControlFlags |= kNearestLights;
    if (Begin(task)) {
        UseList("texlist_hb_corner");
        // Drawn without a size, as the two boxes in ObjectHbCorner are fixed too; scale.x has no
        // effect on a corner.
        if (qzChunkModel* m = Model("hb_corner")) qzChunkModelDrawCached(m);
        qzMtxPop();
    }
    qzControlFlags &= ~kNearestLights;
}

// --- HATA, HATA2 ---

// The flag cloth of a sequence at the current frame: look 0 runs 90 models
// at full speed, look 1 runs 74 at half speed.
void DrawFlag(const Task* task, int look, float s) {
    // The start frame is drawn at random on creation, so flags set up together wave out of step.
    // With start 80 and counter 25, look 0 shows (80 + 25) % 90 = 15 and look 1 shows (80 + 12) %
    // 74 = 18.
    const std::uint32_t start = static_cast<std::uint32_t>(task->spare1.i);
    const std::uint32_t frame = look ? (start + FrameCounter / 2u) % 74u : (start + FrameCounter) % 90u;
    char name[24];
    std::snprintf(name, sizeof name, "hb_hata%d_%u", look, frame);
    UseList("texlist_hb_hata");
    if (qzChunkModel* m = Model(name)) DrawModelScaled(m, s);
}

void HataDisplay(Task* task) {
    const float s = SizeOf(task);
    if (!Begin(task)) return;
    // Cloth and pole share one frame and size, so they stay joined at any scale.
    DrawFlag(task, LookOf(task->entity->scale.z), s);
    UseList("texlist_hb_hata_pole");
    if (qzChunkModel* m = Model("hb_hata_pole")) DrawModelScaled(m, s);
    qzMtxPop();
}

void Hata2Display(Task* task) {
    const float s = SizeOf(task);
    if (!Begin(task)) return;
    // Two parameters choose separately here: scale.z the pole, scale.y the cloth.
    const int look = LookOf(task->entity->scale.z);
    UseList(look ? "texlist_hb_hata2_pole1" : "texlist_hb_hata2_pole0");
    if (qzChunkModel* m = Model(look ? "hb_hata2_pole1" : "hb_hata2_pole0")) DrawModelScaled(m, s);
    // Tilts the cloth by about 70 degrees, at 65536 units a turn. It must follow the pole's draw,
    // or the pole would tilt as well.
    qzMtxRotXOrTop(nullptr, 0x31C7);
    DrawFlag(task, LookOf(task->entity->scale.y), s);
    qzMtxPop();
}

// --- WEED ---

void WeedDisplay(Task* task) {
    // The full rotation lets a weed lean about z and x, not only turn about y.
    if (!Begin(task, true)) return;
    const int look = LookOf(task->entity->scale.z);
    UseList(look ? "texlist_hb_weed1" : "texlist_hb_weed0");
    if (qzChunkModel* m = Model(look ? "hb_weed1" : "hb_weed0")) DrawModelScaled(m, SizeOf(task));
    qzMtxPop();
}

// --- FENCE ---

void FenceDisplay(Task* task) {
    const EntityData* e = task->entity;
    // The sign gives the row's direction and HbFenceSegments its length: 3 draws at x 0, 50 and
    // 100, -3 at 0, -50 and -100.
    const int n = ComObjParamInt(e->scale.y);
    const int segments = HbFenceSegments(e->scale.y);
    qzControlFlags |= kNearestLights;
    if (Begin(task)) {
        // Bit 0 of rot.z is a texture choice here, not an angle; Begin is called without `full`,
        // so it never turns the fence.
        UseList((e->rot.z & 1) ? "texlist_hb_fence1" : "texlist_hb_fence0");
        qzChunkModel* m = Model("hb_fence");
        for (int k = 0; k < segments; ++k) {
            if (m) qzChunkModelDrawCached(m);
            qzMtxTranslateOrTop(nullptr, n < 0 ? -50.0f : 50.0f, 0.0f, 0.0f);
        }
        qzMtxPop();
    }
    qzControlFlags &= ~kNearestLights;
}

// --- OIL ---

void OilExec(Task* task) {
    // A clipped derrick must not be touched further, so the frame advances only after this test.
    if (ClipObjectByPlacementRange(task)) return;
    task->spare1.f = HbOilStep(task->spare1.f, task->entity->scale.y);
}

void OilDisplay(Task* task) {
    if (!Begin(task, true)) return;
    const float s = SizeOf(task);
    // The object tree is drawn without a size argument, so the scale goes into the matrix.
    qzMtxScale(s, s, s);
    UseList("texlist_hb_oil");
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol("hb_oil_tree"));
    const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol("hb_oil_motion"));
    const auto* shape = static_cast<const qzMotion*>(DataLibGetSymbol("hb_oil_shape"));
    // Tree, motion and shape are needed together; with one missing the derrick is not drawn,
    // though its frame keeps advancing.
    if (tree && motion && shape) qzObjectDrawShapeMotion(motion, shape, tree, task->spare1.f, nullptr, 0);
    qzMtxPop();
}

} // namespace

unsigned HbParamMagnitude(float p) {
    const int n = ComObjParamInt(p);
    // Negating in unsigned arithmetic keeps the lowest int defined: it gives 2147483648, where a
    // signed negation would overflow.
    return n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
}

// For example -3 has magnitude 3 and gives 160.
float HbKoteidaiHeight(float parameter3) { return kKoteidaiHeights[HbParamMagnitude(parameter3) % 5u]; }

// The count comes from the placement file unchecked: held to kHbFenceMax
// (a row 1600 long), a damaged value neither stalls the frame drawing
// millions of segments nor stretches the box past what is drawn.
int HbFenceSegments(float parameter2) {
    const unsigned a = HbParamMagnitude(parameter2);
    // Zero still means one fence piece.
    if (a == 0) return 1;
    // Compared while unsigned, so a magnitude too large for int is held to the limit before the
    // cast could turn it negative.
    return a > static_cast<unsigned>(kHbFenceMax) ? kHbFenceMax : static_cast<int>(a);
}

HbFenceBox HbFenceBoxOf(float parameter2) {
    // The box has to cover what FenceDisplay draws, each piece reaching 25 either side of its
    // origin. For 3 the centre is 2 * 25 = 50 and the half length 75, from -25 to 125; for -3 it
    // is the mirror image about the placement.
    const int n = ComObjParamInt(parameter2);
    const int count = HbFenceSegments(parameter2);
    if (count <= 1) return {0.0f, 25.0f};
    // The sign comes from the raw parameter, since HbFenceSegments returns a count without one.
    const int signedCount = n > 0 ? count : -count;
    const float centre = static_cast<float>(n > 0 ? signedCount - 1 : signedCount + 1) * 25.0f;
    return {centre, 25.0f * static_cast<float>(count)};
}

float HbOilStep(float frame, float parameter2) {
    // The cast drops the fraction on each step, so the frame stays whole and a parameter of 0.5
    // runs no faster than 0: from frame 10 both reach 11.
    float next = static_cast<float>(static_cast<int>(parameter2 + 1.0f + frame));
    // Taking off one loop keeps the overshoot: frame 98 with parameter 5 gives 104, then 4. A step
    // too long for that restarts at 0 below.
    if (next >= 100.0f) next -= 100.0f;
    if (next >= 100.0f) next = 0.0f;
    return next;
}

void ObjectHbKoteiDai(Task* task) {
    if (!Placed(task)) return;
    Setup(task, ObjectClipAndCollide, KoteidaiDisplay);
    const float s = SizeOf(task);
    const float h = HbKoteidaiHeight(task->entity->scale.z) * s;
    // Half the height serves as centre and half extent, so the box rises from the placement: kind
    // 2 at size 1 spans 0 to 110.
    const CollisionShape shape = Box(0.0f, h / 2.0f, 0.0f, 25.0f * s, h / 2.0f, 25.0f * s);
    CollisionInit(task, &shape, 1, 4);
}

void ObjectHbMat(Task* task) {
    if (!Placed(task)) return;
    // A mat gets no box, so its exec is the one that only clips.
    Setup(task, ObjectClipOnly, MatDisplay);
}

void ObjectHbPillar(Task* task) {
    if (!Placed(task)) return;
    Setup(task, ObjectClipAndCollide, PillarDisplay);
    const float s = SizeOf(task);
    // At size 1 the box is 70 wide and deep and 250 high, and it grows with the model from the
    // base up.
    const CollisionShape shape = Box(0.0f, 125.0f * s, 0.0f, 35.0f * s, 125.0f * s, 35.0f * s);
    CollisionInit(task, &shape, 1, 4);
}

void ObjectHbCorner(Task* task) {
    if (!Placed(task)) return;
    Setup(task, ObjectClipAndCollide, CornerDisplay);
    // The arms meet at the corner without overlapping: the first covers x -165 to 5 at z -5 to 5,
    // the second z 5 to 145 at x -5 to 5. Both are 40 high.
    const CollisionShape shapes[2] = {Box(-80.0f, 20.0f, 0.0f, 85.0f, 20.0f, 5.0f),
                                      Box(0.0f, 20.0f, 75.0f, 5.0f, 20.0f, 70.0f)};
    CollisionInit(task, shapes, 2, 4);
}

void ObjectHbHata(Task* task) {
    if (!Placed(task)) return;
    Setup(task, ObjectClipOnly, HataDisplay);
    // A Rand result of 0 to 32767 maps to a start frame of 0 to 89.
    task->spare1.i = static_cast<std::int32_t>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 90.0f);
}

void ObjectHbHata2(Task* task) {
    if (!Placed(task)) return;
    Setup(task, ObjectClipOnly, Hata2Display);
    // The start may exceed the 74 models of look 1; DrawFlag's modulo brings it back in range.
    task->spare1.i = static_cast<std::int32_t>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 90.0f);
}

void ObjectHbWeed(Task* task) {
    if (!Placed(task)) return;
    Setup(task, ObjectClipOnly, WeedDisplay);
}

void ObjectHbFence(Task* task) {
    if (!Placed(task)) return;
    Setup(task, ObjectClipAndCollide, FenceDisplay);
    // Built from the same parameter as the drawn row, so a change to the segment spacing must be
    // made in HbFenceBoxOf and FenceDisplay alike.
    const HbFenceBox box = HbFenceBoxOf(task->entity->scale.y);
    const CollisionShape shape = Box(box.centreX, 20.0f, 0.0f, box.halfX, 20.0f, 5.0f);
    CollisionInit(task, &shape, 1, 4);
}

void ObjectHbOil(Task* task) {
    if (!Placed(task)) return;
    Setup(task, OilExec, OilDisplay);
    // Starts on a whole frame from 0 to 98, inside the 100-frame loop HbOilStep keeps, so derricks
    // do not pump in step.
    task->spare1.f = static_cast<float>(static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 99.0f));
}
