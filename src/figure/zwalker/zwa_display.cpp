// The walkers' drawing: the posed body with the upper body turned toward the
// aim, the turret with its gun, barrel and recoil, the two-player gauges, the
// shadow pass and the translucent parts. The node callback records the node
// points and directions the weapons, shapes and effects read next frame.
#include "src/figure/figure_draw.h"
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/figure/zwalker/zwalker.h"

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
#include "src/hud/score.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_interact.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>

namespace {

// Model slots after each member's skeleton slot: the nodes the callback
// records, then the turret's and the translucent parts' models.
enum : int {
    kNodeBody = 1,        // the upper body: turned by the body turn, carries the turret and the aura
    kNodeLowerBody = 2,
    kNodePunch = 3,
    kNodeSight = 4,
    kNodeJet = 5,
    kNodeLeftFoot = 6,
    kNodeRightFoot = 7,
    kModelGun = 9,
    kModelBazooka = 10,
    kModelBarrel = 11,
    kModelSpinPart = 12,
    kModelCockpit = 13,
    kModelJets = 14,
    kModelBazookaBarrel = 15,
};

struct Member {
    int skeleton;
    int aura;
    int cannon;  // -1: none
};

Member MemberOf(const PlayerWork* w) {
    switch (w->physicsKind) {
    case 6: return {293, 325, -1};
    case 13: return {450, 458, -1};
    case 14: return {473, 481, -1};
    default: return {248, 291, 287};
    }
}

// The six special-2 launch points and the launch direction in the aura's
// node space.
constexpr qzVector kLaunchPoints[6] = {{14.37f, 6.92f, -0.7f}, {14.37f, 6.92f, 0.7f}, {13.4f, 5.77f, -0.7f},
                                       {13.4f, 5.77f, 0.7f},   {12.4f, 4.62f, -0.7f}, {12.4f, 4.62f, 0.7f}};
constexpr qzVector kLaunchDirection = {-0.766f, 0.6428f, 0.0f};
constexpr qzVector kFoxLaunchPoints[6] = {{3.19f, 0.87f, -6.5f}, {2.48f, 0.18f, -5.53f}, {3.19f, 0.87f, -4.56f},
                                          {2.48f, 0.18f, -4.56f}, {3.19f, 0.87f, -5.53f}, {2.48f, 0.18f, -6.5f}};
constexpr qzVector kFoxLaunchDirection = {-0.6947f, 0.7193f, 0.0f};

struct DrawState {
    qzMatrix inverseView;
    WalkerWork* work;
    int skeleton;
    qzMatrix body;  // the upper body after its turn: turret and gauges hang on it
    bool bodySeen;
};
DrawState g_draw;

// The gun node's turn from the upper body besides the gun yaw.
constexpr std::int32_t kGunHalfTurn = 0x8000;

// The gun node of each player's walker, kept for the effects pass.
qzMatrix g_gun[8];
bool g_gunSeen[8];

WalkerWork* WorkOf(Task* task) { return static_cast<WalkerWork*>(task->work4); }

bool Hidden(const WalkerWork* w) {
    return EventHoldMask != 0 && EventHoldMask != static_cast<unsigned>(w->head.playerIndex + 1);
}

bool Blinking(const EntityData* e) { return (e->counter & 2) && EventHoldMask == 0; }

float CosAngle(std::int32_t angle) { return std::cos(static_cast<float>(static_cast<std::int16_t>(angle)) / kQzAngPerRad); }

void DrawBody(const EntityData* e, WalkerWork* f) {
    PlayerWork* w = &f->head;
    const int row = e->action == 54 && w->attachments ? 0 : w->motion.currentEntry;
    if (e->action == 54 && w->attachments) PlayerHideModelParts(w->playerIndex);
    if (w->motion.table && row >= 0)
        if (qzObject* body = FigureSlot(w->motion.table[row].modelId)) qzObjectDrawMotion(body, FigureMotionOfRow(w, row), w->motion.frame);
    if (e->action == 54 && w->attachments) PlayerDrawAttachments(w->playerIndex);
}

void WorldPoint(const qzMatrix* m, const qzVector& local, qzVector* out, bool direction) {
    qzVector eye;
    qzPointTransform(m, &local, &eye, direction ? 1 : 0);
    qzPointTransform(&g_draw.inverseView, &eye, out, direction ? 1 : 0);
}

bool NodeIs(const qzObject* node, int offset) {
    const int slot = g_draw.skeleton + offset;
    return slot < kPlayerModelSlots && PlayerModelTable[slot].object == node;
}

void DrawAt(const qzMatrix& m, qzObject* object) {
    if (!object || !qzMtxPushCopy(&m)) return;
    qzObjectDraw(object);
    qzMtxPop();
}

// The turret on the upper body: the gun turned by the gun yaw, its node
// giving the gun base, forward and nudge; the barrel pulled back by the recoil.
// The figure faces its local -x (the sight node's far end and the launchers'
// direction lie that way), so the gun node is the body turned half round as
// well: at gun yaw 0 its +x, and with it the shot, leaves the way the walker
// faces, along the sight line.
void DrawTurret(WalkerWork* f) {
    const PlayerWork* w = &f->head;
    const int s = g_draw.skeleton;
    qzMatrix gun = g_draw.body;
    qzMtxRotY(&gun, f->gunYaw + kGunHalfTurn);
    const int n = w->playerIndex & 7;
    g_gun[n] = gun;
    g_gunSeen[n] = true;
    WorldPoint(&gun, {0.0f, 0.0f, 0.0f}, &f->nodePoints[kWalkerPointGunBase], false);
    WorldPoint(&gun, {1.0f, 0.0f, 0.0f}, &f->nodeDirections[kWalkerDirGunForward], true);
    WorldPoint(&gun, {0.0f, -1.0f, 0.0f}, &f->oppositeNudge, true);
    f->nodeDirections[kWalkerDirShot] = f->nodeDirections[kWalkerDirGunForward];
    const bool villain = w->characterId == 7;
    float barrel = villain && (w->upgradeBits & 0x400000u) ? 2.7f : 3.0f;
    barrel -= 0.5f * (1.0f - CosAngle(f->recoilAngle));
    WorldPoint(&gun, {barrel, 0.0f, 0.0f}, &f->nodePoints[kWalkerPointMuzzle], false);
    if (villain && (w->upgradeBits & 0x200000u) && FigureSlot(s + kModelBazooka)) {
        qzMatrix m = gun;
        qzMtxTranslate(&m, 1.0f - CosAngle(f->barrelAngle), 0.0f, 0.0f);
        DrawAt(m, FigureSlot(s + kModelBazooka));
    } else {
        DrawAt(gun, FigureSlot(s + kModelGun));
        qzMatrix m = gun;
        qzMtxTranslate(&m, barrel, 0.0f, 0.0f);
        DrawAt(m, FigureSlot(s + kModelBarrel));
    }
    if (qzObject* spin = FigureSlot(s + kModelSpinPart)) {
        const std::uint32_t flags = qzControlFlags;
        const float saved[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
        const float tint = 0.5f * CosAngle(f->spinAngle) - 0.5f;
        ConstantColor[0] = 0.0f;
        ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = tint;
        qzControlFlags = (qzControlFlags | 0x20u) & ~0x10u;
        DrawAt(gun, spin);
        qzControlFlags = flags;
        std::copy(saved, saved + 4, ConstantColor);
    }
}

// The cannon of the villain's walker and every member's aura, which records
// the special-2 launch points while it is drawn.
void DrawGauges(WalkerWork* f, const Member& member) {
    if (member.cannon >= 0 && f->special3Frame > 0.0f && FigureSlot(member.cannon)) {
        const qzMotion* motion = kPlayerMotionSlots > 130 ? PlayerMotionTable[130].motion : nullptr;
        const float last = static_cast<float>(std::max(0, WalkerCannonFrames() - 1));
        if (qzMtxPushCopy(&g_draw.body)) {
            qzObjectDrawMotion(FigureSlot(member.cannon), motion, std::min(f->special3Frame, last));
            qzMtxPop();
        }
    }
    if (f->special2Blend <= 0.0f) return;
    if (qzObject* aura = FigureSlot(member.aura)) {
        const std::uint32_t flags = qzControlFlags;
        const std::uint32_t attr = qzCurrentMaterial ? qzCurrentMaterial->attr : 0;
        ConstantColor[0] = std::min(f->special2Blend, 1.0f);
        ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 1.0f;
        qzControlFlags = (qzControlFlags | 0x10u) & ~0x20u;
        if (f->special2Blend < 1.0f && qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
        DrawAt(g_draw.body, aura);
        for (float& c : ConstantColor) c = 0.0f;
        qzControlFlags = flags;
        if (qzCurrentMaterial) qzCurrentMaterial->attr = attr;
    }
    const bool fox = f->head.physicsKind == 6;
    for (int i = 0; i < 6; ++i)
        WorldPoint(&g_draw.body, fox ? kFoxLaunchPoints[i] : kLaunchPoints[i], &f->effectVectors[i], false);
    WorldPoint(&g_draw.body, fox ? kFoxLaunchDirection : kLaunchDirection, &f->effectVectors[kWalkerLaunchDirection],
               true);
}

} // namespace

void WalkerNodeCallback(const qzObject* node) {
    WalkerWork* f = g_draw.work;
    if (!f || !node || !qzMatrixStack.top) return;
    qzMatrix* top = qzMatrixStack.top;
    if (NodeIs(node, kNodeBody)) {
        qzMtxRotY(top, f->bodyTurn);
        g_draw.body = *top;
        g_draw.bodySeen = true;
        WorldPoint(top, {0.0f, 0.0f, 0.0f}, &f->nodePoints[kWalkerPointBody], false);
        WorldPoint(top, {1.0f, 0.0f, 0.0f}, &f->nodeDirections[kWalkerDirBody], true);
    }
    if (NodeIs(node, kNodeLowerBody)) WorldPoint(top, {0.0f, 0.0f, 0.0f}, &f->nodePoints[kWalkerPointBody + 1], false);
    if (NodeIs(node, kNodePunch)) {
        WorldPoint(top, {0.0f, 0.0f, 0.0f}, &f->nodePoints[kWalkerPointPunch], false);
        WorldPoint(top, {1.0f, 0.0f, 0.0f}, &f->nodeDirections[kWalkerDirPunch], true);
    }
    if (NodeIs(node, kNodeSight)) {
        WorldPoint(top, {0.0f, 0.0f, 0.0f}, &f->nodePoints[kWalkerPointSightStart], false);
        WorldPoint(top, {-800.0f, 0.0f, 0.0f}, &f->nodeDirections[kWalkerDirSight], true);
    }
    if (NodeIs(node, kNodeJet)) {
        WorldPoint(top, {0.0f, 0.0f, 0.0f}, &f->nodePoints[kWalkerPointJetNozzle], false);
        WorldPoint(top, {0.0f, -1.0f, 0.0f}, &f->nodeDirections[kWalkerDirJet], true);
    }
    for (int i = 0; i < 2; ++i) {
        if (!NodeIs(node, kNodeLeftFoot + i)) continue;
        WorldPoint(top, {0.0f, 0.0f, 0.0f}, &f->effectVectors[kWalkerLandingPoint + i], false);
        WorldPoint(top, {0.0f, -1.0f, 0.0f}, &f->effectVectors[kWalkerLandingDirection + i], true);
    }
}

void WalkerDrawShadowTexture(Task* task) {
    WalkerWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e || Hidden(f)) return;
    PlayerWork* w = &f->head;
    FigureShadowPass(w, e, f->texList, Blinking(e),
                     [](const EntityData* entity, void* work) { DrawBody(entity, static_cast<WalkerWork*>(work)); }, f);
}

void WalkerDisplay(Task* task) {
    WalkerWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e || Hidden(f) || !qzMatrixStack.top) return;
    PlayerWork* w = &f->head;
    ApplyPlayerLight(w->playerIndex);
    const Member member = MemberOf(w);
    qzMtxInvert(&g_draw.inverseView, qzMatrixStack.top);
    g_draw.work = f;
    g_draw.skeleton = member.skeleton;
    g_draw.bodySeen = false;
    g_gunSeen[w->playerIndex & 7] = false;
    qzNodeCallbackSet(WalkerNodeCallback);
    if (!Blinking(e) && qzMtxPush()) {
        qzTexListSetCurrent(f->texList);
        FigureModelTransform(e);
        DrawBody(e, f);
        qzMtxPop();
    }
    qzNodeCallbackSet(nullptr);
    if (g_draw.bodySeen) {
        DrawTurret(f);
        DrawGauges(f, member);
    }
    ApplyLight(0);
    g_draw.work = nullptr;
}

void WalkerDisplayEffects(Task* task) {
    WalkerWork* f = WorkOf(task);
    const EntityData* e = task->entity;
    if (!f || !e || Hidden(f) || Blinking(e)) return;
    const PlayerWork* w = &f->head;
    const int s = MemberOf(w).skeleton;
    const int n = w->playerIndex & 7;
    if (!g_gunSeen[n]) return;
    qzFogSwitch(0);
    qzTexListSetCurrent(f->texList);
    // The cockpit and the jets ride on the upper body, which the gun node
    // carries less the gun yaw and its half turn.
    qzMatrix body = g_gun[n];
    qzMtxRotY(&body, -(f->gunYaw + kGunHalfTurn));
    DrawAt(body, FigureSlot(s + kModelCockpit));
    if (!(StageFrameCounter & 1)) DrawAt(body, FigureSlot(s + kModelJets));
    if (w->characterId == 7 && (w->upgradeBits & 0x200000u)) DrawAt(g_gun[n], FigureSlot(s + kModelBazookaBarrel));
    qzFogSwitch(1);
}
