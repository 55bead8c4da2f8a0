// The kart race's background: the far scenery at the lowest course height +
// 350 and the sky dome (scaled by 4) about the current camera, both drawn
// without fog. Their models are the data library's; a missing one is skipped.
#include "src/Cart/ModeMain/cart_background.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/Cart/ModeMain/cart_race_calls.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"

namespace {

Task* g_task;
bool g_stop;
qzTexList* g_far;
qzTexList* g_sky;

void Exec(Task* task) {
    if (g_stop) task->exec = TaskDelete;
}

void Destroy(Task*) {
    g_task = nullptr;
    g_stop = false;
}

void DrawAt(const char* symbol, qzTexList* list, float x, float y, float z, float scale) {
    const auto* model = static_cast<const qzObject*>(StageSymbol(symbol));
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
    DrawAt("object_cart_bgEnkei", g_far, view->position.x, lowest + 350.0f, view->position.z, 1.0f);
    DrawAt("object_cart_bgCart", g_sky, view->position.x, lowest, view->position.z, 4.0f);
    FogOnFlag = fog;
    if (!FogSuppressed) qzFogApply();
}
