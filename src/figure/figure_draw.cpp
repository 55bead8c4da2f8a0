// Drawing pieces the character families share (see figure_draw.h).
#include "src/figure/figure_draw.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_interact.h"
#include "src/world/move.h"
#include "src/world/stage_light.h"

// Looks up shared character models and motions, places the entity and brackets its drawing with
// light and renderer state. FigureMotionOfRow takes a motion id from the work's own table and
// passes it to the bounds-checked FigureMotionById. FigureRenderBegin returns the state it is
// about to change, and the same value must reach FigureRenderEnd after the draw. The shadow pass
// uses the transform on a matrix level of its own.
qzObject* FigureSlot(int slot) { return slot >= 0 && slot < kPlayerModelSlots ? PlayerModelTable[slot].object : nullptr; }

const qzMotion* FigureMotionById(int id) {
    return id >= 0 && id < kPlayerMotionSlots ? PlayerMotionTable[id].motion : nullptr;
}

const qzMotion* FigureMotionOfRow(const PlayerWork* w, int row) {
    if (!w->motion.table || row < 0) return nullptr;
    return FigureMotionById(w->motion.table[row].motionId);
}

// Multiplies onto the top matrix in place, so the caller pushes first, as FigureShadowPass does.
// Scale comes last and therefore acts along the model's own axes, before the rotations.
void FigureModelTransform(const EntityData* e) {
    qzMtxTranslate(qzMatrixStack.top, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZ(qzMatrixStack.top, e->rot.z);
    qzMtxRotX(qzMatrixStack.top, e->rot.x);
    qzMtxRotY(qzMatrixStack.top, 0x8000 - e->rot.y);
    qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
}

void FigureShadowPass(PlayerWork* w, const EntityData* e, qzTexList* texList, bool skipBody,
                      void (*draw)(const EntityData*, void*), void* context) {
    qzMatrix projection;
    ShadowTexBegin(128, w->shadowTexture, &e->pos, nullptr, nullptr, &projection);
    // The copy lives in the work because LightAdd below is given a pointer to it, while the local
    // matrix ends with this function.
    for (int i = 0; i < 12; ++i) w->shadowProjection.m[i] = projection.m[i];
    if (!skipBody && qzMtxPush()) {
        qzTexListSetCurrent(texList);
        FigureModelTransform(e);
        draw(e, context);
        qzMtxPop();
    }
    QXVRenderTargetEnd();
    // Runs even when the body is skipped: the push in the branch has its own pop, and this one
    // removes a level not pushed in this function.
    qzMtxPop();
    QXVTexBinding binding;
    QXVTexBindingInit(&binding, w->shadowLight.texture, 0, 0, 0);
    LightAdd(1, &e->pos, 50.0f, &binding, 0, reinterpret_cast<const qzMatrix*>(w->shadowProjection.m));
}

bool FigureHidden(const EntityData* e, const PlayerWork* w) {
    const int n = w->playerIndex;
    if (SplitScreen == 1 && CameraViewIndex != n && PointInViewCone(&e->pos, 0.0f)) return true;
    // The mask is compared whole with n + 1: value 1 spares player 0, value 2 spares player 1, and
    // 0 hides nobody here.
    return EventHoldMask != 0 && EventHoldMask != static_cast<unsigned>(n + 1);
}

void FigureChooseLight(int n) {
    switch (LightMode) {
    case 1: case 2:
        // Modes 1 and 2 light the characters in one view only; the other
        // keeps the side's default slot.
        if (CameraViewIndex != (LightMode == 1 ? 0 : 1))
            ApplyPlayerLight(n);
        else
            LightSideSlot[n & 1] = 0;
        break;
    case 3:
        LightSideSlot[n & 1] = 0;
        break;
    default:
        ApplyPlayerLight(n);
        break;
    }
}

FigureRenderSave FigureRenderBegin(int n, bool lighting) {
    const FigureRenderSave saved = {qzControlFlags, qzCurrentMaterial ? qzCurrentMaterial->attr : 0u};
    if (lighting) {
        if (qzCurrentMaterial) qzCurrentMaterial->attr &= ~0x200u;
        // Must be read before FigureChooseLight, which can set this very slot to 0.
        const std::uint8_t slot = LightSideSlot[n & 1];
        if (slot != 1 && slot != 5) qzControlFlags |= 0x2400u;
    }
    FigureChooseLight(n);
    return saved;
}

void FigureRenderEnd(const FigureRenderSave& saved) {
    qzControlFlags = saved.controlFlags;
    // The attribute goes into whichever material is current now, so the drawing in between must
    // leave the one Begin saw.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = saved.materialAttr;
    ApplyLight(0);
}

bool FigureEventPosed(const EntityData* e, const PlayerWork* w) { return e->action == 54 && w->attachments; }

void FigureDrawEventPose(const PlayerWork* w) {
    PlayerHideModelParts(w->playerIndex);
    // Without a table or a model the body is skipped, but the attachments are still drawn.
    if (qzObject* body = w->motion.table ? FigureSlot(w->motion.table[0].modelId) : nullptr)
        qzObjectDrawMotion(body, FigureMotionOfRow(w, 0), w->motion.frame);
    PlayerDrawAttachments(w->playerIndex);
}
