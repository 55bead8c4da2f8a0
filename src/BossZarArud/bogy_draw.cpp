// The ghost boss's drawing: body, node points and the projected floor shadow.
#include "src/BossZarArud/bogy_draw.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_model.h"
#include "src/BossZarArud/zararud.h"
#include "src/BossZarArud/zararud_module.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

// The boss is drawn in one of two ways, chosen by movementMode: BossBogyDisplay draws the body,
// and BossBogyShadowPass, in the shadow mode alone, renders a picture and throws it onto the room
// with a light. While the body is drawn, a node callback stores the world positions of the nodes
// listed in this array, so nodePoints holds the places of the last body drawing. The shadow pass
// needs the picture made by BogyShadowPictureCreate and does nothing without it. BogyCarryPoints
// and BogyNearestPoint are plain geometry that touch no drawing state.
const qzObject* BogyPointNodes[6] = {};

namespace {

constexpr int kShadowSide = 256;
constexpr float kShadowEye = 2500.0f;
constexpr float kShadowLook = 3000.0f;

// Set at the start of each body drawing and read by NodePoints to get from view space back to the
// world.
qzMatrix g_inverseView;
BogyWork* g_drawn = nullptr; // the work whose points the node callback fills

// The matrix on top carries the node into view space, so its origin goes through that matrix first
// and then through the inverse view to give a world position. An empty entry in BogyPointNodes is
// skipped and leaves its old point. The loop goes on after a match, so one node can serve several
// points.
void NodePoints(const qzObject* node) {
    if (!g_drawn || !g_drawn->model) return;
    for (int i = 0; i < kBogyNodePoints; ++i) {
        if (!BogyPointNodes[i] || BogyModelNode(g_drawn->model, BogyPointNodes[i]) != node) continue;
        qzVector view;
        const qzVector origin = {0.0f, 0.0f, 0.0f};
        qzPointTransformTop(&origin, &view);
        qzPointTransform(&g_inverseView, &view, &g_drawn->nodePoints[i], 0);
    }
}

// 182.044 is 65536 / 360, the angle units in one degree. With d = 3 and s = 1 this gives 546, and
// s from -1 to 1 swings it to either side.
std::int32_t Degrees(float d, float s) { return static_cast<std::int32_t>(d * 182.044f * s); }

} // namespace

bool BogyBlinkRed(int state, int step, unsigned frame) { return state == kBogyExposed && step == 5 && frame % 20 < 10; }

void BogyCarryPoints(const qzVector& point, int n, qzVector* out) {
    const std::int32_t start = BogyRadialAngle(point);
    const float r = BogyArenaDistance(point);
    for (int i = 0; i < n; ++i) {
        // The division drops the remainder: for n = 3 the step is 21845, so the last gap is one
        // unit wider than the others.
        const std::int32_t a = start + i * (0x10000 / n);
        out[i] = {kBogyCentre.x + qzSinAng(a) * r, 140.0f, kBogyCentre.z + qzCosAng(a) * r};
    }
}

// Squared distances are enough for comparing, so no root is taken. On a tie the lower index wins.
// With n = 0 the result is still 0 and out is not written, so callers need at least one point.
int BogyNearestPoint(int n, const qzVector* points, const qzVector& position, qzVector* out) {
    int best = 0;
    float bestD = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float dx = points[i].x - position.x, dy = points[i].y - position.y, dz = points[i].z - position.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (i == 0 || d < bestD) best = i, bestD = d;
    }
    if (out && n > 0) *out = points[best];
    return best;
}

void BossBogyDisplay(Task* task) {
    BogyWork* w = BogyWorkOf(task);
    MotionCtrl* m = BogyMotion(task);
    // The push comes last in the test, so each early return leaves the matrix stack balanced.
    if (!w || !m || w->movementMode == kBogyMoveShadow || !w->model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    const BogyMotionState& s = w->m;
    // The inverse, the work pointer and the callback must all be in place before the model is
    // drawn, since NodePoints uses them during the drawing.
    qzMtxInvert(&g_inverseView, &qzViewMatrix);
    g_drawn = w;
    qzNodeCallbackSet(NodePoints);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
    // The rotations up to the matching shift of -55 turn the body about a point 55 above its
    // origin rather than about its feet. The first wobble moves that pivot up and down by at most
    // 0.9.
    qzMtxTranslateOrTop(nullptr, 0.0f, 55.0f + 0.9f * qzSinAng(s.wobble[1]), 0.0f);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (s.tiltOffset) qzMtxRotXOrTop(nullptr, s.tiltOffset);
    qzMtxRotXOrTop(nullptr, Degrees(3.0f, qzSinAng(s.wobble[0])));
    qzMtxTranslateOrTop(nullptr, 0.0f, -55.0f, 0.0f);
    qzMtxRotZOrTop(nullptr, Degrees(5.5f, qzSinAng(s.wobble[2])));
    qzMtxRotYOrTop(nullptr, 0x4000);
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_modeltex_bossbogy"))) qzTexListSetCurrent(list);
    const bool fade = e->flags & kBogyDissolve;
    // Saved before the fade adds its bits, because these words are global and would otherwise
    // carry the fade into whatever is drawn next.
    std::uint32_t saved[3] = {RenderStateWords[0], RenderStateWords[1], RenderStateWords[2]};
    if (fade) {
        RenderStateWords[1] |= 0x820u;
        RenderStateWords[2] |= 0x800u;
        ConstantColor[0] = s.dissolve;
        ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
    }
    ApplyLight(BogyBlinkRed(e->action, e->command, StageFrameCounter) ? 4 : 3);
    MotionCtrlDraw(m, w->model->nodes);
    // Puts back the light slot in force outside the boss's own drawing.
    ApplyLight(CurrentLightSlot);
    if (fade) {
        for (float& c : ConstantColor) c = 0.0f;
        for (int i = 0; i < 3; ++i) RenderStateWords[i] = saved[i];
    }
    qzMtxPop();
    // Removed before anything else is drawn, so that other models do not run NodePoints.
    qzNodeCallbackSet(nullptr);
    g_drawn = nullptr;
}

bool BogyShadowPictureCreate(Task* task) {
    BogyWork* w = BogyWorkOf(task);
    if (!w) return false;
    Magic::RenderCore::Texture* picture = QXVTextureCreate(kShadowSide, kShadowSide, kTextureKindRenderTarget, 0);
    if (!picture) return false;
    w->shadowRecord = {picture, 0, 0, 1, 1, 0, -1};
    return true;
}

void BogyShadowPictureRelease(Task* task) {
    BogyWork* w = BogyWorkOf(task);
    if (!w || !w->shadowRecord.texture) return;
    QXVTextureRelease(w->shadowRecord.texture);
    // Clearing the pointer makes a second release do nothing and keeps the shadow pass from
    // drawing into a released texture.
    w->shadowRecord.texture = nullptr;
}

void BossBogyShadowPass(Task* task) {
    BogyWork* w = BogyWorkOf(task);
    if (!w || w->movementMode != kBogyMoveShadow || !w->shadowRecord.texture) return;
    const EntityData* e = task->entity;
    const auto* tree = static_cast<const qzObject*>(StageSymbol("object_bossbogy_shadow"));
    const auto* motion = static_cast<const qzMotion*>(StageSymbol("motion_bossbogy_shadow"));
    const float n = static_cast<float>(kShadowSide);
    // Looking at makes the view matrix too: the camera's is put back after.
    const qzMatrix cameraView = qzViewMatrix;
    QXVViewportSet(0.0f, 0.0f, n, n, 0.0f, 1.0f);
    QXVScissorSet(0.0f, 0.0f, n, n);
    QXVRenderTargetBegin(w->shadowRecord.texture);
    if (!qzMtxPush()) {
        QXVRenderTargetEnd();
        return;
    }
    qzMtxIdentityTop();
    // The eye stands 2500 above the boss and the look point 500 below it. Only the direction
    // matters, straight down, which is why up has to be z: a y axis would be parallel to the line
    // of sight.
    const qzVector eye = {e->pos.x, e->pos.y + kShadowEye, e->pos.z};
    const qzVector look = {eye.x, eye.y - kShadowLook, eye.z};
    const qzVector up = {0.0f, 0.0f, 1.0f};
    qzMtxLookAtTop(&look, &eye, &up);
    qzMatrix view;
    qzMtxGet(&view);
    float projection[16];
    // A half-width of 1 at distance 50 grows to 50 at the eye's distance of 2500, so the picture
    // covers about 100 by 100 units around the boss.
    qzMtxFrustum(projection, 1.0f, -1.0f, -1.0f, 1.0f, 50.0f, 10000.0f);
    QXVProjMatrixLoad(projection);
    if (tree && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.x == 0) qzMtxRotYOrTop(nullptr, e->rot.z);
        // The y scale of 0.1 flattens the model, while x and z share scale.x so that the shadow
        // grows evenly.
        qzMtxScale(e->scale.x, 0.1f, e->scale.x);
        qzObjectDrawMotion(tree, motion, w->m.shadowPulse);
        qzMtxPop();
    }
    QXVRenderTargetEnd();
    // On the pillar the picture is thrown from outside the room toward the centre.
    if (e->rot.x != 0) {
        qzVector out;
        BogyArenaDistance(e->pos, &out);
        qzVecNormalize(&out);
        const qzVector side = {kBogyCentre.x + out.x * kShadowEye, e->pos.y, kBogyCentre.z + out.z * kShadowEye};
        const qzVector down = {0.0f, -1.0f, 0.0f};
        const qzVector at = {kBogyCentre.x, e->pos.y, kBogyCentre.z};
        qzMtxLookAtTop(&at, &side, &down);
        qzMtxGet(&view);
    }
    qzMtxPop();
    qzViewMatrix = cameraView;
    qzMatrix texProjection;
    // The scale and offset of 0.5 turn the range -1 to 1 into texture coordinates 0 to 1.
    // Multiplied by the view, this takes a world point to its place in the picture.
    qzMtxLightFrustum(&texProjection, -1.0f, 1.0f, -1.0f, 1.0f, 50.0f, 0.5f, 0.5f, 0.5f, 0.5f);
    qzMtxMul(&w->shadowMatrix, &texProjection, &view);
    LightAdd(1, &e->pos, 30.0f, &w->shadowRecord, 0, &w->shadowMatrix);
}
