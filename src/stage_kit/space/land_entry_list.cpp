// Drawing a land table's entries by the view's land bits and the table's
// draw distance.
#include "src/stage_kit/space/land_entry_list.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/camera_view.h"
#include "src/world/land.h"

namespace {
// Draws a land table directly, entry by entry, in the caller's current matrix. Each entry's centre
// is transformed to get its depth, and those that pass the view and distance test are drawn with
// their node's own position and angles. The given texture list stays current afterwards.
constexpr std::uint32_t kLandAlwaysDrawn = 0x800000u;
}

// The flag lifts only the far limit. With radius 50, a centre 40 behind the eye still shows and
// one 60 behind does not.
bool LandEntryListShows(const LandEntry& entry, float depth, float drawDistance, std::uint32_t viewBits) {
    if (entry.viewMask && !(entry.viewMask & viewBits)) return false;
    return ((entry.flags & kLandAlwaysDrawn) || depth < drawDistance) && depth > -entry.radius;
}

void DrawLandEntryList(const LandTable* land) {
    if (land) DrawLandEntryListWith(land, land->texList.get());
}

void DrawLandEntryListWith(const LandTable* land, qzTexList* list) {
    if (!land || !land->entries) return;
    const std::uint32_t bits = LandViewMask[CameraViewIndex == 1 ? 1 : 0];
    if (!qzMtxPush()) return;
    qzTexListSetCurrent(list);
    for (int i = 0; i < land->count; ++i) {
        const LandEntry& entry = land->entries[i];
        if (entry.viewMask && !(entry.viewMask & bits)) continue;
        const qzObject* node = entry.object.get();
        if (!node) continue;
        const qzVector centre = {entry.centre[0], entry.centre[1], entry.centre[2]};
        qzVector v;
        qzPointTransformTop(&centre, &v);
        // The view looks along negative z, so the sign is turned to make depth positive in front.
        const float depth = -v.z;
        if (!LandEntryListShows(entry, depth, land->drawDistance, bits)) continue;
        qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
        if (node->ang[2]) qzMtxRotZOrTop(nullptr, node->ang[2]);
        if (node->ang[1]) qzMtxRotYOrTop(nullptr, node->ang[1]);
        if (node->ang[0]) qzMtxRotXOrTop(nullptr, node->ang[0]);
        if (node->model) qzChunkModelDrawCached(node->model.get());
        qzMtxPop();
        // Saves the caller's matrix again for the next entry; the pop after the loop balances the
        // last push.
        qzMtxPush();
    }
    qzMtxPop();
}
