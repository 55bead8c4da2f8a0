// Stage 14's background task "BgExec": the sky about the camera, drawn with
// fog off, and the highway's ambient sound about a player now and then.
#include "src/stg14_highway/stg14.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

// Start copies the sky model into one static node and creates the task; from then on exec rolls
// for the ambient sound and display draws that node around the current camera. The library is
// searched at start alone, so the stage data must be loaded before Stage14BgStart runs. The node
// outlives the task and is rebuilt on the next start.
Task* Stage14BgTask;

namespace {

// The sky node: the library's sky model placed as the stage places it.
qzObject g_sky;

using platform::crt::Rand01;

const CameraView* Camera() {
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

void FogBack(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

} // namespace

// Layout 1 hides screen 0, layout 2 hides screen 1, layout 3 hides both; other values hide
// neither.
bool Stage14SkyHidden(int layout, int screen) {
    return (layout == 1 && screen == 0) || (layout == 2 && screen == 1) || layout == 3;
}

bool Stage14AmbientFrame() {
    if (!PlayerEntities[0]) return false;
    if (!(Rand01() < kStage14AmbientChance)) return false;
    int n = 0;
    // With two players the frame's parity picks the listener: even frames player 0, odd frames
    // player 1.
    if (PlayerEntities[1]) n = static_cast<int>(FrameCounter & 1u);
    const qzVector& at = PlayerEntities[n]->pos;
    float point[3];
    // Subtracting 0.5 centres the offset on the player: a roll of 0.75 gives a quarter of the
    // spread.
    point[0] = at.x + (Rand01() - 0.5f) * kStage14AmbientSpread;
    point[1] = at.y + (Rand01() - 0.5f) * kStage14AmbientSpread;
    point[2] = at.z + (Rand01() - 0.5f) * kStage14AmbientSpread;
    SePlayAt(kStage14AmbientSound, point, nullptr, 0, 0);
    return true;
}

Task* Stage14BgStart() {
    const auto* sky = static_cast<const qzObject*>(DataLibGetSymbol("rh_sky_object"));
    g_sky = {};
    g_sky.evalFlags = 0x16;
    // Without the library's sky the model stays null, and the display skips the draw.
    if (sky) g_sky.model = sky->model;
    g_sky.pos[1] = -886.5248f;
    g_sky.scl[0] = g_sky.scl[1] = g_sky.scl[2] = 1.0f;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage14BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage14SkyDisplay;
    task->destructor = Stage14BgDestroy;
    Stage14BgTask = task;
    return task;
}

void Stage14BgExec(Task*) { Stage14AmbientFrame(); }

void Stage14SkyDisplay(Task*) {
    const CameraView* camera = Camera();
    // Both tests come before fog is switched off, so leaving here does not disturb it.
    if (Stage14SkyHidden(PoseDisplayMode, CameraViewIndex) || !camera) return;
    FogBack(0);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, camera->position.x, camera->position.y, camera->position.z);
        qzTexListSetCurrent(&Stage14SkyTexList);
        if (g_sky.model.raw) qzObjectDraw(&g_sky);
        qzMtxPop();
    }
    // Outside the push test, so fog comes back on even when the push fails.
    FogBack(1);
}

void Stage14BgDestroy(Task* task) {
    // The pointer is cleared only if it still names this task, so a newer background task keeps
    // its entry.
    if (Stage14BgTask == task) Stage14BgTask = nullptr;
}
