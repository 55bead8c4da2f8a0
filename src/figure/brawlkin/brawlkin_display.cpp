// The treasure hunters' main displays: the body placed and banked, the
// deformed nodes swapped in, the skeleton drawn posed by its motion while the
// node callback records where the hands, feet and head are (the next frame's
// logic reads them), the upgrade parts at the captured matrices, the bat's
// wing overlay, and the carried object put in the hands.
#include "src/figure/brawlkin/brawlkin.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/model_deformer.h"
#include "src/figure/figure_draw.h"
#include "src/figure/foot_machine.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_collision.h"

#include <cmath>

// The shadow light record is handed to the light list as a texture binding,
// and the shadow projection record holds the shadow camera's matrix.
static_assert(sizeof(PlayerShadowLight) == sizeof(QXVTexBinding));
// The projection record is reinterpreted as a matrix in ShadowPass, so it may be larger than a
// matrix but not smaller, or building the shadow camera would write past it.
static_assert(sizeof(qzMatrix) <= sizeof(PlayerShadowProjection));

namespace {

// The four members, by physics kind: the treasure hunter (4), the
// ancient-tribe girl (15), the bat (5) and the water creature (16).
enum Member { kHunter = 0, kGirl = 1, kBat = 2, kWater = 3 };

// Kinds other than 15, 5 and 16 fall to the hunter, so the result is a valid column of the slot
// tables below.
int MemberOf(int physicsKind) {
    switch (physicsKind) {
    case 15: return kGirl;
    case 5: return kBat;
    case 16: return kWater;
    default: return kHunter;
    }
}

// Node points 1 to 7 by member, with the local direction each records.
struct PointRow {
    // Indexed by Member, so the column order has to follow that enum.
    int slot[4];
    // Given in the node's own frame; the node callback turns it into world space before storing
    // it.
    qzVector direction;
};
// Row p fills nodePoints[p + 1] and nodeAxes[p + 1]. The order matters beyond that, because the
// callback treats rows 0 and 1 as the two hands and records a second axis for them.
const PointRow kPoints[7] = {
    {{152, 492, 182, 517}, {0.0f, -1.0f, 0.0f}}, {{153, 493, 183, 518}, {0.0f, -1.0f, 0.0f}},
    {{150, 490, 180, 515}, {0.0f, -1.0f, 0.0f}}, {{151, 491, 181, 516}, {0.0f, -1.0f, 0.0f}},
    {{145, 486, 175, 511}, {1.0f, 0.0f, 0.0f}},  {{149, 489, 179, 514}, {1.0f, 0.0f, 0.0f}},
    {{143, 484, 172, 508}, {1.0f, 0.0f, 0.0f}},
};
// This node is turned about X by leanAngle, and only while the entity is in action 1.
const int kLeanNode[4] = {144, 485, 173, 509};
// Carrying, these arms turn about X by plus and minus the carry angle.
const int kCarryNode[2][4] = {{154, 494, 184, 519}, {155, 495, 185, 520}};

// Captured matrices: hands, head, node 167, the bat's feet and wing root.
enum Capture { kHand1, kHand2, kHead, kNode167, kFootA, kFootB, kWingRoot, kCaptures };
// A slot of -1 means the member has no such node. Is() refuses negative slots, so the matching
// has[] entry stays false and whatever hangs there is skipped.
const int kCaptureSlot[kCaptures][4] = {
    {152, -1, 200, -1}, {153, -1, 202, -1}, {160, -1, 204, -1}, {167, -1, -1, -1},
    {-1, -1, 197, -1},  {-1, -1, 193, -1},  {-1, -1, 191, -1},
};

// The node callback receives nothing but the node, so what it needs to know about the character
// being drawn travels through this record. BrawlkinDisplayBegin must fill it before the skeleton
// is drawn.
struct DisplayState {
    BrawlkinWork* work;
    EntityData* entity;
    int member;
    // Stack matrices include the view; multiplying by this inverse takes them back to world space.
    qzMatrix viewInverse;
    // Kept exactly as found on the stack, view included, so a part can be drawn by pushing one of
    // these without further placing.
    qzMatrix captured[kCaptures];
    bool has[kCaptures];
};
DisplayState g_state;

// The sign test comes first so that a negative slot is never looked up, and the last test stops a
// null node from matching an empty slot.
bool Is(const qzObject* node, int slot) { return slot >= 0 && node == FigureSlot(slot) && node; }

// The node's origin carried through its matrix, which gives the node's position.
qzVector WorldPoint(const qzMatrix& world) {
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    qzVector out;
    qzPointTransform(&world, &origin, &out, 0);
    return out;
}
// The last argument is 1 here and 0 for points: a direction must turn with the node without
// picking up its position. The result is not normalised.
qzVector WorldDirection(const qzMatrix& world, const qzVector& local) {
    qzVector out;
    qzPointTransform(&world, &local, &out, 1);
    return out;
}

qzObject* FirstChild(const qzObject* node) { return node ? node->child.get() : nullptr; }

// A deformed node draws its deformer's animated copy; Restore puts it back.
struct Swap {
    qzObject* node = nullptr;
    void* saved = nullptr;
    void Apply(qzObject* n, ModelDeformer* d) {
        // With no deformer or no copy the node keeps its own model and stays unrecorded, so the
        // later Restore does nothing.
        if (!n || !d || !d->copy) return;
        node = n;
        // The node belongs to the shared figure data, so its own model pointer has to go back once
        // the body is drawn; otherwise later draws would keep using the deformer's copy.
        saved = n->model.get();
        n->model = d->copy->model.get();
    }
    void Restore() {
        if (node) node->model = saved;
        node = nullptr;
    }
};

// Multiplies onto the matrix on top of the stack, so the caller pushes first and pops afterwards.
// In row 105 it also writes glideBank, so it is not a pure placement.
void PlaceBody(EntityData* e, BrawlkinWork* w, const PlayerMoveWork* move) {
    PlayerWork& head = w->head;
    if (e->action == 18 || !e->colli || !e->colli->shapes) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    } else {
        // The body hangs from the centre of its first collision shape, half its height down along
        // its own tilted axis, so a tilt swings it about that centre and not about its feet. With
        // a height of 10, no tilt and a centre at y 12, the model is placed at y 7.
        qzVector down = {0.0f, -0.5f * head.physics.height, 0.0f};
        qzMatrix turn;
        qzMtxTranslationMake(&turn, 0.0f, 0.0f, 0.0f);
        // Z before X, the same order as the drawn rotation below, so the offset and the model tilt
        // alike.
        qzMtxRotZ(&turn, e->rot.z);
        qzMtxRotX(&turn, e->rot.x);
        qzVector turned;
        qzPointTransform(&turn, &down, &turned, 1);
        const qzVector& c = e->colli->shapes[0].centre;
        qzMtxTranslateOrTop(nullptr, c.x + turned.x, c.y + turned.y, c.z + turned.z);
    }
    const int row = head.motion.currentEntry;
    // The hold mask is compared with the player index plus one, so mask 1 means player 0. The
    // player holding the event is drawn with the yaw alone, upright whatever rot.x and rot.z
    // contain.
    if (EventHoldMask == head.playerIndex + 1) {
        qzMtxRotYOrTop(nullptr, 0x8000 - e->rot.y);
    } else {
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        if (row == 105 && move) {
            BrawlkinGlideBankStep(e, move, w);
            qzMtxRotYOrTop(nullptr, 0x8000 - e->rot.y);
            // The bank comes after the yaw, so it rolls the body about an axis that turns with its
            // heading.
            qzMtxRotXOrTop(nullptr, w->glideBank);
        } else if (row == 106) {
            qzMtxRotYOrTop(nullptr, 0x8000 - e->rot.y);
            const qzMotion* m = head.motion.table ? FigureMotionById(head.motion.table[row].motionId) : nullptr;
            // The fallback of 1 avoids a division by zero when the motion is missing or has no
            // frames.
            const float frames = m && m->frameCount > 0 ? static_cast<float>(m->frameCount) : 1.0f;
            // The bank left over from the glide fades out as the row plays: at frame 5 of 20,
            // three quarters of it remains. glideBank itself is not changed here.
            qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(w->glideBank * (1.0f - head.motion.frame / frames)));
        } else {
            qzMtxRotYOrTop(nullptr, 0x8000 - e->rot.y);
        }
    }
    // A scale never set (0, an entity the player layer did not start) draws
    // at full size instead of collapsing to a point.
    qzMtxScale(e->scale.x == 0.0f ? 1.0f : e->scale.x, e->scale.y == 0.0f ? 1.0f : e->scale.y,
               e->scale.z == 0.0f ? 1.0f : e->scale.z);
}

// An event pose takes precedence over the motion record. Without a motion table or a loaded
// skeleton nothing is drawn, and then no node callback runs either.
void DrawBody(const EntityData* e, const PlayerWork& head) {
    if (FigureEventPosed(e, &head)) {
        FigureDrawEventPose(&head);
        return;
    }
    const PlayerMotionRecord& m = head.motion;
    if (!m.table) return;
    const PlayerMotionEntry& row = m.table[m.currentEntry];
    const qzObject* skeleton = FigureSlot(row.modelId);
    if (!skeleton) return;
    // In mode 2 the blend pose replaces the row's motion, while the skeleton still comes from the
    // row and the frame from the motion record.
    const qzMotion* motion = m.mode == 2 && m.blendPose ? m.blendPose : FigureMotionById(row.motionId);
    qzObjectDrawMotion(skeleton, motion, m.frame);
}

// Depends on the skeleton having been drawn earlier in the same display; a node that was not met
// leaves the part out instead of drawing it at an old place.
void DrawAt(Capture c, int slot) {
    const qzObject* part = FigureSlot(slot);
    if (!part || !g_state.has[c]) return;
    qzMtxPushCopy(&g_state.captured[c]);
    qzObjectDraw(part);
    qzMtxPop();
}

// The glasses or the scope's lens, lowered by the glasses angle.
void DrawLens(Capture c, const qzObject* lens, std::int32_t glassesAngle) {
    if (!lens || !g_state.has[c]) return;
    qzMtxPushCopy(&g_state.captured[c]);
    qzMtxTranslateOrTop(nullptr, lens->pos[0], lens->pos[1], lens->pos[2]);
    // Angles run 65536 to the turn, so 0x2000 is 45 degrees: a glasses angle of 0x2000 leaves the
    // lens unturned and an angle of 0 turns it 45 degrees the other way. Just the node's position
    // is taken from the lens object, its rotation being replaced by this one.
    qzMtxRotZOrTop(nullptr, glassesAngle - 0x2000);
    if (lens->model.get()) qzChunkModelDraw(lens->model.get());
    qzMtxPop();
}

// The matrices come from the node callback, so this has to follow DrawBody. The girl and the water
// creature have no parts here.
void DrawUpgradeParts(const BrawlkinWork* w) {
    const std::uint32_t bits = w->head.upgradeBits;
    if (g_state.member == kHunter) {
        if (bits & (1u << 10)) {
            DrawAt(kHand1, 162);
            DrawAt(kHand2, 163);
        }
        if (bits & (1u << 12)) {
            DrawAt(kHand1, 164);
            DrawAt(kHand2, 165);
        }
        if (bits & (1u << 11)) DrawLens(kHead, FirstChild(FigureSlot(161)), w->glassesAngle);
        if (bits & (1u << 13)) DrawAt(kNode167, 168);
    } else if (g_state.member == kBat) {
        if (bits & (1u << 26)) {
            if (const qzObject* scope = FigureSlot(205); scope && g_state.has[kHead]) {
                qzMtxPushCopy(&g_state.captured[kHead]);
                // The scope's own model is drawn alone because its child, the lens, needs the
                // extra turn that DrawLens gives it.
                if (scope->model.get()) qzChunkModelDraw(scope->model.get());
                qzMtxPop();
                DrawLens(kHead, FirstChild(scope), w->glassesAngle);
            }
        }
        if (bits & (1u << 27)) {
            DrawAt(kHand1, 201);
            DrawAt(kHand2, 203);
        }
        if (bits & (1u << 25)) DrawAt(kFootA, 199);
        // Objects 196 and 192 are drawn at the feet with or without the upgrade; bit 25 adds 199
        // and 195 to them.
        DrawAt(kFootA, 196);
        if (bits & (1u << 25)) DrawAt(kFootB, 195);
        DrawAt(kFootB, 192);
    }
}

// The wings are not part of the body's skeleton draw, so they need the root matrix captured during
// it; a null root means the node was not met and no wings are drawn.
void DrawWings(const BrawlkinWork* w, const qzMatrix* root) {
    const qzObject* wing = FigureSlot(190);
    if (!wing || !root) return;
    qzMtxPushCopy(root);
    // In state 2 two motion pairs are blended, the first for the joints and the second for the
    // shape, each pair holding one frame for both of its sides. In other states a single motion
    // plays, with its shape motion expected at the next id.
    if (w->wingState == 2) {
        const qzMotionBlend blend = {w->wingBlend[0].from, w->wingBlend[0].to, w->wingBlend[0].frame,
                                     w->wingBlend[0].frame};
        const qzShapeBlend shapes = {w->wingBlend[1].from, w->wingBlend[1].to, w->wingBlend[1].frame,
                                     w->wingBlend[1].frame};
        qzObjectDrawMotionBlendShape(wing, &blend, &shapes, w->wingFrame, qzChunkModelDrawClipped, 0);
    } else {
        qzObjectDrawShapeMotion(FigureMotionById(w->wingMotion), FigureMotionById(w->wingMotion + 1), wing, w->wingFrame,
                                qzChunkModelDrawClipped, 0);
    }
    qzMtxPop();
}

// Unused entries keep a null node, so callers can restore all three whichever member was drawn.
// The water creature swaps nothing.
void SwapDeformed(const BrawlkinWork* w, int member, Swap (&swaps)[3]) {
    if (member == kBat) {
        swaps[0].Apply(FirstChild(FigureSlot(174)), w->deformer3);
        // Object 174 and its first child are separate nodes with separate deformers, so both need
        // a swap. The const is cast away because the swap writes the node's model pointer.
        swaps[1].Apply(const_cast<qzObject*>(FigureSlot(174)), w->deformer2);
        swaps[2].Apply(FirstChild(FigureSlot(186)), w->deformer1);
    } else if (member != kWater) {
        swaps[0].Apply(FirstChild(FigureSlot(member == kHunter ? 156 : 496)), w->deformer1);
    }
}

// The shadow pass's own wing root, taken while the bat's body is drawn into
// its shadow.
qzMatrix g_shadowWingRoot;
// Cleared before each shadow body, so a root from an earlier pass is not reused.
bool g_shadowWingRootSet;

// The damage blink hides the character on alternate pairs of frames.
bool Blinking(const EntityData* e) { return (e->counter & 2) && EventHoldMask == 0; }

// The skeleton of the current motion row; null without a table or model.
const qzObject* RowSkeleton(const PlayerWork& head) {
    const PlayerMotionRecord& m = head.motion;
    return m.table ? FigureSlot(m.table[m.currentEntry].modelId) : nullptr;
}

// The water creature's passes end drawing see-through with alpha blending.
void WaterBlendAfter() {
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
}

// The order matters: the body's draw captures the matrices, the upgrade parts and wings use them,
// and the carried object is placed last from the hand points just recorded.
void MainDisplay(Task* task) {
    EntityData* e = task->entity;
    auto* w = static_cast<BrawlkinWork*>(task->work4);
    if (!e || !w || FigureHidden(e, &w->head)) return;
    PlayerWork& head = w->head;
    const FigureRenderSave saved = FigureRenderBegin(head.playerIndex, true);
    // Has to run before the body is placed, while the stack top is still the view, because the
    // view inverse is taken from it.
    BrawlkinDisplayBegin(w, e);
    qzTexListSetCurrent(w->texList);
    const bool water = g_state.member == kWater;
    // The water creature has no event pose of its own: posed, it is not drawn.
    const bool skipWater = water && (FigureEventPosed(e, &head) || head.motion.currentEntry == 180);
    // When the body is skipped the node callback does not run, so the hand, foot and head points
    // keep the values of the last frame drawn.
    if (!Blinking(e) && !skipWater) {
        qzMtxPush();
        PlaceBody(e, w, static_cast<const PlayerMoveWork*>(task->work2));
        Swap swaps[3];
        SwapDeformed(w, g_state.member, swaps);
        const qzObject* skeleton = RowSkeleton(head);
        Murak0TextureWords cycled = {};
        if (water && skeleton && skeleton == FigureSlot(507))
            cycled = Murak0TexturesSet(skeleton, Murak0TextureId(w->wingState, false));
        // Set around the body alone, so objects drawn afterwards cannot overwrite the recorded
        // points and matrices.
        qzNodeCallbackSet(BrawlkinNodeCallback);
        DrawBody(e, head);
        qzNodeCallbackSet(nullptr);
        Murak0TexturesRestore(cycled);
        for (Swap& s : swaps) s.Restore();
        // Row 30 draws the body without its upgrade parts, though the bat's wings still follow.
        if (head.motion.currentEntry != 30) {
            qzMtxPush();
            DrawUpgradeParts(w);
            qzMtxPop();
        }
        if (g_state.member == kBat) DrawWings(w, g_state.has[kWingRoot] ? &g_state.captured[kWingRoot] : nullptr);
        qzMtxPop();
    }
    FigureRenderEnd(saved);
    if (water) WaterBlendAfter();
    BrawlkinPlaceCarriedObject(&head, e);
}

// Four actions drop the shadow for any member; rows 179 and 180 do so for the water creature
// alone.
bool CastsNoShadow(const EntityData* e, const PlayerWork& head) {
    switch (e->action) {
    case 61: case 62: case 65: case 66: return true;
    default: break;
    }
    const int row = head.motion.currentEntry;
    return head.physicsKind == 16 && (row == 179 || row == 180);
}

// Draws the body into the character's shadow texture and then adds the light that uses it. g_state
// is left alone: the member is worked out locally, so the points the logic reads still come from
// the main display.
void ShadowPass(Task* task) {
    EntityData* e = task->entity;
    auto* w = static_cast<BrawlkinWork*>(task->work4);
    if (!e || !w) return;
    PlayerWork& head = w->head;
    if (CastsNoShadow(e, head) || !head.shadowTexture) return;
    std::int32_t heading = 0, tilt = 0;
    const std::int32_t* headingPtr = nullptr;
    const std::int32_t* tiltPtr = nullptr;
    BrawlkinShadowAngles(e, &head, &tilt, &heading);
    // Near rest, at a speed of 0.1 or less, null pointers are passed and the computed angles go
    // unused.
    if (qzVecLength(&head.speed) > 0.1f) {
        headingPtr = &heading;
        tiltPtr = &tilt;
    }
    auto* projection = reinterpret_cast<qzMatrix*>(&head.shadowProjection);
    ShadowTexBegin(head.physicsKind == 16 ? 256 : 128, head.shadowTexture, &e->pos, tiltPtr, headingPtr, projection);
    if (!Blinking(e)) {
        qzTexListSetCurrent(w->texList);
        qzMtxPush();
        PlaceBody(e, w, static_cast<const PlayerMoveWork*>(task->work2));
        const int member = MemberOf(head.physicsKind);
        Swap swaps[3];
        SwapDeformed(w, member, swaps);
        g_shadowWingRootSet = false;
        // The main callback is not used here, since its view inverse belongs to the main camera.
        // The lean and carry turns it applies are therefore absent from the shadow.
        if (member == kBat) qzNodeCallbackSet(SorlaWingMatrixCallback);
        DrawBody(e, head);
        qzNodeCallbackSet(nullptr);
        for (Swap& s : swaps) s.Restore();
        if (member == kBat) DrawWings(w, g_shadowWingRootSet ? &g_shadowWingRoot : nullptr);
        qzMtxPop();
    }
    QXVRenderTargetEnd();
    // The push made for the body is already undone above. This pop answers a level pushed outside
    // this function, so dropping or repeating it would shift the stack for later drawing.
    qzMtxPop();
    // During an event hold just the holding player's shadow light is added, although the texture
    // has been drawn all the same.
    if (EventHoldMask == 0 || EventHoldMask == head.playerIndex + 1)
        LightAdd(1, &e->pos, 50.0f, reinterpret_cast<const QXVTexBinding*>(&head.shadowLight), 0, projection);
}

} // namespace

// Both angles come from the body's up axis. The tilt begins when up.y falls to 0.1, where the acos
// argument is 1 and the tilt 0, so there is no jump. It reaches 90 degrees at up.y -0.45 and 180
// degrees at -1, so a unit axis stays within the range of acos.
void BrawlkinShadowAngles(const EntityData* entity, const PlayerWork* work, std::int32_t* tilt,
                          std::int32_t* heading) {
    (void)work;
    qzVector up = {0.0f, 1.0f, 0.0f};
    PlayerVecToWorld(&up, entity);
    *heading = static_cast<std::int32_t>(std::atan2(up.x, up.z) * kRadiansToAngle);
    *tilt = up.y <= 0.1f ? static_cast<std::int32_t>(std::acos((up.y + 0.45f) / 0.55f) * kRadiansToAngle) : 0;
}

// Keeps the matrix as it stands during the shadow pass, shadow camera included, so it suits
// DrawWings in that pass and no other.
void SorlaWingMatrixCallback(const qzObject* node) {
    if (!node || node != FigureSlot(191) || !qzMatrixStack.top) return;
    g_shadowWingRoot = *qzMatrixStack.top;
    g_shadowWingRootSet = true;
}

// Draws the body again at the same place as a second layer, without deformers or node callback, so
// it changes none of the recorded points.
void Murak0DisplayEffects(Task* task) {
    EntityData* e = task->entity;
    auto* w = static_cast<BrawlkinWork*>(task->work4);
    if (!e || !w || FigureHidden(e, &w->head)) return;
    const PlayerWork& head = w->head;
    const PlayerMotionRecord& m = head.motion;
    const FigureRenderSave saved = FigureRenderBegin(head.playerIndex, false);
    if (!Blinking(e) && !FigureEventPosed(e, &head) && m.table) {
        qzTexListSetCurrent(w->texList);
        qzMtxPush();
        PlaceBody(e, w, static_cast<const PlayerMoveWork*>(task->work2));
        const PlayerMotionEntry& row = m.table[m.currentEntry];
        // Skeleton 507 has its own overlay model, 525, whose textures cycle; other rows draw their
        // own skeleton a second time.
        const bool cycling = row.modelId == 507;
        const qzObject* body = FigureSlot(cycling ? 525 : row.modelId);
        const qzObject* extra = FigureSlot(526);
        Murak0TextureWords cycled = {};
        if (cycling && body) cycled = Murak0TexturesSet(body, Murak0TextureId(w->wingState, true));
        // Rows past the end of the table give a null motion instead of an outside read.
        const auto rowMotion = [&](int r) { return r < kMurak0MotionRows ? FigureMotionById(m.table[r].motionId) : nullptr; };
        // A blend is tested first, so while one is running rows 179 and 180 draw the body in the
        // blend pose and leave object 526 out.
        if (m.mode == 2 && m.blendPose) {
            if (body) qzObjectDrawMotion(body, m.blendPose, m.frame);
        } else if (m.currentEntry == 179) {
            if (body) qzObjectDrawMotion(body, rowMotion(179), m.frame);
            // Rows 249 and 251 just lend their motions to object 526; it plays them at the current
            // row's frame and so stays in step with the body.
            if (extra) qzObjectDrawMotion(extra, rowMotion(249), m.frame);
        } else if (m.currentEntry == 180) {
            if (extra) qzObjectDrawMotion(extra, rowMotion(251), m.frame);
        } else if (body) {
            qzObjectDrawMotion(body, FigureMotionById(row.motionId), m.frame);
        }
        Murak0TexturesRestore(cycled);
        qzMtxPop();
    }
    FigureRenderEnd(saved);
    WaterBlendAfter();
}

void BrawlkinDrawShadowTexture(Task* task) { ShadowPass(task); }
void SorlaDrawShadowTexture(Task* task) { ShadowPass(task); }

void BrawlkinDisplayBegin(BrawlkinWork* w, EntityData* e) {
    g_state.work = w;
    g_state.entity = e;
    g_state.member = MemberOf(w->head.physicsKind);
    qzMatrix view;
    qzMtxGet(&view);
    qzMtxInvert(&g_state.viewInverse, &view);
    // Forgets the previous character's captures, so parts attach just to nodes met in the coming
    // draw.
    for (bool& h : g_state.has) h = false;
}

void BrawlkinNodeCallback(const qzObject* node) {
    BrawlkinWork* w = g_state.work;
    if (!w || !node || !qzMatrixStack.top) return;
    const int m = g_state.member;
    PlayerWork& head = w->head;
    qzMatrix world;
    // The stack top is view times world, so the inverse view in front leaves the world matrix.
    qzMtxMul(&world, &g_state.viewInverse, qzMatrixStack.top);
    for (int p = 0; p < 7; ++p) {
        if (!Is(node, kPoints[p].slot[m])) continue;
        head.nodePoints[p + 1] = WorldPoint(world);
        head.nodeAxes[p + 1] = WorldDirection(world, kPoints[p].direction);
        // The hands mirror each other, so the second axis is +Z for the first and -Z for the
        // second. BrawlkinPlaceCarriedObject uses the first one for its one-handed rows.
        if (p < 2) w->handAxes2[p] = WorldDirection(world, {0.0f, 0.0f, p == 0 ? 1.0f : -1.0f});
    }
    for (int c = 0; c < kCaptures; ++c) {
        if (!Is(node, kCaptureSlot[c][m])) continue;
        g_state.captured[c] = *qzMatrixStack.top;
        g_state.has[c] = true;
    }
    // This turns the live stack top, so it alters the pose being drawn and not just the record.
    if (Is(node, kLeanNode[m]) && g_state.entity && g_state.entity->action == 1)
        qzMtxRotXOrTop(nullptr, head.leanAngle);
    if (Is(node, kCarryNode[0][m])) qzMtxRotXOrTop(nullptr, FootHeldAngle(g_state.entity, &head));
    if (Is(node, kCarryNode[1][m])) qzMtxRotXOrTop(nullptr, -FootHeldAngle(g_state.entity, &head));
}

namespace {

// Record B's way down from the root: c first child, s next sibling.
constexpr char kRecordBPath[] = "cccsccccsccssc";

// The 16-bit word `index` of a node's polygon chunk list; null when the node,
// its model or the list is missing or the list ends before the word.
std::uint16_t* PolyWord(const qzObject* node, std::size_t index) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    std::uint16_t* list = model ? model->plist.get() : nullptr;
    return list && qzPolyListWords(list) > index ? list + index : nullptr;
}

} // namespace

// Edits the model's polygon list in place, so a Murak0TexturesRestore with the returned words has
// to follow the draw.
Murak0TextureWords Murak0TexturesSet(const qzObject* root, int id) {
    Murak0TextureWords words = {};
    const qzObject* b = root;
    // Stops with a null node as soon as a link is missing; PolyWord then gives null and that word
    // is left alone.
    for (const char* step = kRecordBPath; *step && b; ++step) b = *step == 'c' ? b->child.get() : b->sibling.get();
    words.word[0] = PolyWord(FirstChild(root), 7); // byte 14
    words.word[1] = PolyWord(b, 5);                // byte 10
    for (int i = 0; i < 2; ++i) {
        if (!words.word[i]) continue;
        // The old word is kept whole for the restore. The new one keeps its top two bits and takes
        // the id in the low 14: 0xC005 with id 7 becomes 0xC007.
        words.saved[i] = *words.word[i];
        *words.word[i] = static_cast<std::uint16_t>((words.saved[i] & 0xC000u) | (static_cast<unsigned>(id) & 0x3FFFu));
    }
    return words;
}

// Null words are skipped, so callers may pass a record that was never set.
void Murak0TexturesRestore(const Murak0TextureWords& words) {
    for (int i = 0; i < 2; ++i)
        if (words.word[i]) *words.word[i] = words.saved[i];
}

// Each texture lasts two counts. Counts 0 to 13 give the body ids 2 to 8; the overlay runs three
// ids ahead and wraps, so count 0 gives 5 and count 8 gives 2.
int Murak0TextureId(int counter, bool overlay) {
    return overlay ? (counter / 2 + 3) % 7 + 2 : counter / 2 + 2;
}

// The four entries share one routine; which member is drawn depends on physicsKind, not on the
// entry called.
void BrawlkinDisplay(Task* task) { MainDisplay(task); }
void AshniDisplay(Task* task) { MainDisplay(task); }
void SorlaDisplay(Task* task) { MainDisplay(task); }
void Murak0Display(Task* task) { MainDisplay(task); }
