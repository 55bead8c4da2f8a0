// Stage 44's background task "BgExec": the fog blended by the camera's pitch,
// the UV scroll and colour pulse rows, the flames on a player whose miss
// runs (the steps stage 50 shares, stage_kit/space/ms_bg_common.h); its
// displays draw the sky, the layer and the three spinning pieces about the
// camera, and the scrolled background land.
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/stage_kit/space/land_entry_list.h"
#include "src/stage_kit/space/ms_bg_common.h"
#include "src/stg44_Zozeviro/stg44.h"
#include "src/world/land.h"

namespace {

bool ViewSuppressed() {
    // Bit 0 hides the background in view 0 and bit 1 in view 1. A value of 2 therefore hides it in
    // the second view only, and 3 in both.
    const int bits = PoseDisplayMode;
    return ((bits & 1) && CameraViewIndex == 0) || ((bits & 2) && CameraViewIndex == 1);
}

// The symbols are looked up by name at each use and no pointer is kept here; a sky or piece whose
// object is missing is simply not drawn.
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
std::int32_t Frame() { return static_cast<std::int32_t>(FrameCounter); }

// A piece turned about its model's centre at its node.
void Piece(const qzObject* node, qzTexList* list, std::int32_t rx, std::int32_t ry, float scale) {
    const auto* model = node ? static_cast<const qzBasicModel*>(node->model.get()) : nullptr;
    // The push is tested last, so each early return leaves the matrix stack as it was. Only a
    // successful push reaches the pop at the end.
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    qzMtxTranslateOrTop(nullptr, model->centre[0], model->centre[1], model->centre[2]);
    if (rx) qzMtxRotXOrTop(nullptr, rx);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    qzMtxScale(scale, scale, scale);
    // Moves the model's centre to the origin ahead of the scale and turns, and the earlier
    // translate puts it back. Without this pair a piece whose centre is off its origin would swing
    // round in a circle instead of spinning on the spot.
    qzMtxTranslateOrTop(nullptr, -model->centre[0], -model->centre[1], -model->centre[2]);
    qzChunkModelDrawCached(const_cast<qzBasicModel*>(model));
    qzMtxPop();
}

void Background() {
    // Fog is turned off for the whole background and on again at the end, whatever it was before.
    // A return added in between would leave later drawing without fog.
    FogOnFlag = 0;
    qzFogApply();
    // The mask keeps the index inside the array, which works only while kCameraMax is a power of
    // two.
    const CameraView* view = CameraViews[CameraViewIndex & (kCameraMax - 1)];
    if (qzMtxPush()) {
        // Moving everything to the camera's position keeps the sky at a constant distance however
        // far the player travels. Without a view it is drawn about the world origin.
        if (view) qzMtxTranslateOrTop(nullptr, view->position.x, view->position.y, view->position.z);
        if (const qzObject* sky = Data("stg44_bg_sky"); sky && qzMtxPush()) {
            qzTexListSetCurrent(List("texlist_stg44_bg_sky"));
            // Applies to the sky alone: its own push and pop keep this height of 6000 from adding
            // to the layer's 1500.
            qzMtxTranslateOrTop(nullptr, 0.0f, 6000.0f, 0.0f);
            qzObjectDrawCollected(sky);
            qzMtxPop();
        }
        if (const qzObject* layer = Data("stg44_bg_layer"); layer && qzMtxPush()) {
            qzTexListSetCurrent(List("texlist_stg44_bg_layer"));
            qzMtxTranslateOrTop(nullptr, 0.0f, 1500.0f, 0.0f);
            qzMtxScale(1.6f, 1.0f, 1.6f);
            qzObjectDrawCollected(layer);
            qzMtxPop();
        }
        const std::int32_t f = Frame();
        // The angles come straight from the frame counter, so no spin state is stored. At frame
        // 0x100 piece 1 has x angle 0x3100 and y angle 0x200, while piece 2, turning twice as fast
        // about x, has 0x3200.
        Piece(Data("stg44_bg_piece1"), List("texlist_stg44_bg_piece1"), f + 0x3000, 2 * f, 2.5f);
        Piece(Data("stg44_bg_piece2"), List("texlist_stg44_bg_piece2"), 2 * f + 0x3000, 2 * f, 2.5f);
        // The third piece turns about y only and is left out in two-player mode.
        if (!TwoPlayerMode) Piece(Data("stg44_bg_piece3"), List("texlist_stg44_bg_piece3"), 0, 2 * f, 1.5f);
        qzMtxPop();
    }
    FogOnFlag = 1;
    qzFogApply();
}

} // namespace

Task* Stage44BgTask = nullptr;

Task* Stage44BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage44BgExec, "BgExec");
    if (!task) return nullptr;
    // A half-made task is deleted here, before the global and the callbacks are set.
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    Stage44BgTask = task;
    task->display = Stage44BgDisplay;
    task->displaySorted = Stage44BgDisplayLate;
    task->destructor = Stage44BgDestroy;
    return task;
}

void Stage44BgExec(Task*) {
    // Record 0 is the one without fog and the other two come from the stage's fog files, so the
    // order of the arguments matters.
    Stage44FogBlend(Stage44FogRecords[0], Stage44FogRecords[1], Stage44FogRecords[2]);
    Stage44UvRows("uvcinfo_stg44", "uvcCount_stg44");
    Stage44MissFlames();
}

// Draws the background and then the scrolled land over it. The sorted display repeats the
// background without the land, and both skip a view that is suppressed.
void Stage44BgDisplay(Task*) {
    if (ViewSuppressed()) return;
    Background();
    DrawLandEntryList(static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0044_uv")));
}

void Stage44BgDisplayLate(Task*) {
    if (ViewSuppressed()) return;
    Background();
}

void Stage44BgDestroy(Task* task) {
    // The comparison protects a newer background task's pointer when an older task is destroyed
    // late.
    if (Stage44BgTask == task) Stage44BgTask = nullptr;
}
