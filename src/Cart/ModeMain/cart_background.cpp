// The kart race's background: the far scenery at the lowest course height +
// 350 and the sky dome (scaled by 4) about the current camera, both drawn
// without fog. Their models are the data library's; a missing one is skipped.
// The sky's colour bands move (effect/ef_colour_bands): its root node and
// model are drawn from copies of our own, so the library's model is never
// written and the library's tree never points at our blocks.
#include "src/Cart/ModeMain/cart_background.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/Cart/ModeMain/cart_race_calls.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_colour_bands.h"
#include "src/stage_module/stage_services.h"

namespace {

Task* g_task;
bool g_stop;
qzTexList* g_far;
qzTexList* g_sky;
// The sky's banded model and the root node that draws it.
ColourBandCopy g_skyCopy;
qzObject* g_skyNode;

void Exec(Task* task) {
    if (g_stop) task->exec = TaskDelete;
}

void Destroy(Task*) {
    g_task = nullptr;
    g_stop = false;
    ColourBandCopyFree(&g_skyCopy);
    if (g_skyNode) MemFreeTagged(g_skyNode, "cart_background", __LINE__);
    g_skyNode = nullptr;
}

void DrawAt(const qzObject* model, qzTexList* list, float x, float y, float z, float scale) {
    if (!model || !list || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, x, y, z);
    if (scale != 1.0f) {
        const qzVector s{scale, scale, scale};
        qzMtxScaleTopV(&s);
    }
    qzObjectDraw(model);
    qzMtxPop();
}

} // namespace

const qzObject* CartSkyNode(const qzObject* sky, std::uint32_t frame) {
    if (!sky) return nullptr;
    if (!sky->model) return sky;
    qzChunkModel* banded = ColourBandCopyMake(&g_skyCopy, static_cast<const qzChunkModel*>(sky->model.get()), frame);
    if (!banded) return sky;
    if (!g_skyNode) g_skyNode = static_cast<qzObject*>(MemAllocTagged(sizeof(qzObject), "cart_background", __LINE__));
    if (!g_skyNode) return sky;
    *g_skyNode = *sky;
    g_skyNode->model = banded;
    return g_skyNode;
}

Task* CartBackgroundCreate(qzTexList* far, qzTexList* sky) {
    if (g_task) return g_task;
    g_far = far;
    g_sky = sky;
    g_stop = false;
    g_task = TaskCreate(2, Exec, "bgExec");
    if (!g_task) return nullptr;
    g_task->display = CartBgDisplay;
    g_task->destructor = Destroy;
    return g_task;
}

void CartBackgroundStop() {
    if (g_task) g_stop = true;
}

void CartBgDisplay(Task*) {
    const CameraView* view = CameraViews[CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0];
    if (!view) return;
    const float lowest = CartCourseLowestHeight();
    const std::uint8_t fog = FogOnFlag;
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    DrawAt(static_cast<const qzObject*>(StageSymbol("object_cart_bgEnkei")), g_far, view->position.x, lowest + 350.0f,
           view->position.z, 1.0f);
    DrawAt(CartSkyNode(static_cast<const qzObject*>(StageSymbol("object_cart_bgCart")), StageFrameCounter), g_sky,
           view->position.x, lowest, view->position.z, 4.0f);
    FogOnFlag = fog;
    if (!FogSuppressed) qzFogApply();
}
