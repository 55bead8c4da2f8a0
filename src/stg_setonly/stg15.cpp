// Stage 15's module: the load and release steps through the stage
// services, with the yard's background passes and music starter.
#include "src/stg_setonly/stg15.h"
#include "src/stg_setonly/stg51.h"

#include "graphics/texture/qz_texlist.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg12_armsdepot/stg12.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Loads and releases a stage by walking two fixed tables of named steps. The steps reach the
// engine through the service table and share file-level state: what the load puts into the texture
// tables, g_bgtex and g_placement is what the release later hands back. Stage 12 lends its sky and
// sea texture lists, sound table and background task, and stage 51 its display passes and music
// starter, so a change in those stages reaches this one too.
const StageServices& Services() { return *StageServicesCurrent; }

// A null service is skipped without a word, so a step can quietly do less. The result is dropped,
// which is why placementLoad and symbol, whose results matter, are called directly.
template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

qzTexList g_objtexCommon, g_bgtex;
// LoadLandAndTextures gives row 3 a list but no name, and row 4 stays null to end the table, so
// both empty rows are needed.
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"objtex_stg15p", &Stage12ObjTex},
    {nullptr, nullptr},                   {nullptr, nullptr},
};
constexpr int kLandTextureRow = 3;
TexlistPair g_bgTable[] = {{"bgtex15", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};
constexpr std::uint32_t kSkyTextures = 3;
constexpr std::uint32_t kSeaTextures = 20;

constexpr std::uint32_t kSeaZoneFlags = 0x0203FFFFu;
KillZoneEntry g_killZones[2];

FogRecord g_fog;
void* g_placement;
bool g_loaded;


void* Symbol(const char* name) { return Services().symbol ? Services().symbol(name) : nullptr; }

void LoadBgmStart() { TaskCreateWithWork(kTaskEntity, 0, Stage51BgmStartExec, "BgmStart"); }

void LoadLandAndTextures() {
    Run(Services().landInstall, static_cast<const void*>(Symbol("objLandTable0015")));
    // Has to be in place before the table is handed to texturesLoad.
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(Symbol("texlist_landtx15"));
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    // The background list is split: the first 3 textures are sky, the next 20 at most are sea.
    // With 30 loaded the sea gets 20, with 10 it gets 7, with 3 or fewer it stays empty. The count
    // test also keeps the unsigned subtraction from wrapping.
    Stage12SkyTex = g_bgtex;
    if (Stage12SkyTex.count > kSkyTextures) Stage12SkyTex.count = kSkyTextures;
    Stage12SeaTex = {};
    if (g_bgtex.textures && g_bgtex.count > kSkyTextures) {
        Stage12SeaTex.textures = g_bgtex.textures.get() + kSkyTextures;
        Stage12SeaTex.count = g_bgtex.count - kSkyTextures < kSeaTextures ? g_bgtex.count - kSkyTextures : kSeaTextures;
    }
}

void LoadPlacement() {
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, &Stage15ObjectList, g_placement);
}

void LoadCamerasParticles() {
    Run(Services().camerasLoad);
    Run(Services().particlesStart);
}

// No presets: the selections and the mode, then the stage's file.
void LoadLights() {
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightModeSet(2);
    Run(Services().lightFileLoad, "stg15_light.bin");
}


void LoadBackground() {
    // If the task could not be made there is nothing to hook up. Otherwise its two passes are
    // replaced by stage 51's, which skip a hidden view.
    if (Task* task = Stage12BgStartWith("wb15_sky_object", "wb15_sea_model")) {
        task->display = Stage51SkyDisplay;
        task->displaySorted = Stage51SeaPass;
    }
}

void LoadKillZones() {
    int n = 0;
    // Without the symbol, n stays 0 and the closing null lands in entry 0, giving an empty table.
    if (const auto* zone = static_cast<const qzObject*>(Symbol("wb_killzone"))) g_killZones[n++] = {kSeaZoneFlags, zone};
    g_killZones[n] = {0, nullptr};
    Run(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadHooks() {
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookWaterRipple}) Run(Services().hookInstall, slot);
    Run(Services().splashTexturesLoad);
    Run(Services().hookInstall, static_cast<int>(kHookFlash));
}

void LoadFog() {
    Run(Services().fogStart, "stg15_fog.bin", &g_fog);
    Run(Services().fogOff);
}

void LoadMessages() {
    Run(Services().messagesLoad, "mh0015");
    Run(Services().hintBoxLoad, "bh0015");
    Run(Services().callbacksSet);
    if (Services().brokenSmokeStart) Services().brokenSmokeStart();
}

void LoadSoundBank() { Run(Services().soundBank, "se_ac_wb.mlt", &Stage12SoundTable); }

void FreeMessages() {
    Run(Services().hintBoxFree);
    Run(Services().messagesFree);
}

void FreeFog() {
    Run(Services().fogReset);
    Run(Services().fogOff);
}

// Undoes LoadHooks in groups: the flash and ripple hooks are cleared before the splash textures
// are released, and the other two after.
void FreeHooks() {
    for (const int slot : {kHookFlash, kHookWaterRipple}) Run(Services().hookClear, slot);
    Run(Services().splashTexturesFree);
    for (const int slot : {kHookRingLoss, kHookItemPanel}) Run(Services().hookClear, slot);
}

void FreeTextures() {
    Run(Services().particlesFree);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    // The sea list points into the array of g_bgtex, which has just been handed back, so both
    // lists are emptied.
    Stage12SkyTex = {};
    Stage12SeaTex = {};
}

void FreePlacement() {
    Run(Services().setObjectDelete);
    if (g_placement) Run(Services().placementFree, g_placement);
    g_placement = nullptr;
    Run(Services().landManagerDelete);
}

void FreeSea() { Stage12SeaFree(); }


} // namespace

// The row count must match kStage15LoadSteps: a larger constant would leave a null step at the end
// for Stage15Load to call.
const Stage15Step Stage15LoadOrder[kStage15LoadSteps] = {
    {"music starter", LoadBgmStart}, {"land and textures", LoadLandAndTextures}, {"placement", LoadPlacement},
    {"cameras", LoadCamerasParticles}, {"lights", LoadLights},
    {"background", LoadBackground},  {"kill zones", LoadKillZones}, {"hooks", LoadHooks},
    {"fog", LoadFog},                {"messages", LoadMessages}, {"sound bank", LoadSoundBank},
};

// An order of its own, not the load order reversed: textures go before the placement, though they
// were also loaded before it.
const Stage15Step Stage15FreeOrder[kStage15FreeSteps] = {
    {"messages", FreeMessages}, {"fog", FreeFog},           {"hooks", FreeHooks},
    {"textures", FreeTextures}, {"placement", FreePlacement}, {"sea", FreeSea},
};

ModuleDescriptor Stage15Descriptor = {{'S', 'T', 'G', '1', '5', ' ', ' ', ' '}, kModuleKindPlay, Stage15Load,
                                     Stage15Free, {.exec = NullTaskFunc}};

void Stage15Prolog() { ModuleDescriptorSet(&Stage15Descriptor); }

void Stage15Load() {
    g_loaded = true;
    for (const Stage15Step& step : Stage15LoadOrder) step.run();
}

void Stage15Free() {
    // A second call, or one without a load, stops here.
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage15Step& step : Stage15FreeOrder) step.run();
}

