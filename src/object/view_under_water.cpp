// The view-edge water test of the water stages.
#include "src/object/view_under_water.h"

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "src/core/camera_view.h"

namespace {

// Half the view's height at depth 1.0: the screen's aspect (240 / 320)
// times the tangent of the half field of view (just under 35 degrees).
float EdgeDrop() { return (240.0f / 320.0f) * std::tan(0.6108118f); }

} // namespace

int ViewEdgeUnderWater(float y, int pitch, float height) {
    if (height > y) return 0;
    if (y > height + 3.0f) return 0;
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, y, 0.0f);
    if (pitch != 0) qzMtxRotX(&m, pitch);
    const qzVector edge = qzMtxApply(m, {0.0f, -EdgeDrop(), -1.0f}, true);
    return height > edge.y ? 1 : 0;
}

int CheckViewUnderWater(float height) {
    const int index = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViewIndex : 0;
    const CameraView* camera = CameraViews[index];
    if (!camera) return 0;
    return ViewEdgeUnderWater(camera->position.y, camera->angles.x, height);
}
