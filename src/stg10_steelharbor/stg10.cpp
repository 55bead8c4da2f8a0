// Stage 10, the harbour: its stage-module record (the shared frame loads and
// releases it from the stage's rows of the frame's tables, the harbour
// family's object list and motion rows among them).
#include "src/stg10_steelharbor/stg10.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/harbour/stg10_cloud.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_list.h"
#include "src/stage_kit/harbour/stg10_motion_rows.h"
#include "src/stage_kit/harbour/stg10_sea.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg10_steelharbor/stg10_bg.h"
#include "src/world/path.h"

namespace {

// --- Textures and the stage's data ---

// The row after the named ones takes the stage's land list from the data
// library at load, without a name: bound, not loaded (the land manager loads
// and releases the land table's own list).
qzTexList g_objtex, g_objtexCommon, g_bgtex;
TexlistPair g_texTable[] = {
    {"objtex_stg10", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex10", &g_bgtex}, {nullptr, nullptr}};
const int kLandRows[] = {3};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

const PathRecord* const kPaths[] = {nullptr};

FogRecord g_fog, g_fogB;
// The 20 sea textures follow the sky's two in the background list.
constexpr std::uint32_t kSkyTextures = 2;
qzTexList g_seaTextures;

Task* Background() {
    Stage10Sea.sea = static_cast<qzChunkModel*>(DataLibGetSymbol("mh_sea_model"));
    Stage10Sea.sky = static_cast<qzObject*>(DataLibGetSymbol("mh_sky_object"));
    Stage10Sea.skyTextures = &g_bgtex;
    g_seaTextures = {};
    if (g_bgtex.textures && g_bgtex.count > kSkyTextures) {
        g_seaTextures.textures = g_bgtex.textures.get() + kSkyTextures;
        g_seaTextures.count = g_bgtex.count - kSkyTextures;
    }
    Stage10Sea.seaTextures = &g_seaTextures;
    Stage10Sea.fogA = &g_fog;
    Stage10Sea.fogB = &g_fogB;
    Stage10ObjectTextures = &g_objtex;
    CloudModelsUse(&g_objtex);
    SeaRippleCount = 0;
    SeaWaveCap = 0.0f;
    return Stage10BgStart();
}

void AfterReleaseStep(int step) {
    if (step != kFreeMotions) return;
    // The stage's own copies and slots go with the stage.
    SeaSurfaceFree();
    Stage10Sea = {};
    CloudModelsUse(nullptr);
    Stage10ObjectTextures = nullptr;
    SeaRippleCount = 0;
    Stage10MissileSlot = nullptr;
}

StageModuleSlots g_slots;

} // namespace

ModuleDescriptor Stage10Descriptor = {{'S', 'T', 'G', '1', '0', ' ', ' ', ' '}, kModuleKindPlay, Stage10Load,
                                     Stage10Free, {.exec = StageFogStarterExec}};

namespace {

const StageModule kStage10 = {
    .stage = 10,
    .module = &Stage10Descriptor,
    .objects = &Stage10ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .bgTextures = g_bgTable,
    .paths = kPaths,
    .fog = &g_fog,
    .fogB = &g_fogB,
    .background = Background,
    .motionRows = Stage10MotionRows,
    .afterReleaseStep = AfterReleaseStep,
    .slots = &g_slots,
};

} // namespace

void Stage10Prolog() { ModuleDescriptorSet(&Stage10Descriptor); }

void Stage10Load() { StageModuleLoad(kStage10); }

void Stage10Free() { StageModuleRelease(kStage10); }
