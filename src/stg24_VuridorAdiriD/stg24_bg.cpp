// Stage 24's background task.
#include "src/stg24_VuridorAdiriD/stg24_bg.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/land_uv_picture.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/world/land.h"

// Runs the background from one task: its exec steps the animated meshes, its plain display draws
// two turning models around the camera and then the uv land pieces, and its sorted display draws
// the poison pieces. Each step is worked out from FrameCounter, so no animation state is kept
// here. The stage's load fills Stage24BgLists before it starts the task, and a null uv or poison
// list leaves those pieces undrawn.
Stage24BgListSet Stage24BgLists = {};
Task* Stage24BgTask = nullptr;

namespace {

// One record of "uvcd_stg24" in the data's 32-bit layout: {mesh holder (its
// second word is the mesh), animation record, a spare word}.
struct UvHolder {
    // Not read, but it keeps the mesh in the second word.
    std::uint32_t first;
    platform::Ptr32<qzChunkModel> mesh;
};
struct UvRecord {
    platform::Ptr32<const UvHolder> holder;
    platform::Ptr32<const MeshFrameAnim> anim;
    std::int32_t spare;
};
// The records are read in place from the data, so a size other than three 4-byte words would
// misplace every record after the first.
static_assert(sizeof(UvRecord) == 12);

void Fog(std::uint8_t on) {
    FogOnFlag = on;
    if (!FogSuppressed) qzFogApply();
}

// Only view 1 takes the second mask; any other index, negative ones included, takes the first.
std::uint32_t ViewBits() { return LandViewMask[CameraViewIndex == 1 ? 1 : 0]; }

// The entries of a land table of the data library in the view's zones (no
// flags: every zone), in front of the camera and nearer than 2000.
void DrawLandPieces(const char* table, qzTexList* list, int picture) {
    const auto* land = static_cast<const LandTable*>(DataLibGetSymbol(table));
    if (!land || !land->entries || !list || !list->count) return;
    const auto entry = static_cast<std::uint32_t>(picture);
    // A one-entry list that starts at the chosen picture, so the pieces' first texture becomes
    // that picture. Picture 5 gives textures + 5; a negative or too large number falls back to
    // entry 0.
    qzTexList window = {list->textures.get() + (entry < list->count ? entry : 0), 1};
    qzTexListSetCurrent(&window);
    const std::uint32_t bits = ViewBits();
    const LandEntry* entries = land->entries.get();
    for (int i = 0; i < land->count; ++i) {
        const LandEntry& e = entries[i];
        const qzObject* o = e.object.get();
        if (!o || !o->model || (e.viewMask && !(e.viewMask & bits))) continue;
        const qzVector centre = {e.centre[0], e.centre[1], e.centre[2]};
        const float depth = CgViewDepth(&centre);
        // The radius keeps a piece whose centre is just behind the camera: with radius 50, depth
        // -30 is drawn and -60 is not. The push comes last, so a skipped piece has nothing to pop.
        if (!(depth < 2000.0f && depth > -e.radius) || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, o->pos[0], o->pos[1], o->pos[2]);
        if (o->ang[2]) qzMtxRotZOrTop(nullptr, o->ang[2]);
        if (o->ang[1]) qzMtxRotYOrTop(nullptr, o->ang[1]);
        if (o->ang[0]) qzMtxRotXOrTop(nullptr, o->ang[0]);
        qzChunkModelDrawCached(o->model.get());
        qzMtxPop();
    }
}

void DrawTrees() {
    // A negative index uses view 0, and others keep their low two bits, so 5 reads view 1.
    const CameraView* view = CameraViews[CameraViewIndex < 0 ? 0 : CameraViewIndex & 3];
    if (!view || !Stage24BgTreesShown(view->position.x, view->position.z)) return;
    const auto* first = static_cast<const qzObject*>(DataLibGetSymbol("object_bg24_a"));
    const auto* second = static_cast<const qzObject*>(DataLibGetSymbol("object_bg24_b"));
    // Turned off only after the early return, so each path that gets here also reaches the call
    // that turns fog on again.
    Fog(0);
    if (Stage24BgLists.bg) qzTexListSetCurrent(Stage24BgLists.bg);
    if (qzMtxPush()) {
        // Centred on the camera, so the models never come nearer as it moves.
        qzMtxTranslateOrTop(nullptr, view->position.x, view->position.y, view->position.z);
        const auto tilt = static_cast<std::int32_t>(FrameCounter + 0x3000u);
        if (tilt) qzMtxRotXOrTop(nullptr, tilt);
        if (qzMtxPush()) {
            qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(FrameCounter * 2u));
            if (first) qzObjectDraw(first);
            qzMtxPop();
        }
        // A second push from the shared tilt, so the first model's turn does not carry over.
        if (qzMtxPush()) {
            qzMtxScale(0.7f, 0.75f, 0.7f);
            qzMtxRotXOrTop(nullptr, 0x1000);
            qzMtxRotYOrTop(nullptr, static_cast<std::int32_t>(FrameCounter * 4u));
            if (second) qzObjectDraw(second);
            qzMtxPop();
        }
        qzMtxPop();
    }
    Fog(1);
}

} // namespace

bool Stage24BgTreesShown(float cameraX, float cameraZ) {
    const float dx = cameraX - kStage24BgClearX, dz = cameraZ - kStage24BgClearZ;
    // Exactly 180 away still shows them: x = 169 at z = -9150 gives 180 * 180 = 32400.
    return dx * dx + dz * dz >= kStage24BgClearSq;
}

// Each picture lasts two frames: frame 25 gives 12, frame 26 gives 0 again.
int Stage24PoisonPicture(std::uint32_t frame) { return static_cast<int>((frame / 2u) % 13u); }

Task* Stage24BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage24BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage24BgDisplay;
    task->displaySorted = Stage24BgPoisonDisplay;
    task->destructor = Stage24BgDestroy;
    Stage24BgTask = task;
    return task;
}

void Stage24BgExec(Task*) {
    const auto* records = static_cast<const UvRecord*>(DataLibGetSymbol("uvcd_stg24"));
    const auto* count = static_cast<const std::int32_t*>(DataLibGetSymbol("uvcdCount_stg24"));
    if (!records || !count) return;
    for (int i = 0; i < *count; ++i) {
        const UvRecord& r = records[i];
        if (!r.holder || !r.anim) continue;
        if (qzChunkModel* mesh = r.holder->mesh) MeshFrameAnimApply(mesh, static_cast<int>(FrameCounter * 4u), r.anim);
    }
}

void Stage24BgDisplay(Task*) {
    DrawTrees();
    DrawLandPieces("objLandTable0024_uv", Stage24BgLists.uv, Stage22UvPicture(FrameCounter));
}

void Stage24BgPoisonDisplay(Task*) {
    DrawLandPieces("objLandTable0024_Poison", Stage24BgLists.poison, Stage24PoisonPicture(FrameCounter));
}

void Stage24BgDestroy(Task* task) {
    // Clears the slot only if it still names this task.
    if (Stage24BgTask == task) Stage24BgTask = nullptr;
}
