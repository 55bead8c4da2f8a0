// Stage 37's view zones.
#include "src/stg37_FinalBaseSorla/stg37_bgclip.h"

#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/world/land.h"

// Sets LandViewMask[0] from the z of the camera or player 1: -330 gives 2, -700 gives 4, -701
// gives 8.
std::uint32_t Stage37ViewBits(float z) {
    if (z >= -330.0f) return 2;
    if (z >= -700.0f) return 4;
    return 8;
}

void Stage37BgClip(Task*) {
    const bool easySet = CameraGetLevelMode(0, CameraGetTopLevel(0)) == kCamEasySet;
    if (easySet) {
        int index = CameraViewIndex;
        // A bad index falls back to camera 0. If that slot is null, the mask keeps its last value.
        if (index < 0 || index >= kCameraMax) index = 0;
        if (const CameraView* camera = CameraViews[index]) LandViewMask[0] = Stage37ViewBits(camera->position.z);
        return;
    }
    if (const EntityData* p1 = PlayerEntities[0]) LandViewMask[0] = Stage37ViewBits(p1->pos.z);
}
