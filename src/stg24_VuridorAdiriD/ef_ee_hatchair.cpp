// The hatch's air stream.
#include "src/stg24_VuridorAdiriD/ef_ee_hatchair.h"

#include <algorithm>
#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/world/set.h"

namespace {

// Animates and draws a stream of billboard points that swirl in toward the local origin. The
// create step allocates the points and scatters them along the stream; later frames move them
// through one shared flow matrix and count their lives down, and a point whose life has run out is
// spawned anew. The display step draws the same points twice, and the release step frees the work.
constexpr const char* kFile = "ef_ee_hatchair";
constexpr std::int32_t kSwirl = 172;

using platform::crt::Rand01;

// One frame of motion: a turn of 172 units, about 0.94 degrees, around z and a shrink of the depth
// to 0.96. The life formula in HatchAirSpawnPoint uses the same 0.96, so the two must change
// together.
qzMatrix FlowMatrix() {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotZ(&m, kSwirl);
    qzMtxScaleV(&m, 0.985f, 0.985f, 0.96f);
    return m;
}

HatchAirWork* WorkOf(Task* task) { return static_cast<HatchAirWork*>(task->work2); }

void Blend(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

} // namespace

bool HatchAirInView(float depth) { return depth >= -100.0f && depth <= 300.0f; }

void HatchAirSpawnPoint(qzVector* point, std::uint16_t* life, float a, int mode, float r, float rx, float ry) {
    const float z0 = 0.07f * a + a * (mode == 2 ? r : 0.8f + 0.2f * r);
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotX(&m, static_cast<std::int32_t>((rx * 80.0f - 40.0f) * 182.04445f));
    qzMtxRotY(&m, static_cast<std::int32_t>((ry * 90.0f - 45.0f) * 182.04445f));
    const qzVector local = {0.0f, 0.0f, z0};
    qzPointTransform(&m, &local, point, 0);
    // A stream of no length (or a point already at the mouth) lives one frame.
    float frames = 1.0f;
    // Solves z0 x 0.96^n = 0.07 a for n. With a 100 and z0 107 that is ln(7 / 107) / ln(0.96),
    // about 66.8, stored as 66 frames.
    if (z0 > 0.0f && a > 0.0f) frames = std::log(0.07f * a / z0) / std::log(0.96f);
    *life = static_cast<std::uint16_t>(std::clamp(frames, 1.0f, 65000.0f));
    if (mode == 1 && z0 > 0.0f) {
        // Puts the point 0.07 a from the origin on the same ray; its life keeps the value worked
        // out from z0.
        const float k = 0.07f * a / z0;
        point->x *= k, point->y *= k, point->z *= k;
    }
}

void HatchAirRespawn(qzVector* point, std::uint16_t* life, float a, int mode) {
    // Drawn into locals because C++ does not fix the order in which call arguments are evaluated;
    // this keeps the sequence r, rx, ry.
    const float r = Rand01();
    const float rx = Rand01();
    const float ry = Rand01();
    HatchAirSpawnPoint(point, life, a, mode, r, rx, ry);
}

void HatchAirFlow(HatchAirWork* w) {
    const qzMatrix m = FlowMatrix();
    for (int i = 0; i < w->count; ++i) {
        const qzVector p = w->points[i];
        qzPointTransform(&m, &p, &w->points[i], 0);
    }
}

Task* HatchAirCreate(const qzAngle3* angles, const qzVector* position, float length, float size, Task* parent) {
    Task* task = parent ? TaskCreateChild(kTaskEntity, HatchAirExec, parent)
                        : TaskCreateWithWork(kTaskEntity, 3, HatchAirExec, "HatchAirExec");
    if (!task) return nullptr;
    if (!task->entity) {
        task->exec = TaskDelete;
        return nullptr;
    }
    EntityData* e = task->entity;
    e->pos = *position;
    e->rot = *angles;
    if (!parent && ClipObjectByPlacementRange(task)) return nullptr;
    auto* w = static_cast<HatchAirWork*>(MemCallocTagged(1, sizeof(HatchAirWork), kFile, 134));
    if (!w) {
        task->exec = TaskDelete;
        return nullptr;
    }
    task->work2 = w;
    w->count = kHatchAirPoints;
    w->length = length;
    w->size = size;
    e->action = 0;
    task->exec = HatchAirExec;
    task->displaySorted = HatchAirDisplay;
    task->destructor = HatchAirRelease;
    // Mode 2 serves the first fill, so the stream is populated along its whole length from the
    // start; later respawns take their mode from e->action, set to 0 above.
    for (int i = 0; i < w->count; ++i) HatchAirRespawn(&w->points[i], &w->life[i], length, 2);
    return task;
}

void HatchAirExec(Task* task) {
    EntityData* e = task->entity;
    HatchAirWork* w = WorkOf(task);
    // An index above 3 freezes the points, while the display step can still draw them.
    if (!w || e->index > 3) return;
    if (!task->parent && ClipObjectByPlacementRange(task)) return;
    HatchAirFlow(w);
    for (int i = 0; i < w->count; ++i) {
        if (w->life[i] != 0) --w->life[i];
        else HatchAirRespawn(&w->points[i], &w->life[i], w->length, e->action);
    }
}

void HatchAirDisplay(Task* task) {
    EntityData* e = task->entity;
    const HatchAirWork* w = WorkOf(task);
    if (!w) return;
    if (!HatchAirInView(CgViewDepth(&e->pos))) {
        ++e->counter;
        return;
    }
    e->counter = 0;
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    if (qzMtxPush()) {
        qzMtxTranslateV(nullptr, &e->pos);
        if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        Blend(0x84000000u);
        qzTexListSetCurrent(Stage24ObjectTextures);
        BillboardStateSet(1);
        BillboardListDraw(w->points, w->count, 0.0f, 0.75f * w->size, 0.75f * w->size, 0xFFDFDFDFu);
        const qzMatrix flow = FlowMatrix();
        // The second pass shows the points one flow step further on, larger and brighter than the
        // first. The top matrix is copied because it is also the destination of the product.
        const qzMatrix here = *qzMatrixStack.top;
        qzMtxMul(qzMatrixStack.top, &here, &flow);
        BillboardListDraw(w->points, w->count, 0.0f, w->size, w->size, 0xFFFFFFFFu);
        qzMtxPop();
    }
    // Blend mode and fog are put back for whatever is drawn next.
    Blend(kMaterialBlendAlpha);
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
}

void HatchAirRelease(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kFile, 289);
    task->work2 = nullptr;
}
