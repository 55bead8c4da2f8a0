// The kart race's background: the far scenery at the lowest course height +
// 350 and the sky dome (scaled by 4) about the current camera, both drawn
// without fog. Their models are the data library's; a missing one is skipped.
// The sky's colour bands move (effect/ef_colour_bands) and the far scenery
// takes the picture the player's kart chose: both are drawn from copies of
// their root node and model of our own, so the library's models are never
// written and the library's trees never point at our blocks.
#include "src/Cart/ModeMain/cart_background.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/Cart/ModeMain/cartCarLoad.h"
#include "src/Cart/ModeMain/cart_race_calls.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_colour_bands.h"
#include "src/stage_module/stage_services.h"

#include <cstring>

namespace {

Task* g_task;
bool g_stop;
qzTexList* g_far;
qzTexList* g_sky;
constexpr const char* kSource = "cart_background";
// The sky's banded model and the root node that draws it.
ColourBandCopy g_skyCopy;
qzObject* g_skyNode;
// The far scenery's copy: root node, model and polygon list (its texture
// word written), made from the library's node `g_farSource`.
const qzObject* g_farSource;
qzObject* g_farNode;
qzChunkModel* g_farModel;
std::uint16_t* g_farPolygons;

void FreeBlock(void* block) {
    if (block) MemFreeTagged(block, kSource, __LINE__);
}

void FarCopyFree() {
    FreeBlock(g_farNode);
    FreeBlock(g_farModel);
    FreeBlock(g_farPolygons);
    g_farNode = nullptr;
    g_farModel = nullptr;
    g_farPolygons = nullptr;
    g_farSource = nullptr;
}

void Exec(Task* task) {
    CartFarNode(static_cast<const qzObject*>(StageSymbol("object_cart_bgEnkei")), CartFarSceneryTexture);
    if (g_stop) task->exec = TaskDelete;
}

void Destroy(Task*) {
    g_task = nullptr;
    g_stop = false;
    ColourBandCopyFree(&g_skyCopy);
    FreeBlock(g_skyNode);
    g_skyNode = nullptr;
    FarCopyFree();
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
    if (!g_skyNode) g_skyNode = static_cast<qzObject*>(MemAllocTagged(sizeof(qzObject), kSource, __LINE__));
    if (!g_skyNode) return sky;
    *g_skyNode = *sky;
    g_skyNode->model = banded;
    return g_skyNode;
}

const qzObject* CartFarNode(const qzObject* far, int texture) {
    if (!far) return nullptr;
    const auto* model = static_cast<const qzChunkModel*>(far->model.get());
    if (!model || !model->plist) return far;
    if (g_farSource != far) {
        FarCopyFree();
        const std::size_t words = qzPolyListWords(model->plist.get());
        if (words == 0) return far;
        g_farNode = static_cast<qzObject*>(MemAllocTagged(sizeof(qzObject), kSource, __LINE__));
        g_farModel = static_cast<qzChunkModel*>(MemAllocTagged(sizeof(qzChunkModel), kSource, __LINE__));
        g_farPolygons = static_cast<std::uint16_t*>(MemAllocTagged(words * sizeof(std::uint16_t), kSource, __LINE__));
        if (!g_farNode || !g_farModel || !g_farPolygons) {
            FarCopyFree();
            return far;
        }
        std::memcpy(g_farPolygons, model->plist.get(), words * sizeof(std::uint16_t));
        *g_farModel = *model;
        g_farModel->plist = g_farPolygons;
        *g_farNode = *far;
        g_farNode->model = g_farModel;
        g_farSource = far;
    }
    qzPolyListSetTextures(g_farPolygons, 0, static_cast<std::uint16_t>(texture | 0x4000));
    return g_farNode;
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
    const qzObject* far = static_cast<const qzObject*>(StageSymbol("object_cart_bgEnkei"));
    DrawAt(g_farSource == far && g_farNode ? g_farNode : far, g_far, view->position.x, lowest + 350.0f,
           view->position.z, 1.0f);
    DrawAt(CartSkyNode(static_cast<const qzObject*>(StageSymbol("object_cart_bgCart")), StageFrameCounter), g_sky,
           view->position.x, lowest, view->position.z, 4.0f);
    FogOnFlag = fog;
    if (!FogSuppressed) qzFogApply();
}
