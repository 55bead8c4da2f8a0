// Stage 28, the tomb cave: its module. The load and the release run their
// steps in a fixed order through the stage services; the stage's motions are
// lent to the player motion table while it is loaded.
#include "src/stg28_TombCave/stg28.h"

#include <cstdio>

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_kept_task.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

FogRecord Stage28Fog;

namespace {

const StageServices& Services() { return *StageServicesCurrent; }

// --- Textures ---

qzTexList g_objtex, g_objtexCommon, g_fireRed, g_cont, g_bgtex;
// The nameless row takes the land list of the data library at load.
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"objtex_stg28", &g_objtex},
    {"stg28_fire_red", &g_fireRed},       {"grvconttex", &g_cont},            {nullptr, nullptr},
    {nullptr, nullptr},
};
constexpr int kLandTextureRow = 5;
TexlistPair g_bgTable[] = {{"bgtex28", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// --- The stage's data ---

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 15;
constexpr SeBankEntry kSounds[kSoundRows] = {E(0), E(1), E(2),  E(3),  E(4),  E(5),  E(6), E(7),
                                             E(8), E(9), E(10), E(11), E(12), E(13), E(14)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel};

constexpr int kKillZones = 8;
KillZoneEntry g_killZones[kKillZones + 1];


struct Stage28Slots {
    void* placement;
    Task* bgClip;
    Task* background;
    bool loaded;
};
Stage28Slots g_slots;


template <Task* Stage28Slots::*Slot>
void Forget(Task* task) {
    StageKeptTaskForget(&(g_slots.*Slot), task);
}

Task* StageTask(int level, TaskFunc exec, const char* name, Task* Stage28Slots::*slot, TaskFunc destructor) {
    return StageKeptTask(&(g_slots.*slot), level, exec, name, destructor);
}

// The mode the land found, given back at the free: the lit install leaves
// it on.
int g_savedLitMode;

void LoadLand() {
    g_savedLitMode = LandLitMode;
    const void* table = StageSymbol("objLandTable0028");
    if (!table) Magic::Base::Log(Magic::Base::kLogError, "stg28", "the land table \"objLandTable0028\" is missing");
    StageServiceRun(Services().landInstallLit, table);
}

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx28"));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage28ObjectList, g_slots.placement);
}

// The kill zones' models are stage data; a missing one ends the list there.
void LoadKillZones() {
    int n = 0;
    for (int i = 0; i < kKillZones; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "stg28_killzone%d", i);
        const auto* zone = static_cast<const qzObject*>(StageSymbol(name));
        if (!zone) break;
        g_killZones[n++] = {kKillZoneCharacters, zone};
    }
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void FreePlacement() {
    StageServiceRun(Services().setObjectDelete);
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
}

} // namespace

ModuleDescriptor Stage28Descriptor = {{'S', 'T', 'G', '2', '8', ' ', ' ', ' '}, kModuleKindPlay, Stage28Load,
                                     Stage28Free, {.exec = NullTaskFunc}};

void Stage28Prolog() { ModuleDescriptorSet(&Stage28Descriptor); }

void Stage28Load() {
    g_slots.loaded = true;
    StageTask(0, Stage28BgClip, "BgClip", &Stage28Slots::bgClip, Forget<&Stage28Slots::bgClip>);
    LoadLand();
    LoadTextures();
    LoadPlacement();
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    StageServiceRun(Services().lightFileLoad, "stg28_light.bin");
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, "p_cave.adx");
    StageServiceRun(Services().paths, static_cast<const PathRecord* const*>(StageSymbol("stg28_paths")));
    if (Task* bg = StageTask(1, NullTaskFunc, "BgExec", &Stage28Slots::background, Forget<&Stage28Slots::background>))
        bg->display = Stage28BgDisplay;
    LoadKillZones();
    Stage28MotionsRegister();
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().fogStart, "stg28_fog.bin", &Stage28Fog);
    StageServiceRun(Services().objectLightsStart);
    StageServiceRun(Services().messagesLoad, "mh0028");
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().soundBank, "se_ac_pc.mlt", &kSoundTable);
    // The stage loads no value map, yet marks one loaded: the land layer's
    // value lookups then give their callers' defaults instead of all bits.
    LandMapLoaded = 1;
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once. "BgClip" and "BgExec"
// end with the stage's tasks.
void Stage28Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().objectLightsFree);
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    FreePlacement();
    StageServiceRun(Services().landManagerDelete);
    LandLitMode = g_savedLitMode;
    Stage28MotionsRelease();
}
