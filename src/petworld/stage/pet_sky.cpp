// The pet stages' skies drawn round the camera.
#include "src/petworld/stage/pet_sky.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/camera_view.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/stage_module/stage_services.h"

// Draws a sky model at a scaled copy of the camera's position. With kEntranceSky, a camera at x
// 100 and y 10 puts the sky at x 70 and y 0.7 * 10 + 80 = 87.
qzVector AL_SkyPlace(const PetSky& sky, const qzVector& camera) {
    return {camera.x * sky.across, camera.y * sky.up + sky.raise, camera.z * sky.across};
}

void AL_DrawSky(const PetSky& sky) {
    const int camera = CameraViewIndex;
    if (camera < 0 || camera >= kCameraMax || !CameraViews[camera]) return;
    const auto* tree = static_cast<const qzObject*>(StageSymbol(sky.object));
    if (!tree || !tree->model) return;
    qzTexList* list = AL_FindTexList(sky.texlist);
    if (!list) list = static_cast<qzTexList*>(StageSymbol(sky.texlist));
    if (list) qzTexListSetCurrent(list);
    const qzVector at = AL_SkyPlace(sky, CameraViews[camera]->position);
    // The push keeps the translation out of the caller's matrix; if it fails, nothing is drawn and
    // no pop is due.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    qzChunkModelDrawCached(tree->model.get());
    qzMtxPop();
}
