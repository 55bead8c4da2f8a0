// Stage 18's regions and water levels: the region of a camera, the view-mask
// update "BgClip", the ambient sound "BgExec" and its water display (the
// surfaces seen from above or below, the animated sheets, the fog and the
// debris chosen by whether the view is under water).
#include "src/stg18_RidOzarid/stg18.h"

#include <cstdio>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/ef_fog.h"
#include "src/object/view_under_water.h"
#include "src/stage_kit/mine/ef_dl_mizugomi.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/world/land.h"

namespace {

const CameraView* CameraOf(int index) {
    if (index < 0 || index >= kCameraMax) return nullptr;
    return CameraViews[index];
}

const CameraView* CurrentCamera() { return CameraOf(CameraViewIndex); }

// The sounds of the ambience (stage ids).
constexpr int kSeWind = 0x0009;
constexpr int kSeSurf = 0x000A;
constexpr int kAmbienceVolume = -20;

} // namespace

// The task's own pointer is not a camera index: the exec names camera 0.
void Stage18ViewMaskExec(Task*) { Stage18ViewMaskUpdate(0, nullptr); }

bool Stage18InPoolBox(float x, float y, float z) {
    return x > 100.0f && x < 270.0f && z > 900.0f && z < 1220.0f && y < 100.0f;
}

bool Stage18InSurfBox(float x, float z) { return x >= -90.0f && x <= 320.0f && z >= 860.0f && z <= 1215.0f; }

// --- The ambient sound ---

void Stage18AmbienceExec(Task* task) {
    const CameraView* camera = CurrentCamera();
    const float w = Stage18WaterLevel(0);
    if (!camera || !(w < camera->position.y)) return;
    const EntityData* p1 = PlayerEntities[0];
    if (p1 && Stage18InSurfBox(p1->pos.x, p1->pos.z)) {
        if (FrameCounter % 90 == 0 && platform::crt::Rand() * (1.0f / 32768.0f) < 0.25f) {
            SePlay(kSeSurf, task, 0);
            SeSetVolumeOwned(task, -1, kAmbienceVolume);
        }
        return;
    }
    SePlayTimed(kSeWind, task, 1, 0, 10);
    SeSetVolumeOwned(task, -1, kAmbienceVolume);
}

// --- The water display ---

namespace {

qzTexList* SurfaceTextures() { return static_cast<qzTexList*>(DataLibGetSymbol("stg18_suimenanim")); }
qzTexList* SheetTextures() { return static_cast<qzTexList*>(DataLibGetSymbol("dz_dl_water256a")); }

void DrawAt(qzChunkModel* model, float x, float y, float z, std::uint32_t tint) {
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    DrawChunkModelLeadTinted(tint, model);
    qzMtxPop();
}

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }

struct SurfaceRow {
    std::uint32_t bits;
    float x, y, z;
    const char* model;
};

constexpr SurfaceRow kAbove[] = {
    {0x2, 200.0f, 0.0f, -70.0f, "stg18_surface_beach"},
    {0x400000, 200.0f, 180.0f, 1180.0f, "stg18_surface_pool"},
    {0x600000, 10.0f, 180.0f, 970.0f, "stg18_surface_lagoon"},
    {0x1C00, 200.0f, 180.0f, 1500.0f, "stg18_surface_pier"},
    {0xC00, -460.0f, 280.0f, 1450.0f, "stg18_surface_west"},
    {0x1400, 1080.0f, 245.0f, 1480.0f, "stg18_surface_east"},
};

constexpr SurfaceRow kBelow[] = {
    {0x2, 200.0f, 0.0f, -70.0f, "stg18_under_beach"},
    {0x400000, 200.0f, 125.0f, 1220.0f, "stg18_under_pool"},
    {0x200400, 200.0f, 150.0f, 1250.0f, "stg18_under_pier"},
    {0x200400, 200.0f, 130.0f, 1450.0f, "stg18_under_pier2"},
    {0x200000, 13.0f, 0.0f, 970.0f, "stg18_under_lagoon"},
};

// The surface's picture steps in place (the top two bits of the word kept).
void SetPicture(qzChunkModel* model, int index) {
    if (std::uint16_t* word = Stage16TextureWord(model))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (static_cast<unsigned>(index) & 0x3FFFu));
}

// From above each surface is drawn through the material masks (strip flags
// kept, the value 0x8000), without 0x220; the words are put back after each.
void SurfaceDraw(qzChunkModel* model, float x, float y, float z, int textureIndex, bool above) {
    if (!model) return;
    SetPicture(model, textureIndex);
    if (!above) {
        DrawAt(model, x, y, z, 0xFFFFFFFFu);
        return;
    }
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x810u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0x8000u;
    DrawAt(model, x, y, z, 0xFFFFFFFFu);
    qzControlFlags = flags;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
}

void Surfaces(const SurfaceRow* rows, int count, int textureIndex) {
    const bool above = rows == kAbove;
    qzTexListSetCurrent(SurfaceTextures());
    const std::uint32_t mask = LandViewMask[0];
    for (int i = 0; i < count; ++i) {
        if (!(mask & rows[i].bits)) continue;
        SurfaceDraw(Model(rows[i].model), rows[i].x, rows[i].y, rows[i].z, textureIndex, above);
    }
    // The east region's under-surface keeps its own placement.
    if (!above && (mask & 0x1000))
        if (qzChunkModel* m = Model("stg18_under_east")) {
            SetPicture(m, textureIndex);
            DrawChunkModelLeadTinted(0xFFFFFFFFu, m);
        }
}

void SetDebrisHidden(std::uint8_t hidden) {
    if (Stage18DebrisTask && Stage18DebrisTask->entity) Stage18DebrisTask->entity->action = hidden;
}

// One sheet: its frame's mesh animation, then drawn with fog off through the
// material masks (value 0x8300); afterwards the words are put back, the
// current texture blends, the draw state is marked changed, the blend word is
// 0x2500 and fog is applied again.
void SheetDraw(qzChunkModel* sheet, const MeshFrameAnim* anim, float x, float y, float z) {
    if (anim) MeshFrameAnimApply(sheet, static_cast<int>(FrameCounter * 4u), anim);
    const std::uint8_t fog = FogOnFlag;
    FogOnFlag = 0;
    qzFogApply();
    const std::uint32_t flags = qzControlFlags;
    const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
    qzControlFlags = (flags & ~0x220u) | 0x810u;
    RenderStateWords[1] = 0xFFu;
    RenderStateWords[2] = 0x8300u;
    qzTexListSetCurrent(SheetTextures());
    DrawAt(sheet, x, y, z, 0x40FFFFFFu);
    qzControlFlags = flags;
    RenderStateWords[1] = words[0];
    RenderStateWords[2] = words[1];
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    qzChunkDrawState.dirty |= 8u;
    RenderStateWords[0] = 0x2500u;
    FogOnFlag = fog ? fog : 1;
    qzFogApply();
}

void Sheets() {
    static const char* const kSheetNames[16] = {
        "stg18_sheet_00", "stg18_sheet_01", "stg18_sheet_02", "stg18_sheet_03", "stg18_sheet_04", "stg18_sheet_05",
        "stg18_sheet_06", "stg18_sheet_07", "stg18_sheet_08", "stg18_sheet_09", "stg18_sheet_10", "stg18_sheet_11",
        "stg18_sheet_12", "stg18_sheet_13", "stg18_sheet_14", "stg18_sheet_15",
    };
    const int f = static_cast<int>((FrameCounter / 2) % 16);
    qzChunkModel* sheet = Model(kSheetNames[f]);
    if (!sheet) return;
    char name[32];
    std::snprintf(name, sizeof name, "%s_anim", kSheetNames[f]);
    const auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(name));
    const std::uint32_t mask = LandViewMask[0];
    if (mask & 0x2) SheetDraw(sheet, anim, 200.0f, -72.5f, -70.0f);
    if (mask & 0x200400) {
        SheetDraw(sheet, anim, 200.0f, 0.0f, 1220.0f);
        SheetDraw(sheet, anim, 200.0f, 0.0f, 1220.0f);
        SheetDraw(sheet, anim, 200.0f, 0.0f, 1450.0f);
    }
}

} // namespace

FogRecord Stage18Fog;

void Stage18WaterDisplay(Task*) {
    const CameraView* camera = CurrentCamera();
    if (!camera) return;
    const float w = Stage18WaterLevel(0);
    if (w < camera->position.y && !CheckViewUnderWater(w)) {
        qzFogSuppress();
        SetDebrisHidden(1);
        Surfaces(kAbove, static_cast<int>(sizeof kAbove / sizeof kAbove[0]), 15 + static_cast<int>(FrameCounter % 14));
    } else {
        FogSuppressed = 0;
        FogControl.current = &Stage18Fog;
        FogControl.blend = 0.0f;
        FogControl.busy = 0;
        const EntityData* p1 = PlayerEntities[0];
        const bool hide = Stage18RegionOfCamera(0) == kStage18RegionBeach ||
                          (p1 && Stage18InPoolBox(p1->pos.x, p1->pos.y, p1->pos.z));
        SetDebrisHidden(hide ? 1 : 0);
        Surfaces(kBelow, static_cast<int>(sizeof kBelow / sizeof kBelow[0]), static_cast<int>(FrameCounter % 15));
    }
    Sheets();
}
