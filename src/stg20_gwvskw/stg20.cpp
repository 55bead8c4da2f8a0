// Stage 20's module: its load and release steps in their order; the camera
// hook and the control are the walker rival family's, the sky and the sea
// stage 12's.
#include "src/stg20_gwvskw/stg20.h"

#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/camera/camera.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/harbour/bg_wb.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_kit/walker_rival/walker_arena.h"
#include "src/stage_kit/walker_rival/walker_rival.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <algorithm>

namespace {

// Builds the stage by running a table of small load steps and takes it down with a second, shorter
// table. The steps reach the engine mainly through the service table behind StageServicesCurrent,
// read anew at each call, so that pointer must be set before a step runs. They share the file's
// variables: the texture tables, the placement pointer, the background task and a loaded flag. The
// prolog only registers the descriptor, which carries the load and the release as function
// pointers.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtexCommon, g_objtex15p, g_bgtex;
// The fifth row takes the land list of the data library at load (bound
// only); without one it ends the table there.
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"objtex_stg15p", &g_objtex15p},
    {"boss_pwguage_tex", &BossPowerGuageTexlist}, {nullptr, nullptr}, {nullptr, nullptr},
};
// Index of the first nameless row in g_texTable: rows 0 to 3 are named. A row added before it
// shifts the slot, and this number must follow, or the load would overwrite a named row's list.
constexpr int kLandTextureRow = 4;
TexlistPair g_bgTable[] = {{"bgtex12", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};
// The sky's three pictures come first in the background list, the sea's
// twenty after them.
constexpr std::uint32_t kSkyTextures = 3, kSeaTextures = 20;

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};
// The only row is zero and null, so the table carries no zone data; it is still handed over at
// load.
const KillZoneEntry kKillZones[] = {{0, nullptr}};

FogRecord g_fog;
// What the placement service returned, kept so that FreePlacement can hand the same pointer back;
// null without a loader.
void* g_placement;
Task* g_background;
bool g_loaded;

void LoadRival() { WalkerRivalLoad(ControlKWalkerCreate); }

void LoadLandAndTextures() {
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0020")));
    // Must be filled before the table goes to the texture service in the next call.
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx20"));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    Stage12SkyTex = g_bgtex;
    // The copy begins at the same first texture, so cutting it down to the sky takes only a
    // smaller count: 23 becomes 3, while 2 stays 2.
    if (Stage12SkyTex.count > kSkyTextures) Stage12SkyTex.count = kSkyTextures;
    Stage12SeaTex = {};
    // Begins three entries in and takes at most 20: a list of 23 gives 20, a list of 10 gives 7.
    // The test also keeps the unsigned subtraction from wrapping; with 3 or fewer the sea list
    // stays empty.
    if (g_bgtex.textures && g_bgtex.count > kSkyTextures)
        Stage12SeaTex = {g_bgtex.textures.get() + kSkyTextures, std::min(g_bgtex.count - kSkyTextures, kSeaTextures)};
}

void LoadPlacement() {
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage20ObjectList, g_placement);
}

void LoadCamerasAndParticles() {
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
}

void LoadLights() {
    StageVectorSet(0.0f, 1.0f, 0.0f);
    // The built-in presets go in before the light file is read, so they cannot overwrite what the
    // file sets.
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    StageServiceRun(Services().lightFileLoad, "stg20_light.bin");
}

void LoadBackground() { g_background = Stage12BgStartWith("stg20_sky", "wb_sea_model"); }

void LoadKillZones() { StageServiceRun(Services().killZones, kKillZones); }

void LoadHooks() {
    // FreeHooks clears these same three slots; a slot added here has to be added there too.
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookWaterSplash}) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().splashTexturesLoad);
}

// The fog file is read but the level starts without fog; the background
// switches it on around its own drawing.
void LoadFog() {
    StageServiceRun(Services().fogStart, "stg20_fog.bin", &g_fog);
    StageServiceRun(Services().fogOff);
}

void LoadMessages() {
    StageServiceRun(Services().messagesLoad, "mh0020");
    StageServiceRun(Services().callbacksSet);
}

void LoadMusicAndSounds() {
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, "BOSS_03.ADX");
    StageServiceRun(Services().soundBank, "se_ac_wb.mlt", &Stage12SoundTable);
}

void FreeMessages() { StageServiceRun(Services().messagesFree); }

void FreeFog() {
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
}

void FreeHooks() {
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookWaterSplash}) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().splashTexturesFree);
}

void FreeParticlesAndTextures() {
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    // Cleared only after the free call, which is given the row as the load left it.
    g_texTable[kLandTextureRow].list = nullptr;
    Stage12SkyTex = {};
    // The sea list points into the background list's array, so it is emptied in the same step that
    // frees those textures. The background task is deleted only in the step after this one.
    Stage12SeaTex = {};
}

void FreeBackground() {
    // The task may be null when no background was started; the sea is freed in either case.
    if (g_background) StageServiceRun(Services().taskDelete, g_background);
    g_background = nullptr;
    Stage12SeaFree();
}

void FreePlacement() {
    // The set objects go first, while the placement data and the land manager are both still
    // there.
    StageServiceRun(Services().setObjectDelete);
    if (g_placement) StageServiceRun(Services().placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
}

// A step takes nothing and returns nothing, so it cannot report a failure: the loops simply go on
// to the next one.
struct Step {
    const char* name;
    void (*run)();
};

const Step kLoadOrder[] = {
    {"rival", LoadRival},         {"land and textures", LoadLandAndTextures},
    {"placement", LoadPlacement}, {"cameras and particles", LoadCamerasAndParticles},
    {"lights", LoadLights},       {"background", LoadBackground},
    {"kill zones", LoadKillZones}, {"hooks", LoadHooks},
    {"fog", LoadFog},             {"messages", LoadMessages},
    {"music and sounds", LoadMusicAndSounds},
};

// This is not the load order reversed: the textures, loaded second, go before the background and
// the placement.
const Step kFreeOrder[] = {
    {"messages", FreeMessages}, {"fog", FreeFog}, {"hooks", FreeHooks},
    {"particles and textures", FreeParticlesAndTextures}, {"background", FreeBackground},
    {"placement", FreePlacement},
};

} // namespace

ModuleDescriptor Stage20Descriptor = {{'S', 'T', 'G', '2', '0', ' ', ' ', ' '}, kModuleKindPlay, Stage20Load,
                                     Stage20Free, {.exec = WalkerBattleHook}};

void Stage20Prolog() { ModuleDescriptorSet(&Stage20Descriptor); }

void Stage20Load() {
    g_loaded = true;
    for (const Step& step : kLoadOrder) step.run();
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage20Free() {
    if (!g_loaded) return;
    // Cleared before the steps run, so a second call, even one made from inside a step, returns at
    // the test above.
    g_loaded = false;
    for (const Step& step : kFreeOrder) step.run();
}
