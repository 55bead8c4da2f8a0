// The rain around the players of stage 04 (see the header).
#include "src/stg04_FogJungle/ef_fg_rain.h"

#include "graphics/draw/qxv_imm_stream.h"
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
#include "src/stage_kit/jungle/jungle_effect_points.h"
#include "src/stg04_FogJungle/stg04.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// Keeps a ball of raindrops around one player and draws them as streaks in that player's view.
// RainStart allocates and scatters the drops, whose positions are relative to the ball's centre.
// Each frame RainExec moves the centre to the player and shifts the drops the other way, so that
// they seem to stay in the world while they fall; drops that leave the ball come back on the far
// side. RainDisplay places the ball at the centre stored by the last exec, and RainDestroy gives
// back the memory and the caller's slot.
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

// The allocator's tags of the rain's blocks: the free of a failed start and
// of the destructor keep their own numbers, so that a leak report names the
// place that gave the block back.
constexpr int kFailWorkLine = 158;
constexpr int kFreeDropsLine = 423;
constexpr int kFreeWorkLine = 425;

// The drops go first, because their pointer is read from the work block.
void ReleaseWork(RainWork* work) {
    if (!work) return;
    MemFreeTagged(work->drops, kRainFile, kFreeDropsLine);
    MemFreeTagged(work, kRainFile, kFreeWorkLine);
}

// One drop's vertex as the textured billboards write it.
struct StreakVertex {
    // The members are copied to the vertex stream as raw bytes, so their order is the stream's
    // layout; s and t stand last so that an untextured vertex can simply be cut short before them.
    qzVector pos;
    std::uint32_t colour;
    float s, t;
};
constexpr int kStreakBatch = 256; // quads a primitive
constexpr float kStreakU[4] = {0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kStreakV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr int kStreakOrder[6] = {0, 1, 2, 2, 1, 3}; // the strip's two triangles

void EmitStreaks(const qzVector* centres, int n, const qzVector (&corners)[4]) {
    // DrawStreaks flushes once more at its end, with nothing left when the last batch was exactly
    // full; no empty primitive is opened then.
    if (n == 0) return;
    QXVPrimBegin(kPrimTriangles, 6 * n);
    // The current vertex declaration decides the size: a stride too small for the texture
    // coordinates gets position and colour only.
    const bool textured = QXVDeclStride() >= static_cast<int>(sizeof(StreakVertex));
    const std::size_t bytes = textured ? sizeof(StreakVertex) : offsetof(StreakVertex, s);
    for (int q = 0; q < n; ++q) {
        for (const int i : kStreakOrder) {
            const StreakVertex v = {
                {centres[q].x + corners[i].x, centres[q].y + corners[i].y, centres[q].z + corners[i].z},
                0xFFFFFFFFu,
                kStreakU[i],
                kStreakV[i]};
            // The copy has no bound of its own, so a vertex that would run past the stream's end
            // is skipped.
            if (!QXVImmStream.buffer ||
                QXVImmStream.write + static_cast<std::int32_t>(bytes) > kQXVImmStreamBytes)
                continue;
            std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &v, bytes);
            QXVImmStream.write += static_cast<std::int32_t>(bytes);
        }
    }
    QXVPrimEnd();
}

// The drops as camera-facing quads of half sizes w x h turned by `angle` about
// the view axis, as the billboard list draws them, in a few large primitives.
void DrawStreaks(const qzVector* points, int count, float w, float h, std::int32_t angle) {
    // The corners are turned once and then added to each centre after its transform to view space,
    // which makes the quads face the camera without a matrix for each drop.
    qzMatrix turn;
    qzMtxTranslationMake(&turn, 0.0f, 0.0f, 0.0f);
    qzMtxRotZ(&turn, angle);
    const qzVector corner[4] = {{-w, h, 0.0f}, {w, h, 0.0f}, {-w, -h, 0.0f}, {w, -h, 0.0f}};
    qzVector corners[4];
    for (int i = 0; i < 4; ++i)
        qzPointTransform(&turn, &corner[i], &corners[i], 0);
    qzVector centres[kStreakBatch];
    int n = 0;
    for (int p = 0; p < count; ++p) {
        // The result goes into the next free place but counts only when n is raised, so a drop
        // behind the camera is overwritten by the one after it.
        qzPointTransformTop(&points[p], &centres[n]);
        if (centres[n].z > 0.0f) continue; // behind the camera
        // Flushing at the full batch keeps n inside centres: 600 visible drops go out as 256, 256
        // and 88.
        if (++n == kStreakBatch) {
            EmitStreaks(centres, n, corners);
            n = 0;
        }
    }
    EmitStreaks(centres, n, corners);
}

} // namespace

Task* RainStart(int player, int count, Task** slot) {
    if (player < 0 || player > 1 || !PlayerTasks[player]) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, RainExec, "AmeExec");
    if (!task) return nullptr;
    // The division drops any remainder, and a negative count becomes 0 instead of a huge
    // allocation size.
    const int perGroup = count > 0 ? count / kRainGroups : 0;
    auto* work = static_cast<RainWork*>(MemCallocTagged(1, sizeof(RainWork), kRainFile, __LINE__));
    qzVector* drops =
        work ? static_cast<qzVector*>(MemCallocTagged(static_cast<std::size_t>(kRainGroups) * perGroup,
                                                      sizeof(qzVector), kRainFile, __LINE__))
             : nullptr;
    // The destructor and work2 are not set yet, so a work block without its drops must be freed
    // here by hand.
    if (!work || !drops) {
        if (work) MemFreeTagged(work, kRainFile, kFailWorkLine);
        TaskDelete(task);
        return nullptr;
    }
    work->drops = drops;
    work->perGroup = perGroup;
    work->slot = slot;
    task->work2 = work;
    EntityData* e = task->entity;
    e->index = static_cast<std::uint8_t>(player);
    // RainExec measures movement from this position; without it the first frame would see a false
    // jump.
    CameraPlayerMidpointN(player, &e->pos);
    for (int i = 0; i < kRainGroups * perGroup; ++i)
        RandomPointInBall(&drops[i], kRainRadius);
    task->displaySorted = RainDisplay;
    task->destructor = RainDestroy;
    // Stored last, so the slot never names a task whose start failed.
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
    // Old centre minus new: a player moving 3 along x shifts the drops by -3. This goes on while
    // time is stopped, when only the fall is left out.
    qzVector shift = {e->pos.x - centre.x, e->pos.y - centre.y, e->pos.z - centre.z};
    if (!stopped) shift.y -= kRainFall;
    // Updated before the early returns, so skipped frames do not add up to one large shift later.
    e->pos = centre;
    if (e->action != 0) return;
    // After a jump this long the drops keep their places about the new centre instead of being
    // shifted.
    if (shift.x * shift.x + shift.y * shift.y + shift.z * shift.z > kRainMaxShift * kRainMaxShift) return;
    RainWork* work = WorkOf(task);
    constexpr float kRadiusSq = kRainRadius * kRainRadius;
    for (int g = 0; g < kRainGroups; ++g) {
        qzVector step = shift;
        // Later groups fall faster, so the drops do not move as one rigid block.
        if (!stopped) step.y -= kRainGroupFall * static_cast<float>(g);
        qzVector* p = work->drops + g * work->perGroup;
        for (int n = 0; n < work->perGroup; ++n, ++p) {
            const qzVector q = {p->x + step.x, p->y + step.y, p->z + step.z};
            // A drop that would leave starts again from its mirrored position: in a ball of radius
            // 10, one at y -9 with a step of -2 would reach -11, so it goes to 9 - 2 = 7.
            if (q.x * q.x + q.y * q.y + q.z * q.z <= kRadiusSq)
                *p = q;
            else
                *p = {step.x - p->x, step.y - p->y, step.z - p->z};
        }
    }
}

// Half the streak's height: 2.35 for a level camera, shrinking to 0.05 when it looks straight up
// or down, which equals the half width and leaves a square dot.
float RainStreakLength(std::int32_t pitch) {
    return std::fabs(qzCosAng(pitch) * 2.3f) + 0.05f;
}

void RainDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int view = e->index;
    // The player's number is also the view's, so in a split screen neither view shows the other
    // player's rain.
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
            DrawStreaks(work->drops + g * work->perGroup, work->perGroup, 0.05f, h, camera->angles.y);
        qzMtxPop();
    }
    // Outside the matrix block, so the material's blend bits and the fog end in the same state
    // even when the push failed.
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x94000000u;
    qzFogSwitch(1);
}

void RainDestroy(Task* task) {
    RainWork* work = WorkOf(task);
    // The slot is cleared only while it still names this task, so a newer task stored there is
    // left alone.
    if (work && work->slot && *work->slot == task) *work->slot = nullptr;
    ReleaseWork(work);
    task->work2 = nullptr;
}
