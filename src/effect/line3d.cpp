// 3D line batches: the batch table and its tasks, the drawing of line and
// point batches once per view (emptied after the last view), and the small
// vector and matrix helpers that live beside them.
#include "src/effect/line3d.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {
qzVector g_points[kLineBatches][kLineBatchPoints];
}

LineBatch LineBatches[kLineBatches] = {
    {0, 0, 0, g_points[0]}, {0, 0, 0, g_points[1]}, {0, 0, 0, g_points[2]}, {0, 0, 0, g_points[3]},
    {0, 0, 0, g_points[4]}, {0, 0, 0, g_points[5]}, {0, 0, 0, g_points[6]}, {0, 0, 0, g_points[7]},
};
Task* LineBatchTasks[kLineBatches];

namespace {

constexpr int kLevel = 5;
constexpr std::uint32_t kBlendKind2Clear = 0x18000000u;  // bits 27 and 28
constexpr std::uint32_t kBlendKind2Set = 0x04000000u;    // bit 26

bool IsLineKind(int kind) { return kind >= 0 && kind <= 2; }
int PointsPerCall(int kind) { return IsLineKind(kind) ? 2 : 1; }

void BlendWordAlpha() {
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
}

// Each of red, green and blue raised by 96, at most 255; alpha kept.
std::uint32_t Brightened(std::uint32_t colour) {
    std::uint32_t out = colour & 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        std::uint32_t c = ((colour >> shift) & 0xFFu) + 96;
        if (c > 255) c = 255;
        out |= c << shift;
    }
    return out;
}

void PointsDraw(int kind, std::uint32_t colour, int count, const qzVector* points) {
    qzFogSwitch(0);
    qzPointStateSet(kind == 5 ? Brightened(colour) : colour);
    qzPointsDraw(count, points, 1.0f);
    if (kind == 5) BlendWordAlpha();
    qzFogSwitch(1);
}

void LinesDraw(int kind, std::uint32_t colour, int count, const qzVector* points) {
    qzFogSwitch(0);
    if (kind == 2) {
        qzSetBlendPreset(8, 0);
        if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kBlendKind2Clear) | kBlendKind2Set;
    }
    qzLineStateSet(colour, kind == 1 || kind == 2 ? 1 : 0);
    qzLineListDraw(count, points);
    if (kind == 2) BlendWordAlpha();
    qzFogSwitch(1);
}

void LineBatchDisplay(Task* task) {
    const int n = task->spare2.i;
    if (n < 0 || n >= kLineBatches) return;
    LineBatch& batch = LineBatches[n];
    if (batch.count <= 0 || batch.count > kLineBatchPoints) return;
    if (IsLineKind(batch.kind)) LinesDraw(batch.kind, batch.colour, batch.count, batch.points);
    else PointsDraw(batch.kind, batch.colour, batch.count, batch.points);
    if (CameraViewIndex >= CameraCount - 1) batch.count = 0;
}

// The batch for this kind and colour with room, or a new one; -1 when all
// eight are in use.
int BatchFor(int kind, std::uint32_t colour) {
    int free = -1;
    for (int n = 0; n < kLineBatches; ++n) {
        const LineBatch& batch = LineBatches[n];
        if (!LineBatchTasks[n]) {
            if (free < 0) free = n;
            continue;
        }
        if (batch.kind == kind && batch.count < kLineBatchPoints && batch.colour == colour) return n;
    }
    if (free < 0) return -1;
    Task* task = TaskCreate(kLevel, LineBatchExec, "DrawLine3DExec");
    if (!task) return -1;
    LineBatchTasks[free] = task;
    task->spare2.i = free;
    if (kind == 0 || kind == 3) task->display = LineBatchDisplay;
    else task->displayAfterSorted = LineBatchDisplay;
    task->destructor = LineBatchEnd;
    LineBatch& batch = LineBatches[free];
    batch.kind = kind;
    batch.count = 0;
    batch.colour = colour;
    return free;
}

} // namespace

int DrawLine3D(int kind, std::uint32_t colour, const float* points) {
    if (kind < 0 || kind > 5 || !points) return 0;
    const int n = BatchFor(kind, colour);
    if (n < 0) {
        if (!IsLineKind(kind)) {
            qzVector point = {points[0], points[1], points[2]};
            PointsDraw(kind, colour, 1, &point);
        } else {
            // Nothing is drawn, but the fog and blend words end as a drawn batch leaves them;
            // the blend word is set whether or not fog is suppressed.
            if (!FogSuppressed) {
                QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
                QXVFogSet(qzFog.mode, qzFog.near, qzFog.far, qzFog.colour);
            }
            if (kind != 0) BlendWordAlpha();
        }
        return 0;
    }
    LineBatch& batch = LineBatches[n];
    const int add = PointsPerCall(kind);
    // A line batch is opened with room for a whole segment: 512 is even.
    std::memcpy(&batch.points[batch.count], points, sizeof(qzVector) * add);
    batch.count += add;
    return 1;
}

void LineBatchExec(Task* task) {
    const int n = task->spare2.i;
    if (n >= 0 && n < kLineBatches && LineBatches[n].count == 0) TaskSetDeleted(task);
}

void LineBatchEnd(Task* task) {
    const int n = task->spare2.i;
    if (n >= 0 && n < kLineBatches && LineBatchTasks[n] == task) LineBatchTasks[n] = nullptr;
}

void VectorSub(qzVector* out, const qzVector* a, const qzVector* b) {
    out->x = a->x - b->x;
    out->y = a->y - b->y;
    out->z = a->z - b->z;
}

float PointDistance(const qzVector* a, const qzVector* b) {
    const float dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
    const float sum = dx * dx + dy * dy + dz * dz;
    return sum > 0.0f ? std::sqrt(sum) : 0.0f;
}

int MatrixPushIdentity() {
    qzMtxPush();
    qzMtxIdentityTop();
    return 1;
}

void ConstantColorSet(float r, float g, float b, float a) {
    ConstantColor[0] = r;
    ConstantColor[1] = g;
    ConstantColor[2] = b;
    ConstantColor[3] = a;
}
