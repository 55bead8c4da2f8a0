// The floating lights about the players: creation, the drift of the ten
// groups, the wrap at the ball's edge and the batched drawing.
#include "src/stg03_Jungle/ef_gf_hosi.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/jungle/jungle_effect_points.h"
#include "src/stage_kit/jungle/jungle_object_textures.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/stg03_Jungle/stg03_objects.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Runs a cloud of points around one player and draws them as camera-facing quads. HosiStart
// allocates the work and scatters the points, HosiExec moves them each frame through
// HosiGroupMove, and HosiDisplay draws them group by group through GroupDraw. Points are stored
// relative to the centre in the entity's position, in ten equal runs of perGroup, so group g
// starts at g * perGroup. HosiDestructor frees the work and clears the creator's slot.
constexpr const char* kSource = "ef_gf_hosi";
constexpr float kJumpLength = 100.0f; // a camera jump leaves the cloud as it is
constexpr float kRise = 0.05f;
constexpr std::uint32_t kColour = 0xD0FF5000u;

HosiWork* WorkOf(Task* task) { return static_cast<HosiWork*>(task->work2); }

bool PlayerPresent(int n) { return n >= 0 && n < 2 && PlayerTasks[n] && PlayerEntities[n]; }

// A camera-facing quad's vertex as the billboard state takes it.
struct QuadVertex {
    qzVector pos;
    std::uint32_t colour;
    float s, t;
};

// One group's points as camera-facing quads (centred, width by height) in a
// single triangle list; points behind the camera are left out.
void GroupDraw(const qzVector* points, int count, float width, float height) {
    // The first pass counts the visible points because the vertex total must be given before any
    // vertex is written. Its depth test and the one in the second pass must stay exact opposites,
    // or the total would not match.
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        qzVector v;
        qzPointTransformTop(&points[i], &v);
        shown += v.z <= 0.0f;
    }
    if (shown == 0) return;
    // Two triangles, upper left and lower right, which share the diagonal between the bottom left
    // and top right corners.
    static constexpr float kCornerX[6] = {-1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f};
    static constexpr float kCornerY[6] = {1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f};
    const float hw = width * 0.5f, hh = height * 0.5f;
    // The current vertex layout decides the size written: when its stride is too short for the
    // whole vertex, the texture coordinates are left off the end.
    const bool textured = QXVDeclStride() >= static_cast<int>(sizeof(QuadVertex));
    const std::size_t bytes = textured ? sizeof(QuadVertex) : offsetof(QuadVertex, s);
    QXVPrimBegin(kPrimTriangles, 6 * shown);
    for (int i = 0; i < count; ++i) {
        qzVector v;
        qzPointTransformTop(&points[i], &v);
        if (v.z > 0.0f) continue;
        for (int k = 0; k < 6; ++k) {
            const QuadVertex q = {{v.x + kCornerX[k] * hw, v.y + kCornerY[k] * hh, v.z}, kColour,
                                  kCornerX[k] < 0.0f ? 0.0f : 1.0f, kCornerY[k] > 0.0f ? 0.0f : 1.0f};
            // Keeps the copy inside the stream buffer; a vertex that would pass the end is not
            // written.
            if (QXVImmStream.buffer && QXVImmStream.write + static_cast<std::int32_t>(bytes) <= kQXVImmStreamBytes) {
                std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &q, bytes);
                QXVImmStream.write += static_cast<std::int32_t>(bytes);
            }
        }
    }
    QXVPrimEnd();
}

void Release(HosiWork* w) {
    if (!w) return;
    MemFreeTagged(w->points, kSource, 445);
    MemFreeTagged(w, kSource, 447);
}

} // namespace

Task* HosiStart(int player, int count, Task** slot) {
    if (!PlayerPresent(player)) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, HosiExec, "HosiExec");
    if (!task) return nullptr;
    // The count is rounded down to a multiple of ten: 25 gives 2 per group and 20 points. Below 10
    // there are no points, and the task runs with a null array.
    const int perGroup = count > 0 ? count / kHosiGroups : 0;
    const std::size_t points = static_cast<std::size_t>(perGroup) * kHosiGroups;
    auto* w = static_cast<HosiWork*>(MemCallocTagged(1, sizeof(HosiWork), kSource, __LINE__));
    if (w && points) w->points = static_cast<qzVector*>(MemCallocTagged(points, sizeof(qzVector), kSource, __LINE__));
    // At this point neither work2 nor the destructor is set on the task, so the work is freed here
    // by hand and deleting the task can't free it again.
    if (!w || (points && !w->points)) {
        Release(w);
        TaskDelete(task);
        return nullptr;
    }
    EntityData* e = task->entity;
    CameraPlayerMidpointN(player, &e->pos);
    e->index = static_cast<std::uint8_t>(player);
    w->perGroup = perGroup;
    w->slot = slot;
    for (std::size_t i = 0; i < points; ++i) RandomPointInBall(&w->points[i], kHosiRadius);
    task->work2 = w;
    task->display = HosiDisplay;
    task->destructor = HosiDestructor;
    if (slot) *slot = task;
    return task;
}

void HosiGroupMove(qzVector* points, int count, const qzVector& step) {
    for (int i = 0; i < count; ++i) {
        qzVector& p = points[i];
        const qzVector q = {p.x + step.x, p.y + step.y, p.z + step.z};
        // Lengths are compared squared. With a point at x 249 and a step of 2, the sum 251 is past
        // 250, so the point goes to 2 - 249 = -247 and drifts in from the other side.
        if (q.x * q.x + q.y * q.y + q.z * q.z > kHosiRadius * kHosiRadius) p = {step.x - p.x, step.y - p.y, step.z - p.z};
        else p = q;
    }
}

void HosiExec(Task* task) {
    EntityData* e = task->entity;
    HosiWork* w = WorkOf(task);
    if (!PlayerPresent(e->index) || !w) {
        TaskDelete(task);
        return;
    }
    qzVector centre;
    CameraPlayerMidpointN(e->index, &centre);
    const bool frozen = TimeStopMask != 0;
    // The old centre minus the new one: if the centre moves 3 along x, the points move -3 relative
    // to it and so stay put in the world. The rise is added unless time is stopped.
    const qzVector shift = {e->pos.x - centre.x, e->pos.y - centre.y + (frozen ? 0.0f : kRise), e->pos.z - centre.z};
    // Stored before the return below, so after a camera jump the next shift is measured from the
    // new centre and the cloud has simply moved along with it.
    e->pos = centre;
    if (e->action != 0 || std::sqrt(shift.x * shift.x + shift.y * shift.y + shift.z * shift.z) > kJumpLength) return;
    for (int g = 0; g < kHosiGroups; ++g) {
        // Each group runs 160 frames ahead of the one before, so they drift in different
        // directions.
        const auto frame = static_cast<std::int32_t>(FrameCounter + 160u * static_cast<unsigned>(g));
        qzVector step = shift;
        if (!frozen) {
            const std::int32_t t = frame * 112;
            const float s = std::fabs(Stage03Sway(static_cast<std::uint16_t>(frame)));
            qzMatrix m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
            qzMtxRotX(&m, 2 * t);
            qzMtxRotZ(&m, t);
            const qzVector d = qzMtxApply(m, {0.0f, s, 0.0f}, false);
            // The absolute value keeps the drift's own vertical part from pointing down, and
            // higher groups rise faster: group 9 gets 0.27 more per frame than group 0.
            step = {shift.x + d.x, shift.y + std::fabs(0.3f * d.y) + 0.03f * static_cast<float>(g), shift.z + d.z};
        }
        HosiGroupMove(w->points + g * w->perGroup, w->perGroup, step);
    }
}

void HosiDisplay(Task* task) {
    const EntityData* e = task->entity;
    const HosiWork* w = WorkOf(task);
    // The cloud belongs to one player and shows only in that player's camera view; a nonzero
    // action hides it and also stops its movement.
    if (!w || !w->points || e->action != 0 || CameraViewIndex != e->index) return;
    if (PoseDisplayMode & (1u << (e->index & 1))) return;
    qzFogSwitch(0);
    if (!qzMtxPush()) {
        qzFogSwitch(1);
        return;
    }
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzSetBlendPreset(8, 0);
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~0x18000000u) | 0x4000000u;
    qzTexListSetCurrent(Stage03ObjectTextures());
    qzTextureSetCurrent(0);
    BillboardStateSet(1);
    for (int g = 0; g < kHosiGroups; ++g) {
        // The wobble makes a quad narrower as it gets taller. Group 0 has size 0.1, so at the peak
        // of 0.1 it is 0.09 wide and 0.11 high; group 9 has size 1.225.
        const float wobble = 0.1f * qzSinAng(static_cast<std::int32_t>(FrameCounter + 60u * static_cast<unsigned>(g)) * 3500);
        const float size = 0.125f * static_cast<float>(g) + 0.1f;
        GroupDraw(w->points + g * w->perGroup, w->perGroup, (1.0f - wobble) * size, (1.0f + wobble) * size);
    }
    qzMtxPop();
    // Writes fixed upper bits into the shared material, not the ones it had before the drawing.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~0xFC000000u) | 0x94000000u;
    qzFogSwitch(1);
}

void HosiDestructor(Task* task) {
    HosiWork* w = WorkOf(task);
    if (!w) return;
    // Cleared only while the slot still holds this task, so a newer task the creator has put there
    // is kept.
    if (w->slot && *w->slot == task) *w->slot = nullptr;
    Release(w);
    task->work2 = nullptr;
}
