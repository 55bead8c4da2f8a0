// Stage 17's background task "BgExec": the sky drawn about the camera with
// fog off. The sky node sits 886.5248 below its origin and is drawn from the
// camera raised by as much, so the sky stays centred on the camera.
#include "src/stg17_Mission/stg17.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"

Task* Stage17BgTask;

namespace {

qzObject g_sky;

const CameraView* Camera() {
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

void FogBack(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

} // namespace

Task* Stage17BgStart() {
    const auto* sky = static_cast<const qzObject*>(DataLibGetSymbol("ms_sky_object"));
    g_sky = {};
    g_sky.evalFlags = 0x16;
    if (sky) g_sky.model = sky->model;
    g_sky.pos[1] = kStage17SkyDepth;
    g_sky.scl[0] = g_sky.scl[1] = g_sky.scl[2] = 1.0f;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
    if (!task) return nullptr;
    task->display = Stage17SkyDisplay;
    task->destructor = Stage17BgDestroy;
    Stage17BgTask = task;
    return task;
}

void Stage17SkyDisplay(Task*) {
    const CameraView* camera = Camera();
    if (!camera) return;
    FogBack(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, camera->position.x, camera->position.y - kStage17SkyDepth, camera->position.z);
        qzTexListSetCurrent(&Stage17SkyTexList);
        if (g_sky.model.raw) qzObjectDraw(&g_sky);
        qzMtxPop();
    }
    FogBack(1);
}

void Stage17BgDestroy(Task* task) {
    if (Stage17BgTask == task) Stage17BgTask = nullptr;
}
