// The flooded mine's ambient sound and under-water view, for stages 07 and 49.
#include "src/stage_kit/mine/flooded_mine_view.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/mine/suimen.h"

namespace {

// Plays a sound at random points near player 1, tells whether the view is under water and switches
// the debris cloud's hidden byte, all from shared game state and with none of its own.
constexpr int kAmbientSound = 6;

using platform::crt::Rand01;

} // namespace

void Stage07BgExec(Task* task) {
    const EntityData* p = PlayerEntities[0];
    if (!p || StageFrameCounter % 3 != 0) return;
    // Tried on every third frame with a chance of 0.3, this averages one sound in ten frames while
    // command is 0.
    if (!(Rand01() < 0.3f) || task->entity->command != 0) return;
    const float x = p->pos.x + (Rand01() - 0.5f) * 300.0f;
    const float y = p->pos.y + (Rand01() - 0.5f) * 200.0f;
    const float z = p->pos.z + (Rand01() - 0.5f) * 300.0f;
    const float at[3] = {x, y, z};
    SePlayAt(kAmbientSound, at, nullptr, 0, 0);
}

bool Stage07ViewUnderWater() {
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    const qzVector camera = view ? view->position : qzVector{0.0f, 0.0f, 0.0f};
    const float h = WaterHeightAt(&camera);
    if (h != kNoWater) return camera.y < h;
    // Reached only where no water piece lies at the camera's place; a missing player or work
    // record counts as dry.
    const PlayerWork* pw = PlayerWorks[0];
    return PlayerEntities[0] && pw && (pw->surfaceFlags & 0x2) != 0;
}

void Stage07DebrisHide(Task* debris, bool hidden) {
    if (debris && debris->entity) debris->entity->action = hidden ? 1 : 0;
}
