// The yard's sky and sea passes, skipped per viewport on a split screen.
#include "src/stage_kit/harbour/yard_sky_sea.h"

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/stage_kit/harbour/bg_wb.h"

namespace {

// Wraps the stage 12 sky and stage 20 sea passes in two checks: the viewport must not be hidden
// and must have a camera.
const CameraView* Camera() {
    // The range is checked before the array is read; an index outside it counts as no camera.
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

bool Hidden() { return Stage51BackgroundHidden(PoseDisplayMode, CameraViewIndex); }

} // namespace

bool Stage51BackgroundHidden(int hide, int viewport) {
    return (hide == 1 && viewport == 0) || (hide == 2 && viewport == 1) || hide == 3;
}

void Stage51SkyDisplay(Task* task) {
    if (!Hidden() && Camera()) Stage12SkyDisplay(task);
}

void Stage51SeaPass(Task* task) {
    if (!Hidden() && Camera()) Stage20SeaPass(task);
}
