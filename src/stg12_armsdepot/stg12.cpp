// Stage 12, the weapons yard by the sea: its module. The load and the
// release run their steps in a fixed order through the stage services; the
// stage has no per-frame hook of its own.
#include "src/stg12_armsdepot/stg12.h"

#include <algorithm>

#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/harbour/bg_wb.h"
#include "src/stage_kit/harbour/o_wb_shutter.h"
#include "src/stage_kit/harbour/stg12_list.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


// --- Textures ---

qzTexList g_objtexCommon, g_bgtex;
// The last row takes the land list of the data library at load (bound only).
TexlistPair g_texTable[] = {
    {"objtex_stg12", &Stage12ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
constexpr int kLandTextureRow = 3;
TexlistPair g_bgTable[] = {{"bgtex12", &g_bgtex}, {nullptr, nullptr}};
// The broken radar base's own list (in the stage's data) takes its pictures
// by name from the lists above; set at load.
qzTexList* g_partLists[] = {nullptr, nullptr};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, g_partLists, nullptr};
// The sky's three textures come first in the background list, the sea's
// twenty after them.
constexpr std::uint32_t kSkyTextures = 3;
constexpr std::uint32_t kSeaTextures = 20;

// --- The stage's data ---

const PathRecord* const kPaths[] = {nullptr};
// The sea: a player who enters the zone sinks.
constexpr std::uint32_t kSeaZoneFlags = 0x0203FFFFu;
KillZoneEntry g_killZones[2];

FogRecord g_fog;
void* g_placement;
bool g_loaded;
StageMotionRow g_motionRows[2];
const StageMotionRow* g_lentRows;

const LightSlot kLightFirst = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightSecond = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};


// --- Load steps ---

void LoadLand() {
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0012")));
}

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx12"));
    g_partLists[0] = static_cast<qzTexList*>(StageSymbol(kWbRadarSBrokenTexList));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    Stage12SkyTex = g_bgtex;
    if (Stage12SkyTex.count > kSkyTextures) Stage12SkyTex.count = kSkyTextures;
    Stage12SeaTex = {};
    if (g_bgtex.textures && g_bgtex.count > kSkyTextures) {
        Stage12SeaTex.textures = g_bgtex.textures.get() + kSkyTextures;
        Stage12SeaTex.count = std::min(g_bgtex.count - kSkyTextures, kSeaTextures);
    }
}

void LoadPlacement() {
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage12ObjectList, g_placement);
}

void LoadCameras() { StageServiceRun(Services().camerasLoad); }
void LoadParticles() { StageServiceRun(Services().particlesStart); }

// Presets A, B, A, A into the light slots 0 to 3; then the stage's file.
void LoadLights() {
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightFirst, &kLightSecond);
    StageServiceRun(Services().lightFileLoad, "stg12_light.bin");
}

// The service keeps the track's name instead while a mini event is due.
void LoadMusic() {
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, "W_BED.ADX");
}

void LoadPaths() { StageServiceRun(Services().paths, kPaths); }
void LoadBackground() { Stage12BgStart(); }

void LoadKillZones() {
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("wb_killzone"))) g_killZones[n++] = {kSeaZoneFlags, zone};
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadMotions() { Stage12MotionsRegister(); }

void LoadHooks() {
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookWaterRipple}) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().splashTexturesLoad);
    StageServiceRun(Services().hookInstall, static_cast<int>(kHookFlash));
    StageServiceRun(Services().hookInstall, static_cast<int>(kHookGlowDraw));
}

void LoadFog() {
    StageServiceRun(Services().fogStart, "stg12_fog.bin", &g_fog);
    StageServiceRun(Services().fogOff);
}

void LoadMessages() {
    StageServiceRun(Services().messagesLoad, "mh0012");
    StageServiceRun(Services().hintBoxLoad, "bh0012");
}

void LoadCallbacks() { StageServiceRun(Services().callbacksSet); }
void LoadBrokenSmoke() {
    if (Services().brokenSmokeStart) Services().brokenSmokeStart();
}
void LoadSoundBank() { StageServiceRun(Services().soundBank, "se_ac_wb.mlt", &Stage12SoundTable); }

// --- Release steps ---

void FreeMessages() { StageServiceRun(Services().hintBoxFree); }

void FreeFog() {
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
}

void FreeHooks() {
    for (const int slot : {kHookGlowDraw, kHookFlash, kHookRingLoss, kHookItemPanel, kHookWaterRipple})
        StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().splashTexturesFree);
}

void FreeTextures() {
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    g_partLists[0] = nullptr;
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    Stage12SkyTex = {};
    Stage12SeaTex = {};
}

void FreePlacement() {
    StageServiceRun(Services().setObjectDelete);
    if (g_placement) StageServiceRun(Services().placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
}

// Players back to standing (those held by an event keep their action).
void FreePlayers() { StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr)); }

void FreeMotions() {
    if (g_lentRows) StageServiceRun(Services().motionsRemove, g_lentRows);
    g_lentRows = nullptr;
}

void FreeSea() { Stage12SeaFree(); }

} // namespace

const Stage12Step Stage12LoadOrder[kStage12LoadSteps] = {
    {"land", LoadLand},           {"textures", LoadTextures},     {"placement", LoadPlacement},
    {"cameras", LoadCameras},     {"particles", LoadParticles},   {"lights", LoadLights},
    {"music", LoadMusic},         {"paths", LoadPaths},           {"background", LoadBackground},
    {"kill zones", LoadKillZones}, {"motions", LoadMotions},      {"hooks", LoadHooks},
    {"fog", LoadFog},             {"messages", LoadMessages},     {"callbacks", LoadCallbacks},
    {"broken smoke", LoadBrokenSmoke}, {"sound bank", LoadSoundBank},
};

const Stage12Step Stage12FreeOrder[kStage12FreeSteps] = {
    {"hint messages", FreeMessages}, {"fog", FreeFog},         {"hooks", FreeHooks},
    {"textures", FreeTextures},      {"placement", FreePlacement}, {"players", FreePlayers},
    {"motions", FreeMotions},        {"sea", FreeSea},
};

ModuleDescriptor Stage12Descriptor = {{'S', 'T', 'G', '1', '2', ' ', ' ', ' '}, kModuleKindPlay, Stage12Load,
                                     Stage12Free, {.exec = NullTaskFunc}};

void Stage12Prolog() { ModuleDescriptorSet(&Stage12Descriptor); }

void Stage12Load() {
    g_loaded = true;
    for (const Stage12Step& step : Stage12LoadOrder) step.run();
}

// The descriptor stays current after its unload until another prolog
// replaces it, so a second release can come before any load: what the load
// made is released once.
void Stage12Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage12Step& step : Stage12FreeOrder) step.run();
}

void Stage12MotionsRegister() {
    auto* motion = static_cast<qzMotion*>(StageSymbol("wb_motion_086"));
    if (!motion) {
        g_lentRows = nullptr;
        return;
    }
    g_motionRows[0] = {kStage12MotionId, kStage12MotionNodes, motion};
    g_motionRows[1] = {-1, 0, nullptr};
    g_lentRows = g_motionRows;
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
}

Task* Stage12BgStart() { return Stage12BgStartWith("wb_sky_object", "wb_sea_model"); }
