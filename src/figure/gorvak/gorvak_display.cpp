// The villain on foot's drawing: the character into its shadow texture, then
// the body posed by its motion. While the body is drawn the node callback
// records where the hands, arms and head are, for the shot, the carried
// object and the attachments of the next frame.
#include "src/figure/figure_draw.h"
#include "src/figure/foot_machine.h"
#include "src/figure/gorvak/gorvak.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_input.h"
#include "src/player/pl_interact.h"
#include "src/player/pl_motion.h"
#include "src/world/stage_light.h"

#include <cmath>

namespace {

constexpr int kSkeleton = 230;
// The nodes the node callback records, as slots after the skeleton, in node
// point order: the shooting hand, the other hand, the two arms, the head.
constexpr int kNodeSlots[5] = {1, 2, 3, 4, 5};
// The arms (node points 2 and 3) bend about x by the carried object's angle,
// mirrored: the first by plus, the second by minus.
constexpr int kArmPoints[2] = {2, 3};

struct DrawState {
    qzMatrix inverseView;
    PlayerWork* work;
    const EntityData* entity;
    qzMatrix held[5]; // node point 4, then node points 0 to 3, facing the body's yaw
};
DrawState g_draw;

GorvakWork* WorkOf(Task* task) { return static_cast<GorvakWork*>(task->work4); }

bool Hidden(const PlayerWork* w) {
    return EventHoldMask != 0 && EventHoldMask != static_cast<unsigned>(w->playerIndex + 1);
}

// The damage blink hides the character on alternate pairs of frames.
bool Blinking(const EntityData* e) { return (e->counter & 2) != 0; }

void DrawBody(const EntityData* e, PlayerWork* w) {
    if (FigureEventPosed(e, w)) {
        FigureDrawEventPose(w);
        return;
    }
    const PlayerMotionRecord& m = w->motion;
    const int row = m.currentEntry;
    if (!m.table || row < 0) return;
    qzObject* body = FigureSlot(m.table[row].modelId);
    if (!body) return;
    // While two rows blend the pose is the blend block's.
    if (m.mode == kMotionModeBlend && m.blendPose)
        qzObjectDrawMotion(body, m.blendPose, m.frame);
    else
        qzObjectDrawMotion(body, FigureMotionOfRow(w, row), m.frame);
}

void WorldPoint(const qzVector& local, qzVector* out, bool direction) {
    qzVector eye;
    qzPointTransform(qzMatrixStack.top, &local, &eye, direction ? 1 : 0);
    qzPointTransform(&g_draw.inverseView, &eye, out, direction ? 1 : 0);
}

// The matrices the attachments hang on: the node points placed in view space
// and turned by the body's yaw.
void DrawHeldMatrices(const EntityData* e, const PlayerWork* w, const qzMatrix& view) {
    static constexpr int kPoints[5] = {4, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        const qzVector& p = w->nodePoints[kPoints[i]];
        const float dy = (i == 1 || i == 2) ? -2.0f : 0.0f;
        g_draw.held[i] = view;
        qzMtxTranslate(&g_draw.held[i], p.x, p.y + dy, p.z);
        qzMtxRotY(&g_draw.held[i], 0x8000 - e->rot.y);
    }
}

} // namespace

void GorvakNodeCallback(const qzObject* node) {
    PlayerWork* w = g_draw.work;
    if (!w || !node || !qzMatrixStack.top) return;
    for (int i = 0; i < 5; ++i) {
        const int slot = kSkeleton + kNodeSlots[i];
        if (PlayerModelTable[slot].object != node) continue;
        WorldPoint({0.0f, 0.0f, 0.0f}, &w->nodePoints[i], false);
        WorldPoint({0.0f, 1.0f, 0.0f}, &w->nodeAxes[i], true);
        // Recorded before the bend, as the fox does: the bend moves only
        // what hangs below the arm.
        if (i == kArmPoints[0]) qzMtxRotX(qzMatrixStack.top, FootHeldAngle(g_draw.entity, w));
        if (i == kArmPoints[1]) qzMtxRotX(qzMatrixStack.top, -FootHeldAngle(g_draw.entity, w));
    }
}

void GorvakHoldObjectPosition(PlayerWork* w) {
    Task* object = w->carriedTask;
    if (!object || !object->entity || !(PlayerObjectInteractionKind(w, object) & 0x200)) return;
    const int row = w->motion.currentEntry;
    const qzVector* p = w->nodePoints;
    const qzVector* a = w->nodeAxes;
    qzVector at;
    if ((row >= 49 && row <= 52) || row == 73) {
        at = {p[0].x + 2.5f * a[0].x + 1.2f * a[2].x, p[0].y + 2.5f * a[0].y + 1.2f * a[2].y,
              p[0].z + 2.5f * a[0].z + 1.2f * a[2].z};
    } else {
        qzVector sum = {a[2].x + a[3].x, a[2].y + a[3].y, a[2].z + a[3].z};
        if (qzVecLength(&sum) > 0.0f) qzVecNormalize(&sum);
        else sum = {0.0f, 0.0f, 0.0f};
        at = {(p[0].x + p[1].x) * 0.5f + 1.2f * sum.x, (p[0].y + p[1].y) * 0.5f + 1.2f * sum.y,
              (p[0].z + p[1].z) * 0.5f + 1.2f * sum.z};
    }
    object->entity->pos = at;
}

void GorvakDrawShadowTexture(Task* task) {
    GorvakWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e) return;
    PlayerWork* w = &f->head;
    if (Hidden(w)) return;
    FigureShadowPass(w, e, f->texList, Blinking(e),
                     [](const EntityData* entity, void* work) { DrawBody(entity, static_cast<PlayerWork*>(work)); }, w);
}

void GorvakDisplay(Task* task) {
    GorvakWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e) return;
    PlayerWork* w = &f->head;
    if (Hidden(w)) return;
    ApplyPlayerLight(w->playerIndex);
    if (!qzMatrixStack.top) return;
    const qzMatrix view = *qzMatrixStack.top;
    qzMtxInvert(&g_draw.inverseView, &view);
    g_draw.work = w;
    g_draw.entity = e;
    qzNodeCallbackSet(GorvakNodeCallback);
    if (!Blinking(e) && qzMtxPush()) {
        qzTexListSetCurrent(f->texList);
        FigureModelTransform(e);
        DrawBody(e, w);
        qzMtxPop();
        DrawHeldMatrices(e, w, view);
    }
    ApplyLight(0);
    qzNodeCallbackSet(nullptr);
    g_draw.work = nullptr;
    g_draw.entity = nullptr;
    GorvakHoldObjectPosition(w);
}
