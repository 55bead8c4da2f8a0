// The fox on foot's drawing: the character into its shadow texture, then the
// body posed by its motion, tilted in flight and squashed flat on row 11,
// and the two plumes drawn from the plume root the node hook saves, rolled
// and spun about it. While the body is drawn the node hook records where
// the hands, head and other reference nodes are.
#include "src/figure/figure_draw.h"
#include "src/figure/foot_machine.h"
#include "src/figure/kitso/kitso.h"
#include "src/figure/vexon/vexon_move.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/model_deformer.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_interact.h"
#include "src/world/stage_light.h"

namespace {

// The state of the pass that is drawing: valid only while the fox's display
// or shadow pass runs.
struct DrawState {
    qzMatrix inverseView;
    PlayerWork* work;
    const EntityData* entity;
    qzMatrix plumeRoot;
    bool plumeRootSeen;
};
DrawState g_draw;

KitsoWork* WorkOf(Task* task) { return static_cast<KitsoWork*>(task->work4); }

// The hurt blink hides him on alternate pairs of frames.
bool Blinking(const EntityData* e) { return (e->counter & 2) != 0; }

bool Slot(const qzObject* node, int slot) { return FigureSlot(slot) == node; }

void WorldPoint(const qzVector& local, qzVector* out, bool direction) {
    qzVector eye;
    qzPointTransform(qzMatrixStack.top, &local, &eye, direction ? 1 : 0);
    qzPointTransform(&g_draw.inverseView, &eye, out, direction ? 1 : 0);
}

void Record(PlayerWork* w, int point, int axis, int second) {
    WorldPoint({0.0f, 0.0f, 0.0f}, &w->nodePoints[point], false);
    WorldPoint({1.0f, 0.0f, 0.0f}, &w->nodeAxes[axis], true);
    if (second >= 0) WorldPoint({0.0f, -1.0f, 0.0f}, &w->nodeAxes[second], true);
}

// The reference nodes, in the node slots the carried-object placing and the
// effects read.
struct NodeRow {
    int slot, point, axis, second;
};
constexpr NodeRow kNodes[] = {
    {209, kNodePointA, kAxisPointA, -1},
    {211, kNodeHead, kAxisHead, -1},
    {215, kNodeFurther, kAxisFurther, -1},
    {216, kNodeLeftFoot, kAxisLeftFoot, -1},
    {217, kNodeRightFoot, kAxisRightFoot, -1},
    {218, kNodeHand, kAxisHand, kAxisHandSecond},
    {219, kNodeOtherHand, kAxisOtherHand, kAxisOtherHandSecond},
    {223, 7, 9, -1},
};

// Row 11 on the ground draws him squashed flat.
void Squash(const EntityData* e, const KitsoWork* f) {
    if (f->head.motion.currentEntry != 11 || !(e->flags & 0x3)) return;
    qzMtxTranslate(qzMatrixStack.top, 0.0f, -1.0f, 0.0f);
    qzMtxRotZ(qzMatrixStack.top, 0x2000);
    qzMtxScale(0.7f, 1.1f, 0.8f);
}
void FlightTilt(const EntityData* e, const KitsoWork* f) {
    if (e->action != 59) return;
    qzMtxRotZ(qzMatrixStack.top, f->flightPitchAngle);
    qzMtxRotX(qzMatrixStack.top, f->flightBankAngle);
}

void BodyTransform(const EntityData* e, const KitsoWork* f) {
    qzMtxTranslate(qzMatrixStack.top, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZ(qzMatrixStack.top, e->rot.z);
    qzMtxRotX(qzMatrixStack.top, e->rot.x);
    qzMtxRotY(qzMatrixStack.top, 0x8000 - e->rot.y);
    Squash(e, f);
    qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
    FlightTilt(e, f);
}

void DrawBody(const EntityData* e, PlayerWork* w, int skeleton) {
    if (e->action == 54 && w->attachments) {
        PlayerHideModelParts(w->playerIndex);
        if (qzObject* body = FigureSlot(skeleton)) qzObjectDrawMotion(body, FigureMotionOfRow(w, 0), w->motion.frame);
        PlayerDrawAttachments(w->playerIndex);
        return;
    }
    const int row = w->motion.currentEntry;
    if (!w->motion.table || row < 0 || row >= kKitsoMotionRows) return;
    if (qzObject* body = FigureSlot(skeleton)) qzObjectDrawMotion(body, FigureMotionOfRow(w, row), w->motion.frame);
}

void DrawPlumes(const KitsoWork* f) {
    if (!g_draw.plumeRootSeen) return;
    for (const ModelDeformer* d : {f->plume1, f->plume2}) {
        if (!d || !d->copy || !qzMtxPushCopy(&g_draw.plumeRoot)) continue;
        qzMtxRotZ(qzMatrixStack.top, f->plumeRollAngle);
        qzMtxRotX(qzMatrixStack.top, f->plumeSpinAngle);
        qzModelDrawSetup();
        qzObjectTraverse(d->copy, qzChunkModelCallback);
        qzMtxPop();
    }
}

void Figure(const EntityData* e, KitsoWork* f, int skeleton) {
    if (!qzMtxPush()) return;
    qzTexListSetCurrent(f->texList);
    BodyTransform(e, f);
    g_draw.plumeRootSeen = false;
    DrawBody(e, &f->head, skeleton);
    DrawPlumes(f);
    qzMtxPop();
}

void ShadowHook(const qzObject* node) {
    if (!node || !qzMatrixStack.top || !Slot(node, 529)) return;
    g_draw.plumeRoot = *qzMatrixStack.top;
    g_draw.plumeRootSeen = true;
}

} // namespace

void KitsoNodeHook(const qzObject* node) {
    PlayerWork* w = g_draw.work;
    if (!w || !node || !qzMatrixStack.top) return;
    for (const NodeRow& row : kNodes)
        if (Slot(node, row.slot)) Record(w, row.point, row.axis, row.second);
    // Running, the body leans into the turn.
    if (Slot(node, 210) && g_draw.entity && g_draw.entity->action == 1) qzMtxRotX(qzMatrixStack.top, w->leanAngle);
    // Carrying, the arms bend to the object's carry angle.
    if (Slot(node, 220) || Slot(node, 221)) qzMtxRotZ(qzMatrixStack.top, -FootHeldAngle(g_draw.entity, w));
    if (Slot(node, 223)) {
        g_draw.plumeRoot = *qzMatrixStack.top;
        g_draw.plumeRootSeen = true;
    }
}

void KitsoDisplay(Task* task) {
    KitsoWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e || !qzMatrixStack.top) return;
    PlayerWork* w = &f->head;
    const int n = w->playerIndex;
    const std::uint32_t savedFlags = qzControlFlags;
    const std::uint32_t savedAttr = qzCurrentMaterial ? qzCurrentMaterial->attr : 0;
    if (qzCurrentMaterial) qzCurrentMaterial->attr &= ~0x200u;
    const std::uint8_t slot = LightSideSlot[n & 1];
    if (slot != 1 && slot != 5) qzControlFlags |= 0x2400u;
    ApplyPlayerLight(n);
    qzMtxInvert(&g_draw.inverseView, qzMatrixStack.top);
    g_draw.work = w;
    g_draw.entity = e;
    if (!Blinking(e)) {
        qzNodeCallbackSet(KitsoNodeHook);
        Figure(e, f, kKitsoSkeleton);
    }
    qzControlFlags = savedFlags & ~0x2400u;
    if (qzCurrentMaterial) qzCurrentMaterial->attr = savedAttr;
    ApplyLight(0);
    qzNodeCallbackSet(nullptr);
    g_draw.work = nullptr;
    g_draw.entity = nullptr;
    VexonHoldObjectPosition(w);
}

void KitsoDrawShadow(Task* task) {
    KitsoWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e) return;
    FigureShadowPass(&f->head, e, f->texList, Blinking(e),
                     [](const EntityData* entity, void* work) {
                         auto* fox = static_cast<KitsoWork*>(work);
                         qzNodeCallbackSet(ShadowHook);
                         // The shadow pass has placed and scaled the body; the
                         // squash and the flight tilt follow. The display squashes
                         // before the entity scale; the shared shadow pass scales
                         // first. The two orders agree while the scale is uniform
                         // (the fox is always drawn at scale 1), and a shadow is
                         // only a blurred outline.
                         Squash(entity, fox);
                         FlightTilt(entity, fox);
                         g_draw.plumeRootSeen = false;
                         DrawBody(entity, &fox->head, 528);
                         DrawPlumes(fox);
                         qzNodeCallbackSet(nullptr);
                     },
                     f);
}
