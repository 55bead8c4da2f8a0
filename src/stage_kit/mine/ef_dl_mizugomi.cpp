// The lagoon's under-water debris.
#include "src/stage_kit/mine/ef_dl_mizugomi.h"

#include <cmath>

#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/stage_object_services.h"
#include "src/stage_kit/mine/mizugomi.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_kit/city/ce_path.h"

namespace {

// Keeps a cloud of drifting specks around the view. MizugomiCreate builds the task, its record and
// the point array and fills the ball at random. Each frame the exec moves the centre to the
// midpoint of camera and player, shifts the points the opposite way and adds one common drift; the
// display then draws them as billboards about that centre. The points are offsets, so exec and
// display must agree on the entity's position as the centre.
constexpr const char* kSource = "ef_dl_mizugomi";
constexpr SineTerm kDrift[3] = {{368, 0.06f}, {176, 0.08f}, {21, 0.3f}};
constexpr float kBillboardSize = 0.075f;
constexpr std::uint32_t kColour = 0xFF809050u;

MizugomiWork* WorkOf(Task* task) { return static_cast<MizugomiWork*>(task->work2); }

} // namespace

Task* Stage18DebrisTask = nullptr;

// The result depends on the frame alone, so all points share it and the cloud drifts as one. At f
// = 1000, h is 8000, about 44 degrees, and the x turn is twice that; the direction repeats after
// 8192 frames.
qzVector MizugomiDrift(std::uint32_t f) {
    const float s = std::fabs(SumSineTerms3(static_cast<std::int32_t>(f), kDrift));
    const auto h = static_cast<std::int32_t>(static_cast<float>(f) * 8.0f);
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotX(&m, 2 * h);
    qzMtxRotZ(&m, h);
    const qzVector d = qzMtxApply(m, {0.0f, s, 0.0f}, false);
    return {d.x, 0.5f * d.y, d.z};
}

void MizugomiPointStep(qzVector* point, const qzVector& step) {
    const qzVector q = {point->x + step.x, point->y + step.y, point->z + step.z};
    // Squares are compared to save the root. An offset of (60, 80, 0) gives exactly 10000 and is
    // kept; (60, 81, 0) gives 10161 and is replaced.
    if (q.x * q.x + q.y * q.y + q.z * q.z > kLagoonDebrisRadius * kLagoonDebrisRadius) {
        const float u = static_cast<float>(platform::crt::Rand()) / 32768.0f;
        RandomOffsetPoint(point, kLagoonDebrisRadius - u, 1);
    } else {
        *point = q;
    }
}

Task* MizugomiCreate() {
    if (!PlayerEntities[0]) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, LagoonMizugomiExec, "MizugomiExec");
    if (!task) return nullptr;
    auto* work = static_cast<MizugomiWork*>(MemCallocTagged(1, sizeof(MizugomiWork), kSource, __LINE__));
    auto* points = work ? static_cast<qzVector*>(MemCallocTagged(kLagoonDebrisPoints, sizeof(qzVector), kSource, __LINE__))
                        : nullptr;
    // This one test covers both allocations, since points stays null when work is null. The
    // destructor is not set yet, so the record has to be freed by hand here.
    if (!points) {
        if (work) MemFreeTagged(work, kSource, __LINE__);
        TaskDelete(task);
        return nullptr;
    }
    // The centre must be right before the first exec, or its first delta would throw the points
    // far out of the ball.
    CameraPlayerMidpoint(&task->entity->pos);
    task->entity->index = 0;
    work->points = points;
    work->count = kLagoonDebrisPoints;
    // This stores only the slot's address. The slot itself is not written here; the caller gets
    // the task as the return value.
    work->owner = &Stage18DebrisTask;
    task->work2 = work;
    for (int i = 0; i < kLagoonDebrisPoints; ++i) RandomOffsetPoint(&points[i], kLagoonDebrisRadius, 0);
    task->displayAfterSorted = LagoonMizugomiDisplay;
    task->destructor = LagoonMizugomiDestroy;
    return task;
}

void LagoonMizugomiExec(Task* task) {
    EntityData* e = task->entity;
    if (!PlayerEntities[e->index]) {
        TaskDelete(task);
        return;
    }
    qzVector c;
    CameraPlayerMidpoint(&c);
    // Old centre minus new keeps points still in the world: if the centre goes from x 10 to 12, an
    // offset of 5 becomes 3, and both mean x 15.
    const qzVector delta = {e->pos.x - c.x, e->pos.y - c.y, e->pos.z - c.z};
    e->pos = c;
    // The hidden test comes after the centre is updated, so a cloud shown again after a long pause
    // sees one frame's movement and not the whole distance.
    if (e->action != 0) return;
    const qzVector d = MizugomiDrift(FrameCounter);
    const qzVector step = {d.x + delta.x, d.y + delta.y, d.z + delta.z};
    MizugomiWork* work = WorkOf(task);
    for (int i = 0; i < work->count; ++i) MizugomiPointStep(&work->points[i], step);
}

void LagoonMizugomiDisplay(Task* task) {
    if (task->entity->action != 0) return;
    MizugomiWork* work = WorkOf(task);
    FogOnFlag = 0;
    qzFogApply();
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, task->entity->pos.x, task->entity->pos.y, task->entity->pos.z);
        StageBlendCode(0x84000000u);
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("miu32_mi001"))) qzTexListSetCurrent(list);
        BillboardStateSet(1);
        BillboardListDraw(work->points, work->count, 0.0f, kBillboardSize, kBillboardSize, kColour);
        qzMtxPop();
    }
    qzFogApply();
}

void LagoonMizugomiDestroy(Task* task) {
    MizugomiWork* work = WorkOf(task);
    if (!work) return;
    // The slot is cleared only while it still names this task, so a newer cloud stored there is
    // not forgotten.
    if (work->owner && *work->owner == task) *work->owner = nullptr;
    MemFreeTagged(work->points, kSource, __LINE__);
    if (work->spare) MemFreeTagged(work->spare, kSource, __LINE__);
    MemFreeTagged(work, kSource, __LINE__);
    task->work2 = nullptr;
}
