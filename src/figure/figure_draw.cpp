// Drawing pieces the character families share (see figure_draw.h).
#include "src/figure/figure_draw.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "src/pl_archive.h"
#include "src/task.h"

qzObject* FigureSlot(int slot) { return slot >= 0 && slot < kPlayerModelSlots ? PlayerModelTable[slot].object : nullptr; }

const qzMotion* FigureMotionById(int id) {
    return id >= 0 && id < kPlayerMotionSlots ? PlayerMotionTable[id].motion : nullptr;
}

const qzMotion* FigureMotionOfRow(const PlayerWork* w, int row) {
    if (!w->motion.table || row < 0) return nullptr;
    return FigureMotionById(w->motion.table[row].motionId);
}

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
    for (int i = 0; i < 12; ++i) w->shadowProjection.m[i] = projection.m[i];
    if (!skipBody && qzMtxPush()) {
        qzTexListSetCurrent(texList);
        FigureModelTransform(e);
        draw(e, context);
        qzMtxPop();
    }
    QXVRenderTargetEnd();
    qzMtxPop();
    QXVTexBinding binding;
    QXVTexBindingInit(&binding, w->shadowLight.texture, 0, 0, 0);
    LightAdd(1, &e->pos, 50.0f, &binding, 0, reinterpret_cast<const qzMatrix*>(w->shadowProjection.m));
}
