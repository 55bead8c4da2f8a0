// Stage 21's areas and backdrop: "BgClip" classifies the current camera's
// position into one area bit each frame; "BgExec" keeps the ambient loop
// going and draws the backdrop, the far sky and the flowing-sand pieces of
// the camera's area.
#include <cstdio>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stg21_DuneSea/stg21.h"

namespace {

// Sorts the camera's position into an area and draws only the pieces whose masks contain that
// area's bit. The exec and the display meet in Stage21AreaMask: one writes it, the other reads it,
// and without a current camera it keeps its last value. Models, lists and animations are looked up
// by name at each draw, and a missing model is skipped. The backdrop and sky are drawn with fog
// off, the sand with fog on.
constexpr int kAmbientLoop = 0x0019;

// Null for an index outside the table, and also when the slot itself is empty, so the caller has
// to test the result.
const CameraView* CurrentCamera() {
    return CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
}

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }

void DrawPiece(const char* model, const char* list) {
    qzChunkModel* m = Model(model);
    if (!m) return;
    // Without its list the piece is still drawn, with whichever texture list is current.
    if (qzTexList* l = List(list)) qzTexListSetCurrent(l);
    qzChunkModelDrawCached(m);
}

void FogOff() {
    FogOnFlag = 0;
    qzFogApply();
}
void FogOn() {
    FogOnFlag = 1;
    qzFogApply();
}

// One flowing-sand piece: the areas it shows in and its place.
struct SandPiece {
    std::uint32_t areas;
    float x, z;
    // When true the piece is drawn without a translation, and its x and z are not used.
    bool ownOrigin;
};
constexpr float kSandWestX = 2360.0f;
// A row's position is the number in its model's name, so the order matters: the second row is
// stg21_sand1, the sixth stg21_sand5.
constexpr SandPiece kSandPieces[] = {
    {0x2 | 0x4, 0.0f, 0.0f, false},          {0x8, kSandWestX, -2200.0f, false},
    {0x20, 2585.0f, -3970.0f, false},        {0x100, 2895.0f, -6830.0f, false},
    {0x20 | 0x40 | 0x80, 3450.0f, -4250.0f, false}, {0x8 | 0x10, kSandWestX, -3500.0f, false},
    {0x40 | 0x80 | 0x100, 0.0f, 0.0f, true},
};
constexpr float kSandHeight = 0.1f;
// The further sand flows animated at the full frame rate: two per group.
constexpr std::uint32_t kFlowAreas[3] = {0x2 | 0x4, 0x8 | 0x10, 0x20 | 0x40 | 0x80};

} // namespace

// Each test relies on the ones before it having failed. At x 3000, z -3000 the first five fail and
// the sixth gives 0x40. At x 2000, z -6000 the answer is 0x100, because that test comes before the
// one for x below 2510. The bounds are exclusive: z of exactly -1250 gives 0x4.
std::uint32_t Stage21AreaAt(float x, float z) {
    if (z > -1250.0f) return 0x2;
    if (z > -1925.0f) return 0x4;
    if (z > -2275.0f) return 0x8;
    if (z < -5930.0f && x < 3060.0f) return 0x100;
    if (x < 2510.0f) return 0x10;
    if (z > -4600.0f) return x < 2860.0f ? 0x20 : 0x40;
    return 0x80;
}

void Stage21BgClipExec(Task*) {
    if (const CameraView* camera = CurrentCamera())
        Stage21AreaMask = Stage21AreaAt(camera->position.x, camera->position.z);
}

void Stage21BgExec(Task* task) { SePlayOnTask(task, kAmbientLoop, 0); }

void Stage21BgDisplay(Task*) {
    const std::uint32_t mask = Stage21AreaMask;
    FogOff();
    DrawPiece("stg21_bg_base", "stg21_bg_texlist");
    if (mask & 0x3E) DrawPiece("stg21_bg_near", "stg21_bg_texlist");
    // Areas 0x2 to 0x20 get the near model, 0x40 and 0x80 the far one; 0x100 gets neither.
    if (mask & 0xC0) DrawPiece("stg21_bg_far", "stg21_bg_texlist");
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, -3500.0f, 4500.0f, -20000.0f);
        // Only the position stays: the sky piece always faces the camera.
        qzMatrix& top = *qzMatrixStack.top;
        // Copied out first, because the assignment below overwrites the whole matrix.
        const float p[3] = {top.m[3], top.m[7], top.m[11]};
        top = {{1.0f, 0.0f, 0.0f, p[0], 0.0f, 1.0f, 0.0f, p[1], 0.0f, 0.0f, 1.0f, p[2]}};
        qzMtxRotXOrTop(nullptr, 0x8000);
        DrawPiece("stg21_sky", "stg21_sky_texlist");
        qzMtxPop();
    }
    FogOn();

    // The sand's texture and mesh advance every second frame.
    const std::uint32_t half = FrameCounter / 2;
    auto* sandList = List("texlist_stg21_ryuusa");
    int index = 0;
    for (const SandPiece& piece : kSandPieces) {
        char name[32];
        // The number is counted up before the tests below, so a skipped piece still uses its own;
        // the animation's name therefore takes index - 1.
        std::snprintf(name, sizeof name, "stg21_sand%d", index++);
        if (!(piece.areas & mask)) continue;
        qzChunkModel* model = Model(name);
        if (!model) continue;
        // Keeps the top two bits of the word and puts a number from 0 to 31 in the rest: at frame
        // 70 half is 35, which gives 3.
        if (std::uint16_t* word = Stage16TextureWord(model))
            *word = static_cast<std::uint16_t>((*word & 0xC000u) | (half % 32u));
        // A failed push ends the sand loop only; the flows below are still drawn.
        if (!qzMtxPush()) break;
        if (!piece.ownOrigin) qzMtxTranslateOrTop(nullptr, piece.x, kSandHeight, piece.z);
        std::snprintf(name, sizeof name, "stg21_sand%d_anim", index - 1);
        if (const auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(name)))
            MeshFrameAnimApply(model, static_cast<int>(half), anim);
        if (sandList) qzTexListSetCurrent(sandList);
        qzChunkModelDrawCached(model);
        qzMtxPop();
    }
    for (int group = 0; group < 3; ++group) {
        if (!(kFlowAreas[group] & mask)) continue;
        for (int k = 0; k < 2; ++k) {
            char name[32], list[40], anim[40];
            // Group 1 draws stg21_flow2 and stg21_flow3; area 0x100 is in no group and draws no
            // flow.
            std::snprintf(name, sizeof name, "stg21_flow%d", group * 2 + k);
            std::snprintf(list, sizeof list, "%s_texlist", name);
            std::snprintf(anim, sizeof anim, "%s_anim", name);
            qzChunkModel* model = Model(name);
            if (!model) continue;
            if (const auto* a = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(anim)))
                MeshFrameAnimApply(model, static_cast<int>(FrameCounter), a);
            DrawPiece(name, list);
        }
    }
}
