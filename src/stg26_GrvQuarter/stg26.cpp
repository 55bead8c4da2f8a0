// Stage 26, the villain's quarters: its module. The load and the release run
// their steps in a fixed order through the stage services; the first play
// frame starts the robot warning and the robots in one-player play.
#include "src/stg26_GrvQuarter/stg26.h"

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
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

FogRecord Stage26Fog;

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

qzTexList g_objtex, g_objtexCommon, g_fireBlue, g_fireGreen, g_fireRed, g_water, g_cont, g_bgtex;
// The nameless rows take the land list of the data library at load.
TexlistPair g_texTable[] = {
    {"objtex_stg26", &g_objtex},         {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"stg26_fire_blue", &g_fireBlue},    {"stg26_fire_green", &g_fireGreen},   {"stg26_fire_red", &g_fireRed},
    {"stg26_water", &g_water},           {"grvconttex", &g_cont},              {nullptr, nullptr},
    {nullptr, nullptr},
};
constexpr int kLandTextureRow = 8;
TexlistPair g_bgTable[] = {{"bgtex26", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
constexpr int kBgLandTextureRow = 1;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// --- The stage's data ---

const LightSlot kLight = {{0.2f, -1.0f, 0.3f}, 0.75f, 0.3f, {1.0f, 1.0f, 1.0f}};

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

constexpr std::int16_t kMotionIds[kStage26MotionRows] = {86, 216, 117, 118, 119, 120, 121,
                                                         122, 182, 183, 184, 185, 186, 187};
constexpr std::int16_t kMotionNodes = 62;

struct Stage26Slots {
    void* placement;
    void* huntFile;
    Task* bgClip;
    Task* fogExec;
    Task* background;
    Task* smoke;
    Task* lightManager;
    Task* coverManager;
    bool lookSet;
    bool loaded;
};
Stage26Slots g_slots;

bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

template <Task* Stage26Slots::*Slot>
void Forget(Task* task) {
    StageKeptTaskForget(&(g_slots.*Slot), task);
}

Task* StageTask(int level, TaskFunc exec, const char* name, Task* Stage26Slots::*slot, TaskFunc destructor) {
    return StageKeptTask(&(g_slots.*slot), level, exec, name, destructor);
}

// The mode the land found, given back at the free: the lit install leaves
// it on.
int g_savedLitMode;

void LoadLand() {
    g_savedLitMode = LandLitMode;
    const void* table = StageSymbol("objLandTable0026");
    if (!table) Magic::Base::Log(Magic::Base::kLogError, "stg26", "the land table \"objLandTable0026\" is missing");
    Run(Services().landInstallLit, table);
}

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx26"));
    g_bgTable[kBgLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx26"));
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, &Stage26ObjectList, g_slots.placement);
}

void LoadLights() {
    Run(Services().lightDefaults, &kLight, &kLight);
    Run(Services().lightFileLoad, "stg26_light.bin");
    StageLightKeepLoaded();
}

void LoadTasks() {
    if (Task* fog = StageTask(0, NullTaskFunc, "FogExec", &Stage26Slots::fogExec, Forget<&Stage26Slots::fogExec>))
        fog->display = Stage26FogDisplay;
    if (Task* bg = StageTask(1, Stage26BgExec, "BgExec", &Stage26Slots::background,
                             Forget<&Stage26Slots::background>)) {
        bg->display = Stage26BgDisplay;
        bg->displaySorted = Stage26WaterDisplay;
        Run(Services().footstepsStart, bg);
    }
    for (int i = 0; i < 4; ++i) {
        Stage26Bob[i] = 0.0f;
        Stage26BobFalling[i] = 0;
    }
}

void LoadKillZones() {
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("stg26_killzone")))
        g_killZones[n++] = {kKillZoneCharacters, zone};
    g_killZones[n] = {0, nullptr};
    Run(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadHooks() {
    for (const int slot : kHookRows) Run(Services().hookInstall, slot);
    Run(Services().splashTexturesLoad);
    // The flag opens the standing-motion hook to the player layer: without it
    // character 5 would never take the stand in the dark.
    StageWaterFlag = 1;
    StageHookInstall(WaterStandHook, Stage26StandingMotionHook);
}

void LoadFog() {
    Run(Services().fogLoad, "stg26_fog.bin", &Stage26Fog);
    FogSuppressed = 0;
    Run(Services().fogOff);
}

void LoadHunt() {
    Run(Services().huntTablesSet, static_cast<const void*>(kHuntHints), static_cast<const void*>(nullptr),
        kHuntHintCount);
    if (!g_slots.huntFile) g_slots.huntFile = Make(Services().huntFileLoad, "eh0026");
    Run(Services().messagesLoad, "mh0026");
    Run(Services().hintBoxLoad, "bh0026");
}

// The pieces of the hunt look like the stage's treasure in one-player play.
void LoadPieceLook() {
    if (TwoPlayers()) return;
    void* piece = StageSymbol("stg26_piece");
    void* piece2 = StageSymbol("stg26_piece2");
    auto* tex = static_cast<qzTexList*>(StageSymbol("stg26_piece_tex"));
    EmeraldLookTable = {0, {piece, piece, piece}, {piece2, piece2, piece2}, {tex, tex, tex}, 0xC0, 3.0f, 0x180};
    g_slots.lookSet = true;
}

void LoadManagers() {
    if (Task* t = StageTask(1, HideLightManagerStart, "ObjectHideLightManager", &Stage26Slots::lightManager,
                            Forget<&Stage26Slots::lightManager>))
        (void)t;
    if (Task* t = StageTask(1, HideColiManagerStart, "ObjectHideColiManager", &Stage26Slots::coverManager,
                            Forget<&Stage26Slots::coverManager>))
        (void)t;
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

Task* Stage26DebrisTask = nullptr;
StageMotionRow Stage26Motions[kStage26MotionRows + 1];

ModuleDescriptor Stage26Descriptor = {{'S', 'T', 'G', '2', '6', ' ', ' ', ' '}, kModuleKindPlay, Stage26Load,
                                     Stage26Free, {.exec = Stage26FrameHook}};

void Stage26Prolog() { ModuleDescriptorSet(&Stage26Descriptor); }

void Stage26FrameHook(Task* task) {
    if (!TwoPlayers()) {
        FogRaderStart();
        Stage26RobotsStart();
    }
    task->exec = NullTaskFunc;
}

int Stage26StandingMotionHook(EntityData*, PlayerWork*) { return HideDarkLatch[0]; }

// The stage's motions come from the data library by id; a missing one is not
// lent, and a slot that holds a motion keeps it.
void Stage26MotionsRegister() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg26_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage26Motions[n++] = {id, kMotionNodes, motion};
    }
    Stage26Motions[n] = {-1, 0, nullptr};
    Run(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage26Motions));
}

void Stage26PlayersRelease() {
    Run(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage26Motions));
    Stage26Motions[0] = {-1, 0, nullptr};
}

void Stage26Load() {
    g_slots.loaded = true;
    Run(Services().fogColourAverage, 0u, 0u, 0u);
    StageTask(0, Stage26BgClip, "BgClip", &Stage26Slots::bgClip, Forget<&Stage26Slots::bgClip>);
    LoadLand();
    LoadTextures();
    LoadPlacement();
    Run(Services().camerasLoad);
    Run(Services().particlesStart);
    LoadLights();
    Run(Services().musicFadeIn, 0);
    Run(Services().musicSetStage, "g_quart.adx");
    Run(Services().paths, static_cast<const PathRecord* const*>(nullptr));
    LoadTasks();
    LoadKillZones();
    Stage26MotionsRegister();
    LoadHooks();
    LoadFog();
    if (!Stage26DebrisTask) Stage26DebrisTask = MizugomiCreate26();
    Run(Services().objectLightsStart);
    LoadHunt();
    if (!g_slots.smoke) g_slots.smoke = Make(Services().smokeStart, 0);
    Run(Services().callbacksSet);
    LoadPieceLook();
    Run(Services().soundBank, "se_ac_gq.mlt", &kSoundTable);
    LoadManagers();
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once. The robots, the eyes,
// the warning and the hide managers end with the stage's tasks.
void Stage26Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    if (g_slots.lookSet) EmeraldLookTable = EmeraldLookDefault;
    g_slots.lookSet = false;
    FreeHunt();
    Run(Services().objectLightsFree);
    if (Stage26DebrisTask) Run(Services().taskDelete, Stage26DebrisTask);
    Stage26DebrisTask = nullptr;
    Run(Services().fogReset);
    FogSuppressed = 0;
    Run(Services().fogOff);
    StageWaterFlag = 0;
    StageHookClear(WaterStandHook, Stage26StandingMotionHook);
    for (const int slot : kHookRows) Run(Services().hookClear, slot);
    Run(Services().splashTexturesFree);
    Run(Services().particlesFree);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    FreePlacement();
    Run(Services().landManagerDelete);
    LandLitMode = g_savedLitMode;
    Stage26PlayersRelease();
    g_slots.smoke = nullptr;
}
