// Stage 33's updraft cycle, its rising sprites and the hatch.
#include "src/stg33_brawlkinvssorla/stg33_updraft.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/adx.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/draw_state_slots.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stg33_brawlkinvssorla/control_sorla.h"
#include "src/stg33_brawlkinvssorla/stg33.h"

#include <cmath>

// Turns the rival control's cycle counter into a lift on both fighters, a stream of rising
// pictures and the drawing of the hatch. The step spawns one sprite a frame while the updraft
// blows; each sprite then moves and draws itself as a child task of the parent kept here. The
// sprites share one batch of draw state, opened by the first child and closed by the last, so they
// count on being drawn in list order.
Task* BvsSSpriteParent = nullptr;

namespace {

float R() { return platform::crt::Rand01(); }

void Lift(int n, const EntityData* e) {
    if (!e) return;
    // A zero lift returns before PlayerSetForce, so a fighter above the updraft keeps whatever
    // force is already set.
    const float f = Stg33UpdraftLift(e->pos.y);
    if (f <= 0.0f) return;
    const qzVector force = {0.0f, f, 0.0f};
    PlayerSetForce(n, &force);
}

constexpr qzScreenVertexTex kQuad[4] = {
    {-16.0f, 16.0f, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu},
    {-16.0f, -16.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu},
    {16.0f, 16.0f, 0.0f, 1.0f, 0.0f, 0xFFFFFFFFu},
    {16.0f, -16.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu},
};

// The child list is circular: the last child is the first one's previous.
const Task* LastChild(const Task* parent) { return parent && parent->firstChild ? parent->firstChild->prev : nullptr; }

} // namespace

float Stg33UpdraftLift(float y) {
    // With the floor at -340, a fighter at y -180 is 160 up and gets 10 x 0.03 = 0.3. The lift
    // reaches 0 at y -170 and stays at its 0.8 cap from about y -196.7 down, below the floor too.
    const float f = (170.0f - (y - kStg33Floor)) * 0.03f;
    if (f <= 0.0f) return 0.0f;
    return f > 0.8f ? 0.8f : f;
}

void Stg33UpdraftStep(ControlSorlaWork* work, const EntityData* player1, const EntityData* player2) {
    // The old flag is read before it is cleared, since it is what tells the first frame of the
    // phase from the later ones.
    const std::uint8_t was = work->updraft;
    work->updraft = 0;
    const std::int32_t c = work->cycle;
    if (c < kStg33UpdraftStart) return;
    // The counter is put back to 0 here but not advanced. From 4201 to 5400 the step does nothing
    // but leave the flag at 0.
    if (c > kStg33UpdraftCycle) {
        work->cycle = 0;
        return;
    }
    if (c > kStg33UpdraftEnd) return;
    work->updraft = 1;
    if (!was) {
        // The shout of each treasure hunter, whichever fights.
        VoicePlay(2, 2115);
        VoicePlay(2, 2202);
    }
    EffectSpriteBvsSManSpawn();
    Lift(0, player1);
    Lift(1, player2);
}

void EffectSpriteBvsSManSpawn() {
    if (!BvsSSpriteParent) {
        BvsSSpriteParent = TaskCreate(4, NullTaskFunc, "EffectSpriteBvsSMan");
        if (!BvsSSpriteParent) return;
        // The destructor clears the global when the parent goes, so the next spawn makes a new
        // parent instead of adding a child to a deleted task.
        BvsSSpriteParent->destructor = BvsSSpriteParentDestroy;
    }
    if (Task* s = TaskCreateChild(kTaskEntity, BvsSSpriteRise, BvsSSpriteParent)) {
        EntityData* e = s->entity;
        e->pos.x = 260.0f * R() - 130.0f;
        // With R() from 0 to 1, y runs from -460 to -290, which is 120 below the floor to 50 above
        // it.
        e->pos.y = 170.0f * R() - 460.0f;
        e->pos.z = 260.0f * R() - 130.0f;
        e->scale.x = 0.4f + 0.1f * R();
        e->rot.z = static_cast<std::int32_t>(R() * 65536.0f);
        s->display = BvsSSpriteDraw;
    }
    if ((StageFrameCounter & 0x3F) == 0) VibrationStart(0, 0, 15, 4);
}

void BvsSSpriteRise(Task* task) {
    EntityData* e = task->entity;
    // From a counter of 0 a sprite rises 59 times, 177 units in all. The 60th call holds the
    // counter at 59, so a draw before the deletion still picks picture 59 / 3 = 19, and leaves the
    // deletion to the next exec.
    if (++e->counter > kBvsSSpriteLife - 1) {
        e->counter = kBvsSSpriteLife - 1;
        task->exec = TaskDelete;
        return;
    }
    e->pos.y += 3.0f;
}

void BvsSSpriteDraw(Task* task) {
    const Task* parent = task->parent;
    const EntityData* e = task->entity;
    if (!parent) return;
    const bool first = parent->firstChild == task;
    if (first) {
        if (!qzMtxPush()) return;
        FogOnFlag = 0;
        qzFogApply();
        if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x84000000u;
        qzTexListSetCurrent(&Stage33ObjTex);
    } else {
        // Popping and pushing again drops the previous sprite's transform and starts from the
        // matrix the first child saved.
        qzMtxPop();
        qzMtxPush();
    }
    qzTextureSetCurrent(e->counter / 3);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxScale(e->scale.x, e->scale.x, e->scale.x);
    const int view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0;
    if (const CameraView* camera = CameraViews[view]) {
        // The camera's angles turn the flat quad towards the view; the sprite's own z angle comes
        // after them and so spins it within its own plane.
        if (camera->angles.z) qzMtxRotZOrTop(nullptr, camera->angles.z);
        if (camera->angles.y) qzMtxRotYOrTop(nullptr, camera->angles.y);
        if (camera->angles.x) qzMtxRotXOrTop(nullptr, camera->angles.x);
    }
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMatrix world;
    qzMtxGet(&world);
    QXVWorldMatrixLoad(&world, 0);
    QXVSetCombineMode(1);
    qzMaterialApply();
    qzPolyStateTextured();
    qzPolyStripDraw(kQuad, 4);
    // A lone sprite is both first and last child, so it opens and closes the batch in one call.
    if (LastChild(parent) == task) {
        FogOnFlag = 1;
        for (float& c : ConstantColor) c = 0.0f;
        qzFogApply();
        qzMtxPop();
        if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x94000000u;
    }
}

void BvsSSpriteParentDestroy(Task* task) {
    if (BvsSSpriteParent == task) BvsSSpriteParent = nullptr;
}

void Stg33HatchNodeDraw(const qzObject* node) {
    if (!node) return;
    // Hidden from the walk, which would collect the model again: the model
    // is drawn here, its translucent meshes sent to the depth-sorted pass.
    const_cast<qzObject*>(node)->evalFlags |= kQzEvalHide;
    if (const auto* model = static_cast<const qzModel*>(node->model.get())) ModelDrawSorted(model);
}

void ControlSorlaDisplay(Task* task) {
    const auto* w = static_cast<const ControlSorlaWork*>(task->work4);
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol("stg33_hatch"));
    const auto* motion = static_cast<const qzMotion*>(DataLibGetSymbol("stg33_hatch_motion"));
    if (!w || !tree) return;
    const float frame = StageClearGuard[1] ? 0.0f : w->hatchFrame;
    DrawFlagsSet(0x2400);
    qzTexListSetCurrent(&Stage33HatchTex);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, kStg33Floor, 0.0f);
        qzCollectNodeCallback = Stg33HatchNodeDraw;
        qzObjectDrawMotionVtx(motion, tree, frame);
        // The callback is global, so it is cleared straight after the hatch or later tree draws
        // would go through the hatch's node drawing.
        qzCollectNodeCallback = nullptr;
        qzMtxPop();
    }
    DrawFlagsClear(0x2400);
}
