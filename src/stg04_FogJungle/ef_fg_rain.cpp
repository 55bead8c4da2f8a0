// The rain around the players of stage 04 (see the header).
#include "src/stg04_FogJungle/ef_fg_rain.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/stg04_FogJungle/stg04.h"

#include <cmath>

namespace {

constexpr const char* kRainFile = "ef_fg_rain";

RainWork* WorkOf(Task* task) {
    return static_cast<RainWork*>(task->work2);
}

bool TimeStopped() {
    return TimeStopMask != 0;
}

// The victory poses' hiding byte: 1 hides view 0, 2 view 1, 3 both.
bool ViewHidden(int view) {
    return (PoseDisplayMode == 1 && view == 0) || (PoseDisplayMode == 2 && view == 1) || PoseDisplayMode == 3;
}

void ReleaseWork(RainWork* work) {
    if (!work) return;
    MemFreeTagged(work->drops, kRainFile, __LINE__);
    MemFreeTagged(work, kRainFile, __LINE__);
}

} // namespace

Task* RainStart(int player, int count, Task** slot) {
    if (player < 0 || player > 1 || !PlayerTasks[player]) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, RainExec, "AmeExec");
    if (!task) return nullptr;
    const int perGroup = count > 0 ? count / kRainGroups : 0;
    auto* work = static_cast<RainWork*>(MemCallocTagged(1, sizeof(RainWork), kRainFile, __LINE__));
    qzVector* drops =
        work ? static_cast<qzVector*>(MemCallocTagged(static_cast<std::size_t>(kRainGroups) * perGroup,
                                                      sizeof(qzVector), kRainFile, __LINE__))
             : nullptr;
    if (!work || !drops) {
        if (work) MemFreeTagged(work, kRainFile, __LINE__);
        TaskDelete(task);
        return nullptr;
    }
    work->drops = drops;
    work->perGroup = perGroup;
    work->slot = slot;
    task->work2 = work;
    EntityData* e = task->entity;
    e->index = static_cast<std::uint8_t>(player);
    CameraPlayerMidpointN(player, &e->pos);
    for (int i = 0; i < kRainGroups * perGroup; ++i)
        RandomPointInBall(&drops[i], kRainRadius);
    task->displaySorted = RainDisplay;
    task->destructor = RainDestroy;
    if (slot) *slot = task;
    return task;
}

void RainExec(Task* task) {
    EntityData* e = task->entity;
    const int player = e->index;
    if (!PlayerTasks[player]) {
        TaskDelete(task);
        return;
    }
    qzVector centre;
    CameraPlayerMidpointN(player, &centre);
    const bool stopped = TimeStopped();
    qzVector shift = {e->pos.x - centre.x, e->pos.y - centre.y, e->pos.z - centre.z};
    if (!stopped) shift.y -= kRainFall;
    e->pos = centre;
    if (e->action != 0) return;
    if (shift.x * shift.x + shift.y * shift.y + shift.z * shift.z > kRainMaxShift * kRainMaxShift) return;
    RainWork* work = WorkOf(task);
    constexpr float kRadiusSq = kRainRadius * kRainRadius;
    for (int g = 0; g < kRainGroups; ++g) {
        qzVector step = shift;
        if (!stopped) step.y -= kRainGroupFall * static_cast<float>(g);
        qzVector* p = work->drops + g * work->perGroup;
        for (int n = 0; n < work->perGroup; ++n, ++p) {
            const qzVector q = {p->x + step.x, p->y + step.y, p->z + step.z};
            if (q.x * q.x + q.y * q.y + q.z * q.z <= kRadiusSq)
                *p = q;
            else
                *p = {step.x - p->x, step.y - p->y, step.z - p->z};
        }
    }
}

float RainStreakLength(std::int32_t pitch) {
    return std::fabs(qzCosAng(pitch) * 2.3f) + 0.05f;
}

void RainDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int view = e->index;
    if (view != CameraViewIndex || e->action != 0 || ViewHidden(view)) return;
    const CameraView* camera = view < kCameraMax ? CameraViews[view] : nullptr;
    const RainWork* work = WorkOf(task);
    if (!camera || !work) return;
    qzFogSwitch(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzSetBlendPreset(0, 0);
        if (qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~0x18000000u) | 0x4000000u;
        qzTexListSetCurrent(&Stage04ObjectTexList);
        qzTextureSetCurrent(0);
        BillboardStateSet(1);
        const float h = RainStreakLength(camera->angles.x);
        for (int g = 0; g < kRainGroups; ++g)
            BillboardListDrawRot(work->drops + g * work->perGroup, work->perGroup, 0.0f, 0.05f, h,
                                 0xFFFFFFFFu, camera->angles.y);
        qzMtxPop();
    }
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x94000000u;
    qzFogSwitch(1);
}

void RainDestroy(Task* task) {
    RainWork* work = WorkOf(task);
    if (work && work->slot && *work->slot == task) *work->slot = nullptr;
    ReleaseWork(work);
    task->work2 = nullptr;
}
