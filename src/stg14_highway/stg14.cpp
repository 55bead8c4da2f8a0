// Stage 14, the highway: its module. The load and the release run their
// steps in a fixed order through the stage services; in two-player play the
// music waits for the start pose ("BgmStart").
#include "src/stg14_highway/stg14.h"

#include "graphics/texture/qz_texlist.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_kit/city/city_motion_rows.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cstdio>

namespace {

const StageServices& Services() { return *StageServicesCurrent; }

template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

constexpr std::uint8_t kActionEventHold = 54;

// --- Textures ---

qzTexList g_objtexCommon, g_bgtex;
// The last row takes the land list of the data library at load (bound only).
TexlistPair g_texTable[] = {
    {"objtex_stg14", &Stage14ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
constexpr int kLandTextureRow = 3;
TexlistPair g_skyTable[] = {{"bgtex14", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// --- The stage's data ---

const LandMapColour kLandColours[] = {
    {0xFF000000u, 0xFFFFFFFFu}, {0xFFFF0000u, 0x222u}, {0xFFFFFF00u, 0x666u},
    {0xFF00FFFFu, 0x44u},       {0xFF0000FFu, 0xCCu},  {0xFFFF00FFu, 0x88u},
    {0xFF00FF00u, 0x198u},      {0xFFFF6400u, 0x110u}, {0xFF006400u, 0x330u},
};
const StageLandMap kLandMap = {kLandColours,
                               static_cast<int>(sizeof kLandColours / sizeof kLandColours[0]),
                               {-10500.0f, 0.0f, 4578.9473f},
                               {46.025105f, 0.0f, 46.052631f}};

// The sixteen kill zones: their models are the stage's data ("rh_killzone0"
// to "rh_killzone15"), looked up at each load; a missing one is left out.
KillZoneEntry g_killZones[kStage14KillZones + 1];

constexpr SeBankEntry E(int bank, int cue) {
    return {static_cast<std::uint8_t>(bank), static_cast<std::int8_t>(cue), 0, 0, 0, 0};
}
constexpr SeBankEntry kSounds[kStage14SoundRows] = {
    E(5, 0), E(5, 1), E(5, 2), E(5, 3), E(5, 4), E(6, 0), E(6, 1), E(6, 2), E(6, 3),
};
const SeBankTable kSoundTable = {kStage14SoundRows, {0, 0, 0}, kSounds};

// The sixteen paths of the highway are the stage's data; none is built in.
const PathRecord* const kPaths[] = {nullptr};

FogRecord g_fog;
void* g_placement; // the joined placement files
bool g_loaded;     // set by the load, cleared by the release
StageMotionRow g_motionRows[kStage13MotionRowsMax + 1];
const StageMotionRow* g_lentRows; // what the load lent, for the release

const LightSlot kLightFirst = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightSecond = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

// --- Load steps ---

void LoadLand() { Run(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0014"))); }
void LoadLandMap() { Run(Services().landMapLoad, "HIGHWAY.BMP", &kLandMap); }

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx14"));
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_skyTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, &Stage14ObjectList, g_placement);
}

void LoadCameras() { Run(Services().camerasLoad); }
void LoadParticles() { Run(Services().particlesStart); }

void LoadLights() {
    Run(Services().lightDefaults, &kLightFirst, &kLightSecond);
    Run(Services().lightFileLoad, "stg14_light.bin");
}

// The volume is reset for every play. Demo playback: the demo track (kept
// for later while a mini event is due); two-player play: the starter begins
// it during play; else the stage's track.
void LoadMusic() {
    Run(Services().musicFadeIn, 0);
    if (DemoMode) {
        Run(Services().musicSetStage, "t9_umbri.adx");
    } else if (TwoPlayers()) {
        TaskCreateWithWork(kTaskEntity, 0, Stage14BgmStartExec, "BgmStart");
    } else {
        Run(Services().musicSetStage, "r_hwy.adx");
    }
}

void LoadPaths() { Run(Services().paths, static_cast<const PathRecord* const*>(kPaths)); }
void LoadBackground() { Stage14BgStart(); }

void LoadKillZones() {
    int n = 0;
    for (int i = 0; i < kStage14KillZones; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "rh_killzone%d", i);
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) g_killZones[n++] = {kStage14KillZoneFlags, zone};
    }
    g_killZones[n] = {0, nullptr};
    Run(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadMotions() {
    g_lentRows = nullptr;
    const void* data = StageSymbol("header_stg14");
    if (!data) return;
    Stage13MotionRowsRead(data, g_motionRows, kStage13MotionRowsMax);
    g_lentRows = g_motionRows;
    Run(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
}

void LoadHooks() {
    Run(Services().hookInstall, static_cast<int>(kHookRingLoss));
    Run(Services().hookInstall, static_cast<int>(kHookItemPanel));
}

void LoadFog() { Run(Services().fogStart, "stg14_fog.bin", &g_fog); }
void LoadMessages() { Run(Services().messagesLoad, "mh0014"); }
void LoadCallbacks() { Run(Services().callbacksSet); }
void LoadSoundBank() { Run(Services().soundBank, "se_ac_rh.mlt", &kSoundTable); }

// --- Release steps ---

void FreeMessagesAndFog() {
    Run(Services().messagesFree);
    Run(Services().fogReset);
    Run(Services().fogOff);
}

void FreeHooks() {
    Run(Services().hookClear, static_cast<int>(kHookRingLoss));
    Run(Services().hookClear, static_cast<int>(kHookItemPanel));
}

void FreeParticles() { Run(Services().particlesFree); }

void FreeTextures() {
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_skyTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void FreePlacement() {
    Run(Services().setObjectDelete);
    if (g_placement) Run(Services().placementFree, g_placement);
    g_placement = nullptr;
}

void FreeLand() {
    Run(Services().landManagerDelete);
    Run(Services().landMapFree);
}

// Players back to standing (those held by an event keep their action).
void FreePlayers() { Run(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr)); }

void FreeMotions() {
    if (g_lentRows) Run(Services().motionsRemove, g_lentRows);
    g_lentRows = nullptr;
}

} // namespace

const Stage14Step Stage14LoadOrder[kStage14LoadSteps] = {
    {"land", LoadLand},           {"land map", LoadLandMap},     {"textures", LoadTextures},
    {"placement", LoadPlacement}, {"cameras", LoadCameras},      {"particles", LoadParticles},
    {"lights", LoadLights},       {"music", LoadMusic},          {"paths", LoadPaths},
    {"background", LoadBackground}, {"kill zones", LoadKillZones}, {"motions", LoadMotions},
    {"hooks", LoadHooks},         {"fog", LoadFog},              {"messages", LoadMessages},
    {"callbacks", LoadCallbacks}, {"sound bank", LoadSoundBank},
};

const Stage14Step Stage14FreeOrder[kStage14FreeSteps] = {
    {"messages and fog", FreeMessagesAndFog}, {"hooks", FreeHooks},
    {"particles", FreeParticles},             {"textures", FreeTextures},          {"placement", FreePlacement},
    {"land", FreeLand},                       {"players", FreePlayers},            {"motions", FreeMotions},
};

ModuleDescriptor Stage14Descriptor = {{'S', 'T', 'G', '1', '4', ' ', ' ', ' '}, kModuleKindPlay, Stage14Load,
                                     Stage14Free, {.exec = NullTaskFunc}};

void Stage14Prolog() { ModuleDescriptorSet(&Stage14Descriptor); }

void Stage14Load() {
    g_loaded = true;
    for (const Stage14Step& step : Stage14LoadOrder) step.run();
}

// The descriptor stays current after its unload until another prolog
// replaces it, so a second release can come before any load: what the load
// made is released once.
void Stage14Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage14Step& step : Stage14FreeOrder) step.run();
}

const StageMotionRow* Stage14MotionRows() { return g_lentRows; }

// --- Two-player music starter ---

void Stage14BgmStartExec(Task*) {
    if (StageState == kStagePrePlay) {
        if (AdxWork && MusicEnabled) MusicStop(0);
        return;
    }
    if (StageState != kStagePlay) return;
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionEventHold) return;
    if (StartPoseState == 1 && StartPoseCounter == kStage14BgmPoseFrame) {
        Run(Services().musicFadeIn, 0);
        Run(Services().musicSetStage, "btl_rh.adx");
    } else if (StartPoseState < 1 || (StartPoseState == 1 && StartPoseCounter < kStage14BgmPoseFrame)) {
        Run(Services().musicStop);
    }
}
