// Stage 38's background task "BgExec": the water plane that switches the fog
// and the debris, the background land pieces, animated models and sprite
// groups drawn by view zone, and the later pass with the water surface above
// the plane and the light shafts below it.
#include <cstdint>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/ptr32.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/object/view_under_water.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "src/world/land.h"

// Decides whether the camera counts as below or above the water plane, and draws the background to
// match. Stage38BgStart makes one task with three callbacks that share Stage38FogZone. The update
// moves the zone and, on a change, switches the fog record and the debris mode. The display draws
// land pieces, animated models and sprites by the bits of LandViewMask, whatever the zone. The
// later pass reads the zone to choose between water surface and light shafts, and draws neither
// while it is 0.
std::int32_t Stage38FogZone = 0;
// Goes back to 0 on every water pass outside zone 1, so the shafts begin their cycle anew each
// time the camera goes under.
std::int32_t Stage38ShaftCounter = 0;
// Names the one running task; its destructor clears it, so that a later start can make a new one.
Task* Stage38BgTask = nullptr;

namespace {

// The textures of "bgtex38", in its order.
enum BgTexture { kUn113, kUn114, kUn115, kUn203, kUn207, kUn301, kUn302 };

// A one- or two-texture view into the loaded background list.
qzTexList g_view;

// The view points into the loaded list and copies nothing. UseTextures(kUn301, 2) starts at entry
// 5 and so needs a list of at least 7; a shorter list is set whole instead. g_view is shared, so
// each call replaces the selection before it and must come right before the draws it serves.
void UseTextures(int first, int count = 1) {
    auto* bg = static_cast<qzTexList*>(DataLibGetSymbol("bgtex38"));
    if (!bg || !bg->textures || bg->count < static_cast<std::uint32_t>(first + count)) {
        if (bg) qzTexListSetCurrent(bg);
        return;
    }
    g_view.textures = platform::Ptr32<qzTexName>(bg->textures.get() + first);
    g_view.count = static_cast<std::uint32_t>(count);
    qzTexListSetCurrent(&g_view);
}

// A missing list leaves the one set before in place.
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

const qzObject* Tree(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

// One shared bit is enough: a row of 0x600806 shows when the mask holds just 0x800.
bool Shown(std::uint32_t bits) { return (LandViewMask[0] & bits) != 0; }

struct LandPieceRow {
    std::uint32_t bits;
    const char* tree;
};

// The view bits are not tested here but handed to DrawObjectUvCells with the tree. A row whose
// tree is absent is skipped.
void DrawLandPieces(const LandPieceRow* rows, int count, int divisor) {
    for (int i = 0; i < count; ++i)
        if (const qzObject* tree = Tree(rows[i].tree)) DrawObjectUvCells(rows[i].bits, tree, divisor);
}

// Takes the row count from the array itself, so a table can grow without a second number to keep
// in step.
template <int N>
void DrawLandPieces(const LandPieceRow (&rows)[N], int divisor) {
    DrawLandPieces(rows, N, divisor);
}

constexpr LandPieceRow kWalls1[] = {{0x600806, "stg38_bg_wall0"}, {0x600002, "stg38_bg_wall1"}};
constexpr LandPieceRow kWalls2[] = {{0xC, "stg38_bg_wall2"}, {0x1000, "stg38_bg_wall3"}};
constexpr LandPieceRow kWalls3[] = {{0xC, "stg38_bg_wall4"}, {0x1800, "stg38_bg_wall5"}, {0x1000, "stg38_bg_wall6"}};
constexpr LandPieceRow kFloor[] = {{0x600000, "stg38_bg_floor"}};
constexpr LandPieceRow kShaft1[] = {{0x600806, "stg38_bg_shaft0"}};
constexpr LandPieceRow kShaft2[] = {{0x600806, "stg38_bg_shaft1"}};

// The three animated-sprite groups: a frame table of 16 models and one
// marker tree per view condition.
struct SpriteGroup {
    const char* frames;
    int textures; // 1: "kd_lk_un301", 2: with "kd_lk_un302"
    LandPieceRow markers[5];
    // The first group fills four of the five marker rows, so its loop must stop at 4.
    int markerCount;
};
constexpr SpriteGroup kSprites[] = {
    {"stg38_sprite0", 1,
     {{0x6, "stg38_mark0_0"}, {0x200802, "stg38_mark0_1"}, {0x1800, "stg38_mark0_2"}, {0x1000, "stg38_mark0_3"}},
     4},
    {"stg38_sprite1",
     2,
     {{0x200006, "stg38_mark1_0"},
      {0x200802, "stg38_mark1_1"},
      {0xC, "stg38_mark1_2"},
      {0x1800, "stg38_mark1_3"},
      {0x1000, "stg38_mark1_4"}},
     5},
    {"stg38_sprite2",
     2,
     {{0x6, "stg38_mark2_0"},
      {0x802, "stg38_mark2_1"},
      {0xC, "stg38_mark2_2"},
      {0x1800, "stg38_mark2_3"},
      {0x1000, "stg38_mark2_4"}},
     5},
};

void SpriteGroups() {
    // The low four bits of the frame pick the model, so frame 35 shows model 3; all groups step
    // together.
    const int k = static_cast<int>(FrameCounter & 15u);
    for (const SpriteGroup& g : kSprites) {
        auto* frames = static_cast<platform::Ptr32<qzChunkModel>*>(DataLibGetSymbol(g.frames));
        qzChunkModel* model = frames ? frames[k].get() : nullptr;
        if (!model) continue;
        UseTextures(kUn301, g.textures);
        // Markers are tested one by one and several may draw: with 0x2 in the mask, both
        // stg38_mark0_0 and stg38_mark0_1 appear.
        for (int i = 0; i < g.markerCount; ++i)
            if (Shown(g.markers[i].bits))
                if (const qzObject* tree = Tree(g.markers[i].tree)) DrawModelAtChildNodes(tree, model);
    }
}

// A motion-animated model drawn `turns` times, turned by `step` about y
// after each draw but the last.
void AnimatedModel(const char* tree, const char* motion, float frame, int turns, std::int32_t step) {
    const qzObject* object = Tree(tree);
    const auto* m = static_cast<const qzMotion*>(DataLibGetSymbol(motion));
    if (!object || !m) return;
    // Set once before the loop, so all copies show the same pose.
    qzMotionContextSet(m, frame);
    for (int i = 0; i < turns; ++i) {
        qzObjectTreeDraw(object);
        // With 4 turns and a step of 0x4000 the copies stand at 0, 0x4000, 0x8000 and 0xC000. The
        // matrix stays turned afterwards, which is why callers wrap this in a push and pop.
        if (i + 1 < turns) qzMtxRotYOrTop(nullptr, step);
    }
}

// Keeps the record's address, and clears blend and busy so that no state of an earlier change is
// carried over.
void ApplyFog(FogRecord* record) {
    FogControl.current = record;
    FogControl.blend = 0.0f;
    FogControl.busy = 0;
}

// The cloud may not exist, in which case there is nothing to set.
void DebrisMode(std::uint8_t mode) {
    if (Stage38MizugomiTask && Stage38MizugomiTask->entity) Stage38MizugomiTask->entity->mode = mode;
}

void BgClear(Task* task) {
    if (Stage38BgTask == task) Stage38BgTask = nullptr;
}

} // namespace

int ViewBottomBelowPlane(float h) { return CheckViewUnderWater(h); }

// Going under needs z below 360; coming up does not. A camera at y 622 still counts as below while
// its picture edge dips under the plane, and moves to zone 2 once the edge is clear. From zone 0
// at y 600 and z 400 neither rule holds, so 0 stays.
std::int32_t Stage38NextFogZone(std::int32_t zone, float y, float z, bool edgeBelow) {
    if ((zone == 0 || zone == 2) && z < 360.0f && (y <= kStage38WaterPlane || edgeBelow)) return 1;
    if ((zone == 0 || zone == 1) && y > kStage38WaterPlane && !edgeBelow) return 2;
    return zone;
}

// A second call returns the running task instead of making another.
Task* Stage38BgStart() {
    if (Stage38BgTask) return Stage38BgTask;
    Task* task = TaskCreateWithWork(kTaskEntity, 1, Stage38BgExec, "BgExec");
    if (!task) return nullptr;
    task->display = Stage38BgDisplay;
    task->displayAfterSorted = Stage38BgWaterPass;
    task->destructor = BgClear;
    Stage38BgTask = task;
    return task;
}

void Stage38BgExec(Task*) {
    int index = CameraViewIndex;
    // An index outside the camera table falls back to camera 0.
    if (index < 0 || index >= kCameraMax) index = 0;
    const CameraView* camera = CameraViews[index];
    if (!camera) return;
    const bool edge = ViewBottomBelowPlane(kStage38WaterPlane) != 0;
    const std::int32_t next = Stage38NextFogZone(Stage38FogZone, camera->position.y, camera->position.z, edge);
    // Fog and debris are touched on a change alone. Past this line `next` is 1 or 2, since 0 is
    // never a new zone.
    if (next == Stage38FogZone) return;
    Stage38FogZone = next;
    ApplyFog(next == 1 ? &Stage38FogA : &Stage38FogB);
    DebrisMode(next == 1 ? 0 : 1);
}

// Textures are selected again before each group because the groups between them change the current
// list. Every pop sits behind a successful push, which keeps the matrix stack level.
void Stage38BgDisplay(Task*) {
    UseTextures(kUn207);
    DrawLandPieces(kWalls1, 2);
    if (Shown(0x600006) && qzMtxPush()) {
        UseTextures(kUn113);
        // Quarter steps from 0 to 179, as 716 x 0.25 = 179; then the count wraps to 0.
        AnimatedModel("stg38_bg_fan", "stg38_bg_fan_motion", static_cast<float>(FrameCounter % 717u) * 0.25f, 4,
                      0x4000);
        qzMtxPop();
    }
    UseTextures(kUn207);
    DrawLandPieces(kWalls2, 2);
    UseList("cc_poison");
    const unsigned n = FrameCounter % 13u;
    if (Shown(0xC))
        if (const qzObject* t = Tree("stg38_poison0")) DrawChildNodesWithTexture(t, n);
    if (Shown(0x1000))
        if (const qzObject* t = Tree("stg38_poison1")) DrawChildNodesWithTexture(t, n);
    // These two bits are meant for the sprite groups alone and are cleared right after them.
    qzControlFlags |= 0x2400u;
    SpriteGroups();
    qzControlFlags &= ~0x2400u;
    UseTextures(kUn207);
    DrawLandPieces(kWalls3, 2);
    UseTextures(kUn203);
    DrawLandPieces(kFloor, 2);
    if (Shown(0x600000) && qzMtxPush()) {
        UseTextures(kUn115);
        qzMtxTranslateOrTop(nullptr, 0.0f, 630.0f, 0.0f);
        // Runs in thirds of a frame from 0 to 539 (1617 / 3) before wrapping.
        AnimatedModel("stg38_bg_wheel", "stg38_bg_wheel_motion", static_cast<float>(FrameCounter % 1618u) / 3.0f, 2,
                      0x8000);
        qzMtxPop();
    }
}

void Stage38BgWaterPass(Task*) {
    if (Stage38FogZone == 2) {
        UseList("stg38_water");
        if (LandViewMask[0] & 0x400000)
            if (const qzObject* t = Tree("stg38_water")) DrawChildNodesWithTexture(t, FrameCounter % 14u);
    }
    if (Stage38FogZone != 1) {
        Stage38ShaftCounter = 0;
        return;
    }
    // The shafts are drawn without fog; the flag has to be followed by qzFogApply both here and
    // when fog is turned on again below.
    FogOnFlag = 0;
    qzFogApply();
    const std::uint32_t flags = qzControlFlags;
    // Words 1 and 2 are put back from here after the shafts, while word 0 is given a fixed value
    // there.
    const std::uint32_t saved[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x8810u;
    UseTextures(kUn114);
    RenderStateWords[0] = 0x900u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0x8B00u;
    // Climbs from 0 to about 631.5 over 180 frames and starts over; at count 45 it is 158.75. One
    // shaft set moves up by it, the other down by the same amount.
    const float rise = static_cast<float>(Stage38ShaftCounter % 180) / 180.0f * 635.0f;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, rise, 0.0f);
        DrawLandPieces(kShaft1, 1);
        qzMtxPop();
    }
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, 0.0f, -rise, 0.0f);
        DrawLandPieces(kShaft2, 1);
        qzMtxPop();
    }
    StageBlendCode(0x94000000u);
    RenderStateWords[0] = 0x2500u;
    RenderStateWords[1] = saved[0];
    RenderStateWords[2] = saved[1];
    qzControlFlags = flags;
    FogOnFlag = 1;
    qzFogApply();
    // Held during a pause, so the shafts stand still with the game.
    if (StageState != kStagePause) ++Stage38ShaftCounter;
}
