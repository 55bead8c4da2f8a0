// Stage 31's background task "BgExec": it does all its work in its display,
// which draws the turning sky and the scrolling water about the camera, the
// animated land (five textures in turn) and the land whose texture scrolls.
#include <cstdint>
#include <cstdio>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/space/land_entry_list.h"
#include "src/stg31_Mossridge/stg31.h"
#include "src/world/land.h"

namespace {

constexpr int kSkyParts = 4;
constexpr int kWaterParts = 8;
constexpr int kLandTextures = 5;

// The one-entry list the animated land draws with; its table keeps it in a
// 4-byte field, so it lives in the low arena while the task does.
qzTexList* g_landFrame = nullptr;

// The flag changes even while fog is suppressed, but the new state is applied only when it is not.
void FogSwitch(std::uint8_t on) {
    FogOnFlag = on;
    if (!FogSuppressed) qzFogApply();
}

// The number is added to both names: stem "stg31_sky" with 1 draws the object "stg31_sky1" with
// the list "texlist_stg31_sky1". A missing object is skipped silently.
void DrawPart(const char* stem, int i, bool water, std::uint32_t frame) {
    char name[32];
    char list[40];
    std::snprintf(name, sizeof name, "%s%d", stem, i);
    std::snprintf(list, sizeof list, "texlist_%s%d", stem, i);
    const qzObject* object = Stage31Object(name);
    if (!object) return;
    qzTexListSetCurrent(Stage31TexList(list));
    if (water) ObjectDrawSortedEx(object, 0, Stage31WaterV(frame));
    else ObjectDrawSorted(object);
}

void DrawSkyAndWater(std::uint32_t frame) {
    const CameraView* view = CameraViews[CameraViewIndex];
    if (!view || !qzMtxPush()) return;
    // Follows the camera in x and z but not in height, so the scenery can't be approached yet
    // still shifts as the camera rises or falls.
    qzMtxTranslateOrTop(nullptr, view->position.x, 0.0f, view->position.z);
    // The inner push keeps the turn to the sky parts. The backdrop and the water after it are
    // drawn unturned.
    if (qzMtxPush()) {
        if (const std::int32_t a = Stage31SkyAngle(frame)) qzMtxRotYOrTop(nullptr, a);
        for (int i = 1; i <= kSkyParts; ++i) DrawPart("stg31_sky", i, false, frame);
        qzMtxPop();
    }
    DrawPart("stg31_bg", 0, false, frame);
    for (int i = 1; i <= kWaterParts; ++i) DrawPart("stg31_water", i, true, frame);
    qzMtxPop();
}

void DrawAnimatedLand(std::uint32_t frame) {
    auto* land = static_cast<LandTable*>(DataLibGetSymbol("objLandTable0031_ani"));
    const qzTexList* all = Stage31TexList("texlist_landtx31_ani");
    if (!land || !g_landFrame || !all || !all->textures) return;
    const int k = Stage31LandFrame(frame);
    if (static_cast<std::uint32_t>(k) >= all->count) return;
    // Borrows one entry of the full list by pointing into it, so no texture is copied or owned
    // here.
    g_landFrame->textures = all->textures.get() + k;
    g_landFrame->count = 1;
    land->texList = g_landFrame;
    DrawLandEntryList(land);
    // The one-entry list is freed with the task, so the table must not keep pointing to it after
    // the draw.
    land->texList = nullptr;
}

} // namespace

Task* Stage31BgTask = nullptr;

// Frames 0 to 9 give 0 and frame 47 gives 4; at frame 50 it starts again.
int Stage31LandFrame(std::uint32_t frame) { return static_cast<int>((frame / 10u) % kLandTextures); }
std::int32_t Stage31SkyAngle(std::uint32_t frame) { return static_cast<std::int32_t>(frame * 6u); }
// Counts down by 5 within 0 to 511: frame 1 gives 507. The unsigned product wraps cleanly, so the
// scroll has no jump when the counter overflows.
std::int16_t Stage31WaterV(std::uint32_t frame) { return static_cast<std::int16_t>((frame * static_cast<std::uint32_t>(-5)) & 0x1FFu); }
std::int16_t Stage31LandV(std::uint32_t frame) { return static_cast<std::int16_t>((frame * static_cast<std::uint32_t>(-10)) & 0x1FFu); }

Task* Stage31BgStart() {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    // If this allocation fails the task still runs, and the animated land alone is not drawn.
    if (!g_landFrame) g_landFrame = static_cast<qzTexList*>(platform::LowCalloc(1, sizeof(qzTexList)));
    Stage31BgTask = task;
    task->display = Stage31BgDisplay;
    task->destructor = Stage31BgDestroy;
    return task;
}

// Fog is off for the sky, the water and the animated land, and on again before the scrolling land
// is drawn.
void Stage31BgDisplay(Task*) {
    const std::uint32_t frame = FrameCounter;
    FogSwitch(0);
    DrawSkyAndWater(frame);
    DrawAnimatedLand(frame);
    FogSwitch(1);
    if (const auto* uv = static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0031_uv")))
        EffectModelDisplayScrolled(uv, Stage31LandV(frame));
}

void Stage31BgDestroy(Task* task) {
    // A task that no longer holds the slot must not free the list, which the current task is
    // using.
    if (Stage31BgTask != task) return;
    Stage31BgTask = nullptr;
    platform::LowFree(g_landFrame);
    g_landFrame = nullptr;
}
