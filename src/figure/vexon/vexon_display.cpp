// The speed characters' drawing: the character into its own shadow texture,
// the body posed by its motion with the level of detail, the spinning ball,
// the head quills' deformed mesh and the upgrade parts, and the effect models
// of the third pass. While the body is drawn the node callback records where
// the reference nodes are, for the logic and the effects of the next frame.
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/model_deformer.h"
#include "src/figure/characters.h"
#include "src/figure/figure_draw.h"
#include "src/figure/foot_machine.h"
#include "src/hud/score.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_interact.h"
#include "src/world/stage_light.h"

#include <cmath>

namespace {

// The state of the pass that is drawing: valid only while one character's
// display runs.
struct DrawState {
    qzMatrix view;
    qzMatrix inverseView;
    PlayerWork* work;
    const EntityData* entity;
    qzMatrix hands[2];
    qzMatrix feet[2];
    qzMatrix flames[4];
    int skeleton; // the lead hero's slots are relative to 0
};
DrawState g_draw;

VexonWork* WorkOf(Task* task) { return static_cast<VexonWork*>(task->work4); }

bool HeldByPose(const PlayerWork* w) { return EventHoldMask == static_cast<unsigned>(w->playerIndex + 1); }

// The damage blink hides the character on alternate pairs of frames.
bool Blinking(const EntityData* e) { return (e->counter & 2) && EventHoldMask == 0; }

void ModelTransform(const EntityData* e, const PlayerWork* w) {
    qzVector at = e->pos;
    if (e->action == 51 && e->colli && e->colli->shapes) {
        qzVector off = {0.0f, -0.5f * w->physics.height, 0.0f};
        PlayerVecToWorld(&off, e);
        const qzVector& c = e->colli->shapes[0].centre;
        at = {c.x + off.x, c.y + off.y, c.z + off.z};
    }
    qzMtxTranslate(qzMatrixStack.top, at.x, at.y, at.z);
    if (HeldByPose(w)) {
        qzMtxRotY(qzMatrixStack.top, 0x8000 - e->rot.y);
    } else {
        qzMtxRotZ(qzMatrixStack.top, e->rot.z);
        qzMtxRotX(qzMatrixStack.top, e->rot.x);
        qzMtxRotY(qzMatrixStack.top, 0x8000 - e->rot.y);
    }
    if (w->motion.currentEntry == 11 && (e->flags & kEntityOnGround)) {
        // The spin charge squashes the ball against the ground.
        qzMtxTranslate(qzMatrixStack.top, 0.0f, -1.0f, 0.0f);
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 5.0f, 0.0f);
        qzMtxRotZ(qzMatrixStack.top, 0x2000);
        qzMtxTranslate(qzMatrixStack.top, 0.0f, -5.0f, 0.0f);
        qzMtxScale(0.7f, 1.1f, 0.8f);
    }
    qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
}

qzObject* SkeletonOfRow(const PlayerWork* w, int row) {
    if (!w->motion.table || row < 0) return nullptr;
    return FigureSlot(w->motion.table[row].modelId);
}

// The detail level by the camera's distance: far, medium or the full model.
qzObject* WithDetail(qzObject* full, const EntityData* e, const PlayerWork* w, bool shadow) {
    const int skeleton = w->motion.table ? w->motion.table[0].modelId : -1;
    int low = -1, medium = -1;
    if (skeleton == 0) {
        low = 48;
        medium = 31;
    } else if (skeleton == 65) {
        low = 123;
        medium = 104;
    }
    if (low < 0 || !FigureSlot(low) || !FigureSlot(medium) || full != FigureSlot(skeleton)) return full;
    if (shadow) return FigureSlot(low);
    if (HeldByPose(w)) return full;
    float d = 0.0f;
    if (!DemoMode && CameraViewIndex >= 0 && CameraViewIndex < kCameraMax && CameraViews[CameraViewIndex]) {
        const qzVector& c = CameraViews[CameraViewIndex]->position;
        const qzVector v = {e->pos.x - c.x, e->pos.y - c.y, e->pos.z - c.z};
        d = qzVecLength(&v);
    }
    if (d > 150.0f) return FigureSlot(low);
    if (d > 100.0f || TwoPlayerMode) return FigureSlot(medium);
    return full;
}

// Draws the body; true when the spinning ball was drawn instead.
bool DrawBody(const EntityData* e, VexonWork* f, bool shadow) {
    PlayerWork* w = &f->head;
    if (FigureEventPosed(e, w)) {
        FigureDrawEventPose(w);
        return false;
    }
    const bool ball = w->motion.mode != 2 && (e->flags & 0x100) && w->physicsKind != 12 && (f->ballFrames & 0x11);
    const int row = ball ? 30 : w->motion.currentEntry;
    qzObject* body = SkeletonOfRow(w, row);
    if (!ball) body = WithDetail(body, e, w, shadow);
    // The ball too is posed by the record's current frame: that is what
    // turns it from frame to frame.
    if (body) qzObjectDrawMotion(body, FigureMotionOfRow(w, row), w->motion.frame);
    return ball;
}

// --- Node callbacks ---

// The lead hero's reference nodes in their three detail levels (-1: none).
struct NodeRow {
    int slots[3];
    int point; // node point written, -1 none
    int axis;  // direction written, -1 none
    int second; // second direction, -1 none
    int matrix; // 0, 1 hands, 2, 3 feet, -1 none
};
constexpr NodeRow kLeadNodes[] = {
    {{1, 32, 49}, kNodePointA, kAxisPointA, -1, -1},
    {{10, 39, -1}, kNodeLeftFoot, kAxisLeftFoot, -1, -1},
    {{9, 38, 55}, kNodeRightFoot, kAxisRightFoot, -1, -1},
    {{16, 43, 60}, kNodeHand, kAxisHand, kAxisHandSecond, -1},
    {{15, 42, 59}, kNodeOtherHand, kAxisOtherHand, kAxisOtherHandSecond, -1},
    {{8, 37, 54}, kNodeFurther, kAxisFurther, -1, -1},
    {{3, 34, 51}, kNodeHead, kAxisHead, -1, -1},
    {{23, 46, 63}, -1, -1, -1, 0},
    {{24, 47, 64}, -1, -1, -1, 1},
    {{11, 40, 57}, -1, -1, -1, 2},
    {{12, 41, 58}, -1, -1, -1, 3},
};

bool NodeIs(const qzObject* node, const int (&slots)[3]) {
    if (!node) return false;
    for (const int s : slots) {
        if (s < 0) continue;
        const int slot = g_draw.skeleton + s;
        if (slot < kPlayerModelSlots && PlayerModelTable[slot].object == node) return true;
    }
    return false;
}

void WorldPoint(const qzVector& local, qzVector* out, bool direction) {
    qzVector eye;
    qzPointTransform(qzMatrixStack.top, &local, &eye, direction ? 1 : 0);
    qzPointTransform(&g_draw.inverseView, &eye, out, direction ? 1 : 0);
}

void CaptureNode(const qzObject* node) {
    PlayerWork* w = g_draw.work;
    if (!w || !qzMatrixStack.top) return;
    for (const NodeRow& row : kLeadNodes) {
        if (!NodeIs(node, row.slots)) continue;
        if (row.point >= 0) WorldPoint({0.0f, 0.0f, 0.0f}, &w->nodePoints[row.point], false);
        if (row.axis >= 0) WorldPoint({0.0f, 1.0f, 0.0f}, &w->nodeAxes[row.axis], true);
        if (row.second >= 0) WorldPoint({0.0f, 0.0f, 1.0f}, &w->nodeAxes[row.second], true);
        if (row.matrix >= 0 && row.matrix < 2) g_draw.hands[row.matrix] = *qzMatrixStack.top;
        if (row.matrix >= 2) g_draw.feet[row.matrix - 2] = *qzMatrixStack.top;
    }
    // The arms hold a carried object by its carry angle (minus on one side,
    // plus on the other); the head leans into a run's turns. The turn rides
    // on the node's matrix, so its children follow.
    static constexpr int kArmMinus[3] = {18, 45, 62};
    static constexpr int kArmPlus[3] = {17, 44, 61};
    static constexpr int kHead[3] = {2, 33, 50};
    const EntityData* e = g_draw.entity;
    if (NodeIs(node, kArmMinus)) qzMtxRotXOrTop(nullptr, -FootHeldAngle(e, w));
    if (NodeIs(node, kArmPlus)) qzMtxRotXOrTop(nullptr, FootHeldAngle(e, w));
    if (e && e->action == 1 && NodeIs(node, kHead)) qzMtxRotXOrTop(nullptr, w->leanAngle);
}

} // namespace

void VexonNodeCallback(const qzObject* node) {
    g_draw.skeleton = 0;
    CaptureNode(node);
}

// The other three characters' archives place the same nodes after their own
// skeleton slot.
void YuzNodeCallback(const qzObject* node) {
    g_draw.skeleton = 395;
    CaptureNode(node);
}

void UmbrixNodeCallback(const qzObject* node) {
    g_draw.skeleton = 65;
    CaptureNode(node);
    // The skate-flame nodes follow the lead hero's pattern's end.
    for (int i = 0; i < 4; ++i) {
        const int slot = 65 + 88 + i;
        if (slot < kPlayerModelSlots && PlayerModelTable[slot].object == node && qzMatrixStack.top)
            g_draw.flames[i] = *qzMatrixStack.top;
    }
}

void MetalvNodeCallback(const qzObject* node) {
    g_draw.skeleton = 418;
    CaptureNode(node);
}

namespace {

// The renderer's constant colour (alpha, red, green, blue), kept around a
// part that tints itself.
struct ConstantColourSave {
    float v[4];
};
ConstantColourSave SaveConstantColour() {
    return {{ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]}};
}
void RestoreConstantColour(const ConstantColourSave& s) {
    for (int i = 0; i < 4; ++i) ConstantColor[i] = s.v[i];
}
void SetConstantColour(float alpha, float rgb) {
    ConstantColor[0] = alpha;
    ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = rgb;
}

void DrawAt(const qzMatrix& m, qzObject* object) {
    if (!object || !qzMtxPushCopy(&m)) return;
    qzObjectDraw(object);
    qzMtxPop();
}

// The upgrade parts on the captured hand and foot matrices.
void DrawParts(VexonWork* f) {
    const PlayerWork* w = &f->head;
    const std::uint32_t bits = w->upgradeBits;
    if (!qzMtxPush()) return;
    if (w->physicsKind == 8 && FigureSlot(506)) {
        const int row = w->motion.currentEntry;
        const int id = w->motion.table ? w->motion.table[row].motionId : -1;
        if (id == 228 || id == 232) {
            // The hammer grows out of the hand, or shrinks away.
            const qzMotion* motion = FigureMotionOfRow(w, row);
            float frames = motion ? static_cast<float>(motion->frameCount) : 1.0f;
            if (frames > 2.0f) frames -= 2.0f;
            float k = std::fmax(0.0f, w->motion.frame - 1.0f) / frames;
            if (id == 232) k = 1.0f - k;
            if (qzMtxPushCopy(&g_draw.hands[0])) {
                qzMtxScale(k, k, k);
                qzObjectDraw(FigureSlot(506));
                qzMtxPop();
            }
        } else if (id == 230 || id == 240 || id == 241 || id == 242 || id == 245) {
            DrawAt(g_draw.hands[0], FigureSlot(506));
        }
    }
    if (bits & ((1u << 3) | (1u << 18))) {
        qzObject* ring = (bits & (1u << 3)) ? FigureSlot(25) : FigureSlot(100);
        if (ring) {
            DrawAt(g_draw.hands[1], ring);
            // The ring's band glows with the slow phase: its colour gets
            // -cos(phase) added to its alpha.
            const std::uint32_t flags = qzControlFlags;
            const ConstantColourSave colour = SaveConstantColour();
            qzControlFlags = (qzControlFlags | 0x20u) & ~0x10u;
            SetConstantColour(-qzCosAng(static_cast<std::int32_t>(f->slowPhase & 0xFFFF)), 0.0f);
            DrawAt(g_draw.hands[1], ring->child.get());
            qzControlFlags = flags;
            RestoreConstantColour(colour);
            qzSetBlendPreset(0, 0);
            if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr | 0x14000000u) & ~0x08000000u;
        }
    }
    if ((bits & (1u << 4)) && FigureSlot(26)) {
        DrawAt(g_draw.hands[0], FigureSlot(26));
        const std::uint32_t flags = qzControlFlags;
        const ConstantColourSave colour = SaveConstantColour();
        qzControlFlags &= ~0x10u;
        ConstantColor[0] = -qzCosAng(static_cast<std::int32_t>(f->fastPhase & 0xFFFF));
        DrawAt(g_draw.hands[0], FigureSlot(26)->child.get());
        qzControlFlags = flags;
        RestoreConstantColour(colour);
    }
    if (bits & (1u << 2)) DrawAt(g_draw.hands[0], FigureSlot(27));
    if (bits & 1u) {
        DrawAt(g_draw.feet[0], FigureSlot(14));
        DrawAt(g_draw.feet[1], FigureSlot(13));
    }
    if (bits & (1u << 16)) {
        DrawAt(g_draw.feet[0], FigureSlot(79));
        DrawAt(g_draw.feet[1], FigureSlot(78));
    }
    qzMtxPop();
}

qzNodeCallback CallbackOf(const PlayerWork* w) {
    if (w->physicsKind == 8) return YuzNodeCallback;
    if (w->physicsKind == 12) return MetalvNodeCallback;
    return w->characterId == 0 ? VexonNodeCallback : UmbrixNodeCallback;
}

bool IronAttack(int action) {
    return action == 61 || action == 62 || action == 63 || action == 66 || action == 67 || action == 68;
}

} // namespace

void VexonDrawShadowTexture(Task* task) {
    VexonWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e) return;
    PlayerWork* w = &f->head;
    if (FigureHidden(e, w)) return;
    std::int32_t heading = 0, tilt = 0;
    const std::int32_t* xAngle = nullptr;
    const std::int32_t* yAngle = nullptr;
    if (qzVecLength(&w->speed) > 0.1f && e->action != 18) {
        qzVector up = {0.0f, 1.0f, 0.0f};
        PlayerVecToWorld(&up, e);
        heading = static_cast<std::int32_t>(std::atan2(up.x, up.z) * kQzAngPerRad);
        if (up.y <= 0.1f) tilt = static_cast<std::int32_t>(std::acos(up.y) * kQzAngPerRad);
        xAngle = &tilt;
        yAngle = &heading;
    }
    qzMatrix projection;
    ShadowTexBegin(128, w->shadowTexture, &e->pos, xAngle, yAngle, &projection);
    for (int i = 0; i < 12; ++i) w->shadowProjection.m[i] = projection.m[i];
    if (!Blinking(e) && qzMtxPush()) {
        qzTexListSetCurrent(f->texList);
        ModelTransform(e, w);
        DrawBody(e, f, true);
        qzMtxPop();
    }
    QXVRenderTargetEnd();
    qzMtxPop();
    if (EventHoldMask == 0 || HeldByPose(w)) {
        QXVTexBinding binding;
        QXVTexBindingInit(&binding, w->shadowLight.texture, 0, 0, 0);
        LightAdd(1, &e->pos, 50.0f, &binding, 0, reinterpret_cast<const qzMatrix*>(w->shadowProjection.m));
    }
}

void VexonDisplay(Task* task) {
    VexonWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e) return;
    PlayerWork* w = &f->head;
    if (FigureHidden(e, w)) return;
    const FigureRenderSave saved = FigureRenderBegin(w->playerIndex, true);
    if (qzMatrixStack.top) g_draw.view = *qzMatrixStack.top;
    qzMtxInvert(&g_draw.inverseView, &g_draw.view);
    g_draw.work = w;
    g_draw.entity = e;
    qzNodeCallbackSet(CallbackOf(w));

    // The quills' node shows the deformer's animated copy while drawn.
    qzObject* quills = nullptr;
    void* quillModel = nullptr;
    if (f->deformer && f->deformer->copy) {
        const int owner = w->physicsKind == 8 ? 414 : w->characterId == 0 ? 21 : 86;
        if (FigureSlot(owner)) quills = FigureSlot(owner)->child.get();
        if (quills) {
            quillModel = quills->model.get();
            quills->model = f->deformer->copy->model;
        }
    }
    if (!Blinking(e) && qzMtxPush()) {
        qzTexListSetCurrent(f->texList);
        ModelTransform(e, w);
        const bool ball = DrawBody(e, f, false);
        if (!ball) DrawParts(f);
        qzMtxPop();
    }
    if (quills) quills->model = quillModel;
    FigureRenderEnd(saved);
    qzNodeCallbackSet(nullptr);
    g_draw.work = nullptr;
    g_draw.entity = nullptr;
    VexonHoldObjectPosition(w);
}

void VexonDisplayEffects(Task* task) {
    VexonWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e || FigureHidden(e, &f->head)) return;
    const PlayerWork* w = &f->head;
    if ((w->upgradeBits & ((1u << 3) | (1u << 18))) && IronAttack(e->action)) VexonIronAuraDraw(f);
    if (w->physicsKind == 12 && e->action == 87 && w->motion.requestedEntry == 244) {
        qzFogSwitch(0);
        qzTexListSetCurrent(f->texList);
        // The boost flame's texture scroll and the second flame's motion are
        // records of the robot's archive that no character archive here
        // carries: both are drawn as they stand.
        DrawAt(g_draw.hands[0], FigureSlot(530));
        DrawAt(g_draw.hands[0], FigureSlot(531));
        qzFogSwitch(1);
        if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    }
}

void UmbrixDisplayEffects(Task* task) {
    VexonWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e || FigureHidden(e, &f->head)) return;
    const PlayerWork* w = &f->head;
    const int row = w->motion.currentEntry;
    if (w->physicsKind == 1 && (row == 8 || row == 9 || row == 10) && FigureSlot(92)) {
        // The skate flames flicker between the two models of each pair.
        static constexpr int kPairs[4] = {92, 96, 94, 98};
        const int odd = StageFrameCounter & 1;
        for (int i = 0; i < 4; ++i) DrawAt(g_draw.flames[i], FigureSlot(kPairs[i] + (odd ? 0 : 1)));
    }
    if ((w->upgradeBits & ((1u << 3) | (1u << 18))) && IronAttack(e->action)) VexonIronAuraDraw(f);
}
