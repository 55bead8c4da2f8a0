// The lagoon's regions and water levels (stage 18 and its two-player twin).
#include "src/stage_kit/lagoon/lagoon_region.h"

#include "src/core/camera_view.h"
#include "src/world/land.h"

namespace {

// Sorts a camera's position into one of the lagoon's regions and derives the water level and the
// land view mask from it. The level and the mask both go through Stage18RegionOfCamera, so they
// agree for the same position.
const CameraView* CameraOf(int index) {
    if (index < 0 || index >= kCameraMax) return nullptr;
    return CameraViews[index];
}

} // namespace

std::uint32_t Stage18RegionAt(float x, float y, float z) {
    // The order of the tests matters, since later ones rely on what earlier ones ruled out. At x
    // 200, z 1300, a height of 150 is the pool, 200 is the pier and 100 is already the lagoon.
    if (z < 460.0f) return x > 610.0f ? kStage18RegionShore : kStage18RegionBeach;
    if (x < -250.0f) return kStage18RegionWest;
    if (x > 750.0f) return kStage18RegionEast;
    if (x < 137.0f && z < 1100.0f) return kStage18RegionLagoon;
    if (y < 120.0f) return kStage18RegionLagoon;
    if (x > 137.0f && x < 263.0f && z < 1453.0f && (z < 1200.0f || y < 190.0f)) return kStage18RegionPool;
    return kStage18RegionPier;
}

std::uint32_t Stage18RegionOfCamera(int camera) {
    const CameraView* view = CameraOf(camera);
    if (!view) return 0;
    return Stage18RegionAt(view->position.x, view->position.y, view->position.z);
}

float Stage18RegionWaterLevel(std::uint32_t region) {
    switch (region) {
    case kStage18RegionPier:
    case kStage18RegionLagoon:
    case kStage18RegionPool: return 180.0f;
    case kStage18RegionWest:
    case kStage18RegionEast: return 245.0f;
    default: return 0.0f;
    }
}

float Stage18WaterLevel(int camera) { return Stage18RegionWaterLevel(Stage18RegionOfCamera(camera)); }

void Stage18ViewMaskUpdate(int camera, std::uint32_t* mask) {
    const std::uint32_t code = Stage18RegionOfCamera(camera);
    switch (code) {
    case kStage18RegionBeach:
    case kStage18RegionPier:
    case kStage18RegionWest:
    case kStage18RegionEast:
    case kStage18RegionShore:
    case kStage18RegionLagoon:
    case kStage18RegionPool: break;
    // An unknown code keeps the previous mask.
    default: return;
    }
    // Cameras 0 and 1 have a shared mask entry; any other writes to the caller's mask, if given.
    if (camera == 0 || camera == 1) LandViewMask[camera] = code;
    else if (mask) *mask = code;
}

