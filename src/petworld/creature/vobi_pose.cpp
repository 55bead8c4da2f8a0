// The creature's pose while it is drawn: the motion cursor and the shape
// nodes' transforms read from it.
#include "src/petworld/creature/vobi_pose.h"

#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/kit/al_color_kind.h"
#include "src/petworld/kit/pet_object_helpers.h"

#include <cstddef>
#include <cstdint>

namespace {

// The cursor: a context of its own for each motion, so that other posed
// draws made during the creature's walk (a worn hat) leave it alone.
struct Cursor {
    qzMotionContext a;
    qzMotionContext b;
    std::size_t left[2]; // node tables still inside the data library (SIZE_MAX: not the library's)
    bool blend;
    float ratio;
};
Cursor g_cursor{};

void Load(qzMotionContext* ctx, std::size_t* left, const qzMotion* motion, float frame) {
    qzMotionContext* was = qzMotionCurrent;
    qzMotionCurrent = ctx;
    qzMotionContextSet(motion, frame);
    if (ctx->channelFlags & kQzMotionAng) ctx->rotInterp = AL_ShapeAngleKeys;
    qzMotionCurrent = was;
    // A library motion of fewer nodes than the tree is read no further than
    // the library holds; the nodes past it keep their rest transform.
    const std::size_t room = ctx->node ? DataLibRoom(ctx->node) : 0;
    const std::size_t table = 2 * sizeof(std::uint32_t) * ctx->channels;
    *left = room && table ? room / table : SIZE_MAX;
}

struct Pose {
    qzVector position;
    std::int32_t angles[3];
};

// One node's pose from one motion; the context moves on to the next node.
Pose Read(qzMotionContext* ctx, std::size_t* left, const qzObject* node) {
    Pose p{{node->pos[0], node->pos[1], node->pos[2]}, {node->ang[0], node->ang[1], node->ang[2]}};
    if (*left == 0) return p;
    if (*left != SIZE_MAX) --*left;
    qzMotionContext* was = qzMotionCurrent;
    qzMotionCurrent = ctx;
    // The keys move the node from its place under its parent.
    qzVector key{};
    if (ctx->posFetch && ctx->posFetch(&key)) {
        p.position.x += key.x;
        p.position.y += key.y;
        p.position.z += key.z;
    }
    qzAngle3 angles{};
    if (ctx->rotFetch && ctx->rotFetch(&angles)) {
        p.angles[0] = angles.x;
        p.angles[1] = angles.y;
        p.angles[2] = angles.z;
    }
    ctx->node += 2 * ctx->channels;
    ctx->channelIndex = 0;
    qzMotionCurrent = was;
    return p;
}

} // namespace

void AL_ShapeAngleKeys(const void* keys, std::uint32_t count, float frame, qzAngle3* out) {
    if (!keys || count == 0) return;
    const auto* k = static_cast<const qzMotionKeyAng*>(keys);
    int lower = 0, upper = 0;
    AL_FindAngleKeys(k, static_cast<int>(count), frame, &lower, &upper);
    const float from = static_cast<float>(k[lower].frame), to = static_cast<float>(k[upper].frame);
    const float t = to > from ? (frame - from) / (to - from) : frame - from;
    std::int32_t a[3], b[3], mixed[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = static_cast<std::int16_t>(k[lower].ang[i]);
        b[i] = static_cast<std::int16_t>(k[upper].ang[i]);
    }
    AL_LerpAngles(a, b, mixed, t);
    out->x = mixed[0];
    out->y = mixed[1];
    out->z = mixed[2];
}

const MotionCtrl* AL_SetShapeMotion(Task* task) {
    VobiWork* w = AL_GetVobiWork(task);
    const MotionCtrl* m = w ? &w->motion : nullptr;
    const bool blend = m && (m->flags & kMotionCtrlBlending) && m->next.motion;
    Load(&g_cursor.a, &g_cursor.left[0], m ? m->current.motion : nullptr, m ? m->current.frame : 0.0f);
    Load(&g_cursor.b, &g_cursor.left[1], blend ? m->next.motion : nullptr, blend ? m->next.frame : 0.0f);
    g_cursor.blend = blend;
    g_cursor.ratio = blend ? m->blend : 0.0f;
    return m;
}

void AL_ShapeNodeMatrix(const qzObject* node, qzMatrix* local) {
    Pose p = Read(&g_cursor.a, &g_cursor.left[0], node);
    if (g_cursor.blend) {
        const Pose b = Read(&g_cursor.b, &g_cursor.left[1], node);
        const float r = g_cursor.ratio;
        p.position = {p.position.x + r * (b.position.x - p.position.x),
                      p.position.y + r * (b.position.y - p.position.y),
                      p.position.z + r * (b.position.z - p.position.z)};
        std::int32_t mixed[3];
        AL_LerpAngles(p.angles, b.angles, mixed, r);
        for (int i = 0; i < 3; ++i)
            p.angles[i] = mixed[i];
    }
    qzMtxTranslationMake(local, p.position.x, p.position.y, p.position.z);
    qzMtxRotZ(local, p.angles[2]);
    qzMtxRotY(local, p.angles[1]);
    qzMtxRotX(local, p.angles[0]);
    if (!(node->evalFlags & 0x4)) qzMtxScaleV(local, node->scl[0], node->scl[1], node->scl[2]);
}

void AL_ShapeNodeTransform(const qzObject* node) {
    qzMatrix local;
    AL_ShapeNodeMatrix(node, &local);
    qzMtxMul(qzMatrixStack.top, qzMatrixStack.top, &local);
}
