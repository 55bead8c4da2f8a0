// Stage 27's small objects: container, spark, fog zone, red lamps and
// decorations.
#include "src/stage_kit/final_base/o_lc_small.h"

#include <algorithm>
#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/lc_light.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/world/set.h"

namespace {

// Sets up, steps and draws six kinds of small stage object. Each entry function first lets the
// placement range clip the object, then installs its task functions, or hands a table of kinds to
// the shared decoration set-up. What changes from frame to frame sits in the entity's counter or
// the task's spare1, so no object here allocates memory of its own. The fog zone draws nothing and
// instead adds to the stage's shared light state. Drawing without fog means switching it off and
// on again around the draw calls.
constexpr float kAngleUnitsPerDegree = 182.04445f;
// The container's one upright shape: it does not turn with the body.
constexpr CollisionShape kContShape = {0, kShapeOrientedCylinder, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 50.0f, 85.0f, 0.0f,
                                       0, 0, 0, 0x4000};
// The decoration kinds: kind 1 with its box, kinds 3 to 5 drawn without fog.
constexpr CollisionShape kKazObjBox = {0, kShapeBox, 0x77, 0, 0, {-15.0f, 75.0f, 0.0f}, 15.0f, 15.0f, 40.0f, 0, 0, 0, 0};
// Each kind draws with its own texture list (kinds 3 to 5 share one).
const DecorationRow kKazObjKinds[kStage27KazObjKinds] = {
    {0x1, &Stage27KazObjTexLists[0], "draw_lc_kazobj0", nullptr, 0, KazObjDisplayStage27, nullptr},
    {0x1, &Stage27KazObjTexLists[1], "draw_lc_kazobj1", &kKazObjBox, 1, KazObjDisplayStage27, nullptr},
    {0x1, &Stage27KazObjTexLists[2], "draw_lc_kazobj2", nullptr, 0, KazObjDisplayStage27, nullptr},
    {0x11, &Stage27KazObjTexLists[3], "draw_lc_kazobj3", nullptr, 0, KazObjDisplayFogFreeStage27, nullptr},
    {0x11, &Stage27KazObjTexLists[3], "draw_lc_kazobj4", nullptr, 0, KazObjDisplayFogFreeStage27, nullptr},
    {0x11, &Stage27KazObjTexLists[3], "draw_lc_kazobj5", nullptr, 0, KazObjDisplayFogFreeStage27, nullptr},
};
const DecorationTable kKazObjTable = {kKazObjKinds, kStage27KazObjKinds};

constexpr int kSparkPictures = kStage27SparkPictures;
constexpr std::uint32_t kBlendAdditive = 0x84000000u;
constexpr std::uint32_t kBlendOrdinary = 0x94000000u;
constexpr float kLampBehind = -80.0f;

// The flag is stored even while fog is suppressed; only the apply call is held back. Whoever
// passes 0 must pass 1 after drawing, or what follows is drawn without fog.
void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    if (!FogSuppressed) qzFogApply();
}

void Blend(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

const qzModel* Model(const char* name) { return CgModelOf(CgTemplate(name)); }

// A distance-clipped entry: false when the object was clipped.
bool Enter(Task* task) { return !ClipObjectByPlacementRange(task); }

void RedLampDraw(Task* task, const char* body, const char* glow, bool allAxes) {
    const EntityData* e = task->entity;
    qzVector view;
    qzMatrix top;
    qzMtxGet(&top);
    qzPointTransform(&top, &e->pos, &view, 0);
    // Skips lamps well behind the camera: a view z of 100 gives -100 < -80 and returns, while 50
    // is still drawn. Returning before the fog is switched off keeps the two FogSwitch calls
    // paired.
    if (-view.z < kLampBehind) return;
    qzTexListSetCurrent(&Stage27RedLampTexList);
    FogSwitch(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (allAxes) {
            if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
            if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
            if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        } else {
            qzMtxRotYOrTop(nullptr, e->rot.y);
        }
        if (const qzModel* m = Model(body)) ModelDrawSorted(m);
        const qzObject* node = CgTemplate(glow);
        if (const qzModel* m = CgModelOf(node)) {
            // The glow is shifted by its own template's position within the frame the lamp has
            // already turned, so it stays on the body at any rotation.
            qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
            ModelDrawSortedFlag(m, ColorLerp(0xFF000000u, 0xFFFFFFFFu, BlinkFactor(40, 80, 8)));
        }
        qzMtxPop();
    }
    FogSwitch(1);
}

void KazObjDraw(Task* task) {
    const EntityData* e = task->entity;
    const DecorationRow* row = DecorationRowOf(task);
    if (!row || !qzMtxPush()) return;
    qzTexListSetCurrent(row->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* m = Model(row->object); m && !(row->flags & kDecorationNoBody)) ModelDrawSorted(m);
    qzMtxPop();
}

} // namespace

// --- CONT ---

std::uint16_t ContTurnStep(std::uint16_t turn, float degreesPerFrame) {
    // A full turn is 65536 units, so the 16-bit result wraps by itself. The step is cut to whole
    // units: 2 degrees give 364, and a turn of 65400 becomes 65764 - 65536 = 228. Negative speeds
    // wrap the other way.
    const auto step = static_cast<std::int32_t>(degreesPerFrame * kAngleUnitsPerDegree);
    return static_cast<std::uint16_t>(turn + step);
}

void LcContExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionListAdd(task);
    EntityData* e = task->entity;
    e->counter = ContTurnStep(e->counter, e->scale.x);
}

void LcContDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzModel* m = Model("draw_lc_cont");
    if (!m || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage27ContTexList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->counter) qzMtxRotXOrTop(nullptr, e->counter);
    ModelDrawSorted(m);
    qzMtxPop();
}

void ObjectLcCont(Task* task) {
    if (!Enter(task)) return;
    task->exec = LcContExec;
    task->display = LcContDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kContShape, 1, 4);
}

// --- SPARK ---

float SparkStep(float f, float speed) {
    // The part beyond the end is dropped, not carried over: 11.75 at speed 0.5 gives 12.25 and
    // restarts at 0. A speed of 0.5 shows each picture for two frames; a negative one holds the
    // first picture.
    f += speed;
    // A NaN speed starts again at 0 as well: the picture is always 0 to 11.
    if (!(f >= 0.0f && f < static_cast<float>(kSparkPictures))) f = 0.0f;
    return f;
}

int SparkPicture(float f) { return std::min(static_cast<int>(f), kSparkPictures - 1); }

void LcSparkExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->spare1.f = SparkStep(task->spare1.f, task->entity->scale.x);
}

void LcSparkDisplay(Task* task) {
    const EntityData* e = task->entity;
    Blend(kBlendAdditive);
    qzTexListSetCurrent(&Stage27SparkTexList);
    FogSwitch(0);
    // The parameter is an addition to size 1, so a placement that leaves it at 0 still shows a
    // spark.
    const float size = e->scale.y + 1.0f;
    BillboardDrawTex(SparkPicture(task->spare1.f), &e->pos, e->rot.z, size, size, 0xFFFFFFFFu, 0, 0.0f);
    FogSwitch(1);
    Blend(kBlendOrdinary);
}

void ObjectLcSpark(Task* task) {
    if (!Enter(task)) return;
    task->exec = LcSparkExec;
    task->display = LcSparkDisplay;
    task->destructor = NullTaskFunc;
    // The exec adds to this value, so it has to start defined. The fog zone uses the same spare1
    // as an integer.
    task->spare1.f = 0.0f;
}

// --- FOGCOL ---

int FogColFrames(std::int16_t rotX) { return std::max(rotX & 0xFFF, 1); }

bool FogColInside(const Task* task, const qzVector* point) {
    const EntityData* e = task->entity;
    // Builds the inverse of the zone's placement, which brings the point into the zone's own
    // frame; three comparisons with the half sizes then suffice. They are strict, so a half size
    // of 0 holds no point.
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    if (e->rot.y) qzMtxRotY(&m, -e->rot.y);
    qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
    qzVector local;
    qzPointTransform(&m, point, &local, 0);
    return std::fabs(local.x) < e->scale.x && std::fabs(local.z) < e->scale.z && std::fabs(local.y) < e->scale.y;
}

void FogColExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const int n = task->spare1.i;
    const CameraView* camera = CameraViews[0];
    if (camera && FogColInside(task, &camera->position)) {
        // Inside, the counter climbs by one a frame and stops at n; outside, or without a camera,
        // it drops to 0 at once, so the light fades in but cuts off.
        if (e->counter != n) ++e->counter;
    } else {
        e->counter = 0;
    }
    // Adds a share from 0 to 1: with n = 30, 15 frames inside give 0.5. Being a sum, overlapping
    // zones add up.
    Stage27LightState.flash += static_cast<float>(e->counter) / static_cast<float>(n);
}

void ObjectLcFogCol(Task* task) {
    if (!Enter(task)) return;
    task->exec = FogColExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
    task->entity->action = 0;
    // Worked out once here, so later changes to rotation x have no effect. The low 12 bits count,
    // 0x1005 giving 5, and 0 becomes 1 because FogColExec divides by it.
    task->spare1.i = FogColFrames(static_cast<std::int16_t>(task->entity->rot.x));
}

// --- REDLA, REDLB ---

void RedLampADisplay(Task* task) { RedLampDraw(task, "draw_lc_redla", "draw_lc_redla_glow", false); }
// This lamp turns about all three axes, the other one about y only.
void RedLampBDisplay(Task* task) { RedLampDraw(task, "draw_lc_redlb", "draw_lc_redlb_glow", true); }

void ObjectLcRedLampA(Task* task) {
    if (!Enter(task)) return;
    task->exec = ObjectClipOnly;
    task->display = RedLampADisplay;
    task->destructor = NullTaskFunc;
}

void ObjectLcRedLampB(Task* task) {
    if (!Enter(task)) return;
    task->exec = ObjectClipOnly;
    task->display = RedLampBDisplay;
    task->destructor = NullTaskFunc;
}

// --- KAZOBJ ---

int Stage27KazObjKind(float p1) { return DecorationRowNumber(p1, kStage27KazObjKinds); }

// The range test comes before the table access because a kind can be -1, as Stage27KazObjKind
// gives for NaN.
bool Stage27KazObjCollides(int kind) { return kind >= 0 && kind < kStage27KazObjKinds && kKazObjKinds[kind].shapes; }
bool Stage27KazObjFogFree(int kind) {
    // Decided by the row's display function, not by its flag bits, so a new fog-free kind must use
    // that function to count.
    return kind >= 0 && kind < kStage27KazObjKinds && kKazObjKinds[kind].display == KazObjDisplayFogFreeStage27;
}

void KazObjDisplayStage27(Task* task) { KazObjDraw(task); }

void KazObjDisplayFogFreeStage27(Task* task) {
    FogSwitch(0);
    KazObjDraw(task);
    FogSwitch(1);
}

void ObjectLcKazObj(Task* task) {
    if (!Enter(task)) return;
    // KazObjSetup takes no table argument, so the table goes into work2 before the call. It is
    // shared, constant data: it must be neither written through this pointer nor freed with the
    // task.
    task->work2 = const_cast<DecorationTable*>(&kKazObjTable);
    KazObjSetup(task);
}
