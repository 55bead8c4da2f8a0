// Stage 34's view zones.
#include "src/stg34_FinalBaseVexon/stg34_bgclip.h"

#include "src/core/camera_view.h"
#include "src/world/land.h"

std::uint32_t Stage34PreviousViewBits = 0;

namespace {

struct ZoneRow {
    float from; // the zone holds z >= from
    std::uint32_t bits;
};
// Nearest first; the first row the camera is at or beyond wins. The zone
// from -2150 splits at x = -350 (8 from there on, 16 beyond it).
constexpr ZoneRow kZones[] = {
    {-1250.0f, 2},   {-1650.0f, 4},   {-2150.0f, 8},    {-2450.0f, 32},   {-2660.0f, 64},  {-2940.0f, 128},
    {-3750.0f, 256}, {-4800.0f, 512}, {-5600.0f, 1024}, {-6700.0f, 2048}, {-8700.0f, 4096},
};

} // namespace

std::uint32_t Stage34ViewBits(float x, float z) {
    for (const ZoneRow& row : kZones) {
        if (z < row.from) continue;
        if (row.bits == 8 && x < -350.0f) return 16;
        return row.bits;
    }
    return 8192;
}

void Stage34BgClip(Task*) {
    Stage34PreviousViewBits = LandViewMask[0];
    int index = CameraViewIndex;
    if (index < 0 || index >= kCameraMax) index = 0;
    const CameraView* camera = CameraViews[index];
    if (!camera) return;
    LandViewMask[0] = Stage34ViewBits(camera->position.x, camera->position.z);
}
