// Stage 25, the trap chamber: its module. The load and the release run their
// steps in a fixed order through the stage services; every play frame starts
// the fog manager when none runs.
#include "src/stg25_TrapChamber/stg25.h"

#include <cstdio>

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_asioto.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/o_emerald.h"
#include "src/player/pl_action.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_kept_task.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

FogRecord Stage25Fog;

namespace {

const StageServices& Services() { return *StageServicesCurrent; }

template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

template <class R, class... A>
R Make(R (*service)(A...), A... args) {
    return service ? service(args...) : R{};
}

// --- Textures ---

qzTexList g_objtex, g_objtexCommon, g_fireBlue, g_fireGreen, g_fireRed, g_water, g_map, g_cont, g_bgtex;
// The nameless rows take the land list of the data library at load.
TexlistPair g_texTable[] = {
    {"objtex_stg25", &g_objtex},         {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"stg25_fire_blue", &g_fireBlue},    {"stg25_fire_green", &g_fireGreen},   {"stg25_fire_red", &g_fireRed},
    {"stg25_water", &g_water},           {"stg25_map", &g_map},                {"grvconttex", &g_cont},
    {nullptr, nullptr},                  {nullptr, nullptr},
};
constexpr int kLandTextureRow = 9;
TexlistPair g_bgTable[] = {{"bgtex25", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
constexpr int kBgLandTextureRow = 1;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// --- The stage's data ---

const LightSlot kLightA = {{0.2f, -1.0f, 0.3f}, 1.0f, 0.3f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.2f, -1.0f, 0.3f}, 0.5f, 0.3f, {1.0f, 1.0f, 1.0f}};

constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 10;
constexpr SeBankEntry kSounds[kSoundRows] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8), E(9)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

// The hunt's 16 hints, in sets of three numbers.
const EmeraldHintEntry kHuntHints[] = {
    {0, 0, {0, 1, 2}},    {0, 1, {3, 4, 5}},    {0, 2, {6, 7, 8}},    {0, 3, {9, 10, 11}},
    {0, 4, {12, 13, 14}}, {0, 5, {15, 16, 17}}, {0, 6, {18, 19, 20}}, {0, 7, {21, 22, 23}},
    {0, 8, {24, 25, 26}}, {0, 9, {27, 28, 29}}, {0, 10, {30, 31, 32}}, {0, 11, {33, 34, 35}},
    {0, 12, {36, 37, 38}}, {0, 13, {39, 40, 41}}, {0, 14, {42, 43, 44}}, {0, 15, {45, 46, 47}},
    {-1, 0, {0, 0, 0}},
};
constexpr int kHuntHintCount = 16;

constexpr int kHookRows[] = {kHookRingLoss,    kHookDigDust,     kHookItemPanel, kHookEmeraldPiece,
                             kHookEmeraldSign, kHookItemBoxBurst, kHookSkull,    kHookWaterRipple,
                             kHookFlash,       kHookWaterSplash};

KillZoneEntry g_killZones[2];

struct Stage25Slots {
    void* placement;
    void* huntFile;
    Task* bgClip;
    Task* fogExec;
    Task* background;
    Task* smoke;
    Task* floor;
    bool lookSet;
    bool loaded;
};
Stage25Slots g_slots;

bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

template <Task* Stage25Slots::*Slot>
void Forget(Task* task) {
    StageKeptTaskForget(&(g_slots.*Slot), task);
}

Task* StageTask(int level, TaskFunc exec, const char* name, Task* Stage25Slots::*slot, TaskFunc destructor) {
    return StageKeptTask(&(g_slots.*slot), level, exec, name, destructor);
}

// The mode the land found, given back at the free: the lit install leaves
// it on.
int g_savedLitMode;

void LoadLand() {
    g_savedLitMode = LandLitMode;
    const void* table = StageSymbol("objLandTable0025");
    if (!table) Magic::Base::Log(Magic::Base::kLogError, "stg25", "the land table \"objLandTable0025\" is missing");
    Run(Services().landInstallLit, table);
}

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx25"));
    g_bgTable[kBgLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx25"));
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, &Stage25ObjectList, g_slots.placement);
}

void LoadLights() {
    Run(Services().lightDefaults, &kLightA, &kLightB);
    Run(Services().lightFileLoad, "stg25_light.bin");
    StageLightKeepLoaded();
}

void LoadTasks() {
    if (Task* fog = StageTask(0, NullTaskFunc, "FogExec", &Stage25Slots::fogExec, Forget<&Stage25Slots::fogExec>))
        fog->display = Stage25FogDisplay;
    if (Task* bg = StageTask(1, Stage25BgExec, "BgExec", &Stage25Slots::background,
                             Forget<&Stage25Slots::background>)) {
        bg->display = Stage25BgDisplay;
        ObjectAsiotoStart(bg, 0, 9, 9);
    }
}

void LoadKillZones() {
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("stg25_killzone")))
        g_killZones[n++] = {kKillZoneCharacters, zone};
    g_killZones[n] = {0, nullptr};
    Run(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadHooks() {
    for (const int slot : kHookRows) Run(Services().hookInstall, slot);
    Run(Services().splashTexturesLoad);
}

void LoadFog() {
    Run(Services().fogLoad, "stg25_fog.bin", &Stage25Fog);
    FogSuppressed = 0;
    Run(Services().fogOff);
}

void LoadHunt() {
    Run(Services().huntTablesSet, static_cast<const void*>(kHuntHints), static_cast<const void*>(nullptr),
        kHuntHintCount);
    if (!g_slots.huntFile) g_slots.huntFile = Make(Services().huntFileLoad, "eh0025");
    Run(Services().messagesLoad, "mh0025");
    Run(Services().hintBoxLoad, "bh0025");
}

// The pieces of the hunt look like the stage's treasure in one-player play.
void LoadPieceLook() {
    if (TwoPlayers()) return;
    void* piece = StageSymbol("stg25_piece");
    void* piece2 = StageSymbol("stg25_piece2");
    auto* tex = static_cast<qzTexList*>(StageSymbol("stg25_piece_tex"));
    EmeraldLookTable = {0, {piece, piece, piece}, {piece2, piece2, piece2}, {tex, tex, tex}, 0xC0, 3.0f, 0x180};
    g_slots.lookSet = true;
}

void FreeHunt() {
    Run(Services().hintBoxFree);
    Run(Services().messagesFree);
    if (g_slots.huntFile) Run(Services().huntFileFree, g_slots.huntFile);
    g_slots.huntFile = nullptr;
    Run(Services().huntTablesClear, true);
}

void FreePlacement() {
    Run(Services().setObjectDelete);
    if (g_slots.placement) Run(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
}

} // namespace

ModuleDescriptor Stage25Descriptor = {{'S', 'T', 'G', '2', '5', ' ', ' ', ' '}, kModuleKindPlay, Stage25Load,
                                     Stage25Free, {.exec = StageFogStarterExec}};

void Stage25Prolog() { ModuleDescriptorSet(&Stage25Descriptor); }

void Stage25BgDisplay(Task*) { TrapChamberBgDraw(false); }

// The stage has fog only while the view is under water.
void Stage25FogDisplay(Task*) { TrapChamberFogSwitch(&Stage25Fog); }

void Stage25Load() {
    g_slots.loaded = true;
    Run(Services().fogColourAverage, 0u, 0u, 0u);
    StageTask(0, Stage25BgClip, "BgClip", &Stage25Slots::bgClip, Forget<&Stage25Slots::bgClip>);
    LoadLand();
    LoadTextures();
    LoadPlacement();
    Run(Services().camerasLoad);
    Run(Services().particlesStart);
    LoadLights();
    Run(Services().musicFadeIn, 0);
    Run(Services().musicSetStage, "d_chambr.adx");
    Run(Services().paths, static_cast<const PathRecord* const*>(nullptr));
    LoadTasks();
    LoadKillZones();
    Stage25MotionsRegister();
    LoadHooks();
    LoadFog();
    Run(Services().objectLightsStart);
    LoadHunt();
    if (!g_slots.smoke) g_slots.smoke = Make(Services().smokeStart, 0);
    Run(Services().callbacksSet);
    LoadPieceLook();
    Run(Services().soundBank, "se_ac_dc.mlt", &kSoundTable);
    if (Task* floor = StageTask(1, NullTaskFunc, "ObjectFloorExec", &Stage25Slots::floor, Forget<&Stage25Slots::floor>))
        floor->display = Stage25FloorDisplay;
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once. The room, background,
// fog and floor tasks end with the stage's tasks.
void Stage25Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    if (g_slots.lookSet) EmeraldLookTable = EmeraldLookDefault;
    g_slots.lookSet = false;
    FreeHunt();
    Run(Services().objectLightsFree);
    Run(Services().fogReset);
    FogSuppressed = 0;
    Run(Services().fogOff);
    for (const int slot : kHookRows) Run(Services().hookClear, slot);
    Run(Services().splashTexturesFree);
    Run(Services().particlesFree);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    FreePlacement();
    Run(Services().landManagerDelete);
    LandLitMode = g_savedLitMode;
    Stage25PlayersRelease();
    g_slots.smoke = nullptr;
}
