// Stage 12's background task "BgExec": the sky dome and the sea follow the
// camera across (not up and down); the sea is drawn with its colour bands
// moving (effect/ef_colour_bands) from the stage's copy of the sea model.
#include "src/stage_kit/harbour/bg_wb.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_colour_bands.h"

// Draws a sky dome and a sea centred on the current camera in x and z at fixed heights. The start
// function looks both models up by name, keeps them in this file's statics and hangs the two draw
// functions on a task whose exec does nothing. One set of statics serves whichever stage started
// last, and the texture lists here must be filled before the passes draw.
qzTexList Stage12SkyTex, Stage12SeaTex;

namespace {

constexpr float kSkyHeight = 153.9523f;
constexpr float kSeaHeight = -329.05820f;

qzObject g_sky;
const qzChunkModel* g_sea;
ColourBandCopy g_copy;

const CameraView* Camera() {
    const int view = CameraViewIndex;
    // An index outside the table gives null, and both passes then draw nothing.
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

} // namespace

// --- The task ---

Task* Stage12BgStartWith(const char* skyName, const char* seaName) {
    const auto* sky = static_cast<const qzObject*>(DataLibGetSymbol(skyName));
    // Cleared first, so a name that is not found leaves no model from an earlier start and the sky
    // pass returns early.
    g_sky = {};
    if (sky) g_sky.model = sky->model;
    g_sky.pos[1] = kSkyHeight;
    g_sky.scl[0] = g_sky.scl[1] = g_sky.scl[2] = 1.0f;
    g_sea = static_cast<const qzChunkModel*>(DataLibGetSymbol(seaName));
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage12BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage12SkyDisplay;
    task->displaySorted = Stage20SeaPass;
    task->destructor = NullTaskFunc;
    return task;
}

void Stage12BgExec(Task*) {}

void Stage12SkyDisplay(Task*) {
    const CameraView* camera = Camera();
    if (!camera || !g_sky.model.raw) return;
    qzFogSwitch(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, camera->position.x, 0.0f, camera->position.z);
        qzTexListSetCurrent(&Stage12SkyTex);
        qzObjectDraw(&g_sky);
        qzMtxPop();
    }
    qzFogSwitch(1);
}

void Stage20SeaPass(Task*) {
    const CameraView* camera = Camera();
    if (!camera || !g_sea) return;
    qzFogSwitch(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, camera->position.x, 0.0f, camera->position.z);
        qzTexListSetCurrent(&Stage12SeaTex);
        // The sky object holds its height in its own position; the sea is a bare model, so its
        // height goes into the matrix.
        qzMtxTranslateOrTop(nullptr, 0.0f, kSeaHeight, 0.0f);
        Stage12SeaDraw();
        qzMtxPop();
    }
    qzFogSwitch(1);
}

void Stage12SeaDraw() {
    if (qzChunkModel* copy = ColourBandCopyMake(&g_copy, g_sea, FrameCounter)) qzChunkModelDrawCached(copy);
}

// Needed at the stage's end, since the task's destructor releases nothing.
void Stage12SeaFree() { ColourBandCopyFree(&g_copy); }
