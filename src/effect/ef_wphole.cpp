// The warp-hole effect. An entrance point shrinks by 0.96 a frame from where
// it was seeded and is seeded again when its timer (the frames it takes to
// reach 0.07 of the radius) runs out; an exit point grows from 0.07 of the
// radius for the same number of frames.
#include "src/effect/ef_wphole.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

namespace {

// A cloud of points is kept relative to the hole's position and moved by one small turn-and-scale
// matrix a frame. WpHoleCreate seeds the points, WpHoleExec steps them and reseeds those whose
// timer has run out, and WpHoleDisplay draws the cloud twice and adds two glow sprites once
// `opening` passes 0.01. The work goes with the task, but the cloud is a second allocation that
// Destroy must free.
constexpr const char* kSource = "OBJECT/ef_wphole";

qzTexName g_pointNames[1] = {{"sikake_37_32", 0, nullptr}};
qzTexName g_glowNames[1] = {{"sikake_33_128", 0, nullptr}};

using platform::crt::Rand01;
std::int32_t Degrees(float deg) { return static_cast<std::int32_t>(deg * 182.04445f); }

// The entrance turns by about 1.9, 0.5 and -1 degrees a frame and shrinks; the exit negates the
// angles and scales by 1 / 0.96, so its points spiral outwards.
qzMatrix StepMatrix(int end) {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    const int sign = end == 0 ? 1 : -1;
    qzMtxRotZ(&m, 345 * sign);
    qzMtxRotX(&m, 91 * sign);
    qzMtxRotY(&m, -182 * sign);
    const float s = end == 0 ? 0.96f : 1.0416667f;
    qzMtxScaleV(&m, s, s, s);
    return m;
}

void Destroy(Task* task) {
    auto* w = static_cast<WpHoleWork*>(task->work2);
    if (!w || !w->cloud) return;
    // The slot belongs to the creator and must outlive the task; it is cleared only while it still
    // names this task, so a newer hole stored there is kept.
    if (w->cloud->resultSlot && *w->cloud->resultSlot == task) *w->cloud->resultSlot = nullptr;
    MemFreeTagged(w->cloud, kSource, __LINE__);
    w->cloud = nullptr;
}

void MaterialBlend(std::uint32_t bits) {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | bits;
}

std::uint32_t Alpha(float v) {
    const int a = std::min(static_cast<int>(v), 255);
    return static_cast<std::uint32_t>(a < 0 ? 0 : a) << 24 | 0x00FFFFFFu;
}

} // namespace

qzTexList WpHolePointTexList = {g_pointNames, 1};
qzTexList WpHoleGlowTexList = {g_glowNames, 1};

qzVector WpHoleSeed(float radius, int end, bool anywhere, std::uint16_t* timer) {
    const float inner = 0.07f * radius;
    // With radius R the first seeding spreads d over 0.07 R to 1.07 R, so the points do not all
    // run out together; later ones start in the outer shell, 0.87 R to 1.07 R.
    const float d = anywhere ? inner + radius * Rand01() : inner + radius * (Rand01() * 0.2f + 0.8f);
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotZ(&m, Degrees(Rand01() * 360.0f));
    qzMtxRotX(&m, Degrees(Rand01() * 360.0f));
    const qzVector up = {0.0f, d, 0.0f};
    qzVector p;
    qzVecTransform(&m, &up, &p);
    // Solves d x 0.96^frames = inner: d = 1.07 R gives 66 frames, d = 0.87 R gives 61. The clamp
    // lifts a point seeded at the inner radius from 0 to 1 frame and keeps the value within 16
    // bits.
    const float frames = std::log(inner / d) / std::log(0.96f);
    *timer = static_cast<std::uint16_t>(std::clamp(frames, 1.0f, 65000.0f));
    if (end == 1) {
        // Pulls the point in to the inner radius; its timer still fits, because growing by 1 /
        // 0.96 for that many frames brings it back out to about d.
        const float k = inner / d;
        p = {p.x * k, p.y * k, p.z * k};
    }
    return p;
}

Task* WpHoleCreate(int end, const qzVector* position, float radius, float pointSize, Task** result) {
    Task* task = TaskCreateWithWork(kTaskEntity, 3, WpHoleExec, "WpHoleExec");
    if (!task) return nullptr;
    task->entity->pos = *position;
    task->entity->action = static_cast<std::uint8_t>(end);
    // Tested before the work is allocated and before *result is written, so a clipped hole leaves
    // the caller's slot untouched.
    if (ClipObjectByPlacementRange(task)) return nullptr;
    auto* w = static_cast<WpHoleWork*>(MemCallocTagged(1, sizeof(WpHoleWork), kSource, __LINE__));
    auto* cloud = w ? static_cast<WpHoleCloud*>(MemCallocTagged(1, sizeof(WpHoleCloud), kSource, __LINE__)) : nullptr;
    // Covers both allocations; the work is freed by hand here because the task does not hold it
    // yet.
    if (!cloud) {
        if (w) MemFreeTagged(w, kSource, __LINE__);
        TaskSetDeleted(task);
        return nullptr;
    }
    task->work2 = w; // released with the task; the cloud by the destructor
    task->destructor = Destroy;
    task->displaySorted = WpHoleDisplay;
    w->radius = radius;
    w->pointSize = pointSize;
    w->cloud = cloud;
    cloud->count = kWpHolePoints;
    cloud->resultSlot = result;
    for (int i = 0; i < kWpHolePoints; ++i) cloud->points[i] = WpHoleSeed(radius, end, true, &cloud->timers[i]);
    if (result) *result = task;
    return task;
}

void WpHoleExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<WpHoleWork*>(task->work2);
    const int end = task->entity->action;
    const qzMatrix step = StepMatrix(end);
    WpHoleCloud& c = *w->cloud;
    for (int i = 0; i < c.count; ++i) {
        const qzVector p = c.points[i];
        qzPointTransform(&step, &p, &c.points[i], 0);
        // The move comes before the test, so a timer of 66 gives 66 counted frames and a new seed
        // on the 67th.
        if (c.timers[i] == 0) c.points[i] = WpHoleSeed(w->radius, end, false, &c.timers[i]);
        else --c.timers[i];
    }
}

void WpHoleDisplay(Task* task) {
    auto* w = static_cast<WpHoleWork*>(task->work2);
    if (!w || !w->cloud) return;
    const EntityData* e = task->entity;
    // Fog and blend are shared state: both are changed for the glow and put back at the end, the
    // fog under the same FogSuppressed test.
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    MaterialBlend(0x84000000u); // source alpha, one
    qzTexListSetCurrent(&WpHolePointTexList);
    qzTextureSetCurrent(0);
    BillboardStateSet(1);
    if (qzMtxPush()) {
        qzMtxTranslateV(nullptr, &e->pos);
        const CameraView* view = CameraViews[CameraViewIndex & 3];
        qzMtxRotYOrTop(nullptr, view ? view->angles.y : 0);
        const WpHoleCloud& c = *w->cloud;
        BillboardListDraw(c.points, c.count, 0.0f, 0.375f * w->pointSize, 0.375f * w->pointSize, 0xFFDFDFDFu);
        // The second pass draws the points one step ahead, larger and brighter, so the first pass
        // trails behind them as a dimmer tail.
        const qzMatrix step = StepMatrix(e->action);
        const qzMatrix here = *qzMatrixStack.top;
        qzMtxMul(qzMatrixStack.top, &here, &step);
        BillboardListDraw(c.points, c.count, 0.0f, 0.5f * w->pointSize, 0.5f * w->pointSize, 0xFFFFFFFFu);
        qzMtxPop();
    }
    if (w->opening > 0.01f) {
        qzTexListSetCurrent(&WpHoleGlowTexList);
        const float half = w->opening * 5.0f;
        const std::int32_t sign = e->command == 1 ? -1 : 1;
        const std::int32_t frame = static_cast<std::int32_t>(FrameCounter);
        // The spin comes from FrameCounter, not from stored state: 0x300 units is about 4.2
        // degrees a frame, and the second sprite turns the other way at about 3.3.
        BillboardDrawTex(0, &e->pos, sign * frame * 0x300, half, half, Alpha(w->opening * 255.0f), 1, 0.0f);
        // Swings between 1.0 and 0.7; the absolute value halves the 256-frame sine period to 128
        // frames.
        const float pulse = 1.0f - std::fabs(qzSinAng(frame * 256)) * 0.3f;
        BillboardDrawTex(0, &e->pos, sign * frame * -0x250, half, half, Alpha(pulse * w->opening * 255.0f), 0x11,
                         0.0f);
    }
    MaterialBlend(kMaterialBlendAlpha);
    if (!FogSuppressed) QXVFogSet(FogOnFlag ? qzFog.mode : 0, qzFog.near, qzFog.far, qzFog.colour);
}
