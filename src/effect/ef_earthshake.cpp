// Earthquake sources and the shake manager. Sources only add into the
// manager's sums; the manager alone writes the cameras' shake offsets, so any
// number of quakes add up and the cameras see one offset a frame.
#include "src/effect/ef_earthshake.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/camera/camera.h"
#include "src/core/task.h"

#include <cmath>

namespace {

// Turns quakes into camera shake offsets. A source from EsShakeRadStart runs a damped spring in
// EsShakeRad and, for cameras inside its radius, passes a turned offset to EarthShakeAdd. That
// call starts the manager on demand and adds to the shared sums, which EarthShakeManExec hands to
// the cameras and then clears. The manager ends itself when the sums are close to zero, and the
// next offset starts a new one.
constexpr const char* kSource = "OBJECT/ef_earthshake";

using platform::crt::Rand01;

void ManagerDestroy(Task* task) {
    for (int c = 0; c < kCameraMax; ++c) CameraShakeOffsetSet(c, nullptr);
    if (EarthShakeManager == task) EarthShakeManager = nullptr;
}

} // namespace

qzVector EarthShakeSums[2];
Task* EarthShakeManager = nullptr;

Task* EsShakeRadStart(const qzVector* position, float radius, float strength) {
    Task* task = TaskCreate(3, EsShakeRad, "EsShakeRad");
    if (!task) return nullptr;
    // Extent and phase are not assigned below and rely on zeroed memory.
    auto* w = static_cast<EarthShakeSource*>(MemCallocTagged(1, sizeof(EarthShakeSource), kSource, __LINE__));
    if (!w) {
        // EsShakeRad reads work2 unchecked, so a task without its work block must not stay alive.
        TaskSetDeleted(task);
        return nullptr;
    }
    task->work2 = w; // released with the task
    w->position = *position;
    w->radius = radius;
    w->speed = strength;
    w->phaseStep = 768 + static_cast<std::int32_t>(Rand01() * 128.0f);
    w->damping = Rand01() * 0.05f;
    return task;
}

void EsShakeRad(Task* task) {
    auto* w = static_cast<EarthShakeSource*>(task->work2);
    // Strength 10 with damping 0 gives speed and extent 9.8 on the first step, then speed 9.604 -
    // 4.9 = 4.704 and extent 14.504.
    w->speed = w->speed * 0.98f - (w->damping + 0.5f) * w->extent;
    w->extent += w->speed;
    // The spring bounces at zero: a speed of -5 comes back as 4.5.
    if (w->extent < 0.0f) {
        w->extent = 0.0f;
        w->speed = std::fabs(w->speed) * 0.9f;
    }
    for (int i = 0; i < CameraCount && i < kCameraMax; ++i) {
        const CameraView* view = CameraViews[i];
        if (!view) continue;
        const float dist = qzVecDistance(&w->position, &view->position);
        // This also keeps a radius of 0 away from the division below.
        if (!(dist < w->radius)) continue;
        const float g = 1.0f - dist / w->radius;
        const float h = std::fabs(w->speed) * g * 0.35f;
        const qzVector local = {h, w->extent * g, h};
        qzMatrix turn;
        qzMtxTranslationMake(&turn, 0.0f, 0.0f, 0.0f);
        qzMtxRotY(&turn, w->phase);
        qzVector offset;
        qzVecTransform(&turn, &local, &offset);
        EarthShakeAdd(&offset, i);
    }
    w->phase += w->phaseStep;
    if (std::fabs(w->speed) < 0.1f) task->exec = TaskDelete;
}

void EarthShakeAdd(const qzVector* offset, int camera) {
    if (!EarthShakeManager) {
        EarthShakeManager = TaskCreate(3, EarthShakeManExec, "EarthShakeManExec");
        if (!EarthShakeManager) return;
        EarthShakeManager->destructor = ManagerDestroy;
        // A manager that ended left its last small remainder in the sums.
        EarthShakeSums[0] = EarthShakeSums[1] = {0.0f, 0.0f, 0.0f};
    }
    qzVector& sum = EarthShakeSums[camera == 0 ? 0 : 1];
    sum.x += offset->x;
    sum.y += offset->y;
    sum.z += offset->z;
}

void EarthShakeManExec(Task* task) {
    float total = 0.0f;
    for (const qzVector& s : EarthShakeSums) total += std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z);
    // Absolute values are added, so opposite offsets on two axes or cameras cannot cancel out and
    // end the manager early.
    if (total < 0.001f) {
        task->exec = TaskDelete;
        return;
    }
    if (CameraCount >= 1) CameraShakeOffsetSet(0, &EarthShakeSums[0]);
    if (CameraCount >= 2) CameraShakeOffsetSet(1, &EarthShakeSums[1]);
    EarthShakeSums[0] = EarthShakeSums[1] = {0.0f, 0.0f, 0.0f};
}
