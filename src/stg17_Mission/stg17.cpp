// Stage 17, the city streets: its module. The load and the release run their
// steps in a fixed order through the stage services; the descriptor's hook
// misses a player who drops below the streets.
#include "src/stg17_Mission/stg17.h"

#include "graphics/texture/qz_texlist.h"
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
qzTexName g_skyNames[3] = {{"mission_nbg", 0, nullptr}, {"shcitynbg2", 0, nullptr}, {"st1_nbg2", 0, nullptr}};
} // namespace

qzTexList Stage17SkyTexList = {g_skyNames, 3};

namespace {

const StageServices& Services() { return *StageServicesCurrent; }

template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

// --- Textures ---

qzTexList g_objtexCommon, g_bgtex;
// The last row takes the land list of the data library at load (bound only).
TexlistPair g_texTable[] = {
    {"objtex_stg17", &Stage17ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
constexpr int kLandTextureRow = 3;
TexlistPair g_skyTable[] = {{"bgtex17", &g_bgtex}, {nullptr, nullptr}};
// The sky's texture-name list, bound from the sky table's archive by name.
qzTexList* const g_skyNameGroup[] = {&Stage17SkyTexList, nullptr};
qzTexList* const* const g_skyModels[] = {g_skyNameGroup, nullptr};

// --- The stage's data ---

const LandMapColour kLandColours[] = {
    {0xFF000000u, 0x00u}, {0xFFFF0000u, 0x22u}, {0xFFFFFF00u, 0x66u}, {0xFF00FFFFu, 0x44u}, {0xFF0000FFu, 0xCCu},
    {0xFFFF00FFu, 0x08u}, {0xFF00FF00u, 0x18u}, {0xFFFF6400u, 0x10u}, {0xFF006400u, 0x30u},
};
const StageLandMap kLandMap = {kLandColours,
                               static_cast<int>(sizeof kLandColours / sizeof kLandColours[0]),
                               {-1500.0f, 0.0f, 1898.1133f},
                               {18.163265f, 0.0f, 18.160378f}};

// The ten kill zones: their models are the stage's data ("ms_killzone0" to
// "ms_killzone9"), looked up at each load; a missing one is left out.
KillZoneEntry g_killZones[kStage17KillZones + 1];

constexpr SeBankEntry E(int bank, int cue) {
    return {static_cast<std::uint8_t>(bank), static_cast<std::int8_t>(cue), 0, 0, 0, 0};
}
// The stage's sounds 0x00 to 0x10 are the cues of the stage bank in order.
constexpr SeBankEntry kSounds[kStage17SoundRows] = {
    E(5, 0), E(5, 1),  E(5, 2),  E(5, 3),  E(5, 4),  E(5, 5),  E(5, 6),  E(5, 7), E(5, 8),
    E(5, 9), E(5, 10), E(5, 11), E(5, 12), E(5, 13), E(5, 14), E(5, 15), E(5, 16),
};
const SeBankTable kSoundTable = {kStage17SoundRows, {0, 0, 0}, kSounds};

// The streets have no paths.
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

void LoadLand() { Run(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0017"))); }
void LoadLandMap() { Run(Services().landMapLoad, "MISSION.BMP", &kLandMap); }

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx17"));
    Stage17ModelGroupsGather();
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), Stage17ModelGroups.data());
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_skyTable), g_skyModels);
}

void LoadPlacement() {
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, &Stage17ObjectList, g_placement);
}

void LoadCameras() { Run(Services().camerasLoad); }
void LoadParticles() { Run(Services().particlesStart); }

void LoadLights() {
    Run(Services().lightDefaults, &kLightFirst, &kLightSecond);
    LightMode2Set(0); // the third light selector byte, as the players' two
    Run(Services().lightFileLoad, "stg17_light.bin");
}

// The volume is reset for every play; the track waits while a mini event is due.
void LoadMusicVolume() { Run(Services().musicFadeIn, 0); }
void LoadMusic() { Run(Services().musicSetStage, TwoPlayers() ? "btl_rh.adx" : "m_street.adx"); }

void LoadPaths() { Run(Services().paths, static_cast<const PathRecord* const*>(kPaths)); }
void LoadBackground() { Stage17BgStart(); }

void LoadKillZones() {
    int n = 0;
    for (int i = 0; i < kStage17KillZones; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "ms_killzone%d", i);
        const std::uint32_t flags = i < kStage17PlainKillZones ? kStage17KillZoneFlags : kStage17KillZoneFlagsMarked;
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) g_killZones[n++] = {flags, zone};
    }
    g_killZones[n] = {0, nullptr};
    Run(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadMotions() {
    g_lentRows = nullptr;
    const void* data = StageSymbol("header_stg17");
    if (!data) return;
    Stage13MotionRowsRead(data, g_motionRows, kStage13MotionRowsMax);
    g_lentRows = g_motionRows;
    Run(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
}

void LoadHooks() {
    Run(Services().hookInstall, static_cast<int>(kHookRingLoss));
    Run(Services().hookInstall, static_cast<int>(kHookItemPanel));
}

void LoadFog() { Run(Services().fogStart, "stg17_fog.bin", &g_fog); }

void LoadMessages() {
    Run(Services().messagesLoad, "mh0017");
    Run(Services().hintBoxLoad, "bh0017");
}

void LoadBrokenSmoke() {
    if (Services().brokenSmokeStart) Services().brokenSmokeStart();
}
void LoadCallbacks() { Run(Services().callbacksSet); }
void LoadSoundBank() { Run(Services().soundBank, "se_ac_ms.mlt", &kSoundTable); }

// --- Release steps ---

void FreeMessagesAndFog() {
    Run(Services().hintBoxFree);
    Run(Services().messagesFree);
    Run(Services().fogReset);
    Run(Services().fogOff);
}

void FreeHooks() {
    // The dirt-effect hook first: other stages' loads install it (this one
    // does not), and it goes only while it still holds the common function.
    Run(Services().hookClear, static_cast<int>(kHookDigDust));
    Run(Services().hookClear, static_cast<int>(kHookRingLoss));
    Run(Services().hookClear, static_cast<int>(kHookItemPanel));
}

void FreeParticles() { Run(Services().particlesFree); }

void FreeTextures() {
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), Stage17ModelGroups.data());
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_skyTable), g_skyModels);
    Stage17ModelGroupsForget();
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

const Stage17Step Stage17LoadOrder[kStage17LoadSteps] = {
    {"land", LoadLand},
    {"land map", LoadLandMap},
    {"textures", LoadTextures},
    {"placement", LoadPlacement},
    {"cameras", LoadCameras},
    {"particles", LoadParticles},
    {"lights", LoadLights},
    {"music volume", LoadMusicVolume},
    {"music", LoadMusic},
    {"paths", LoadPaths},
    {"background", LoadBackground},
    {"kill zones", LoadKillZones},
    {"motions", LoadMotions},
    {"hooks", LoadHooks},
    {"fog", LoadFog},
    {"messages", LoadMessages},
    {"broken smoke", LoadBrokenSmoke},
    {"callbacks", LoadCallbacks},
    {"sound bank", LoadSoundBank},
};

const Stage17Step Stage17FreeOrder[kStage17FreeSteps] = {
    {"messages and fog", FreeMessagesAndFog}, {"hooks", FreeHooks},     {"particles", FreeParticles},
    {"textures", FreeTextures},               {"placement", FreePlacement}, {"land", FreeLand},
    {"players", FreePlayers},                 {"motions", FreeMotions},
};

ModuleDescriptor Stage17Descriptor = {{'S', 'T', 'G', '1', '7', ' ', ' ', ' '}, kModuleKindPlay, Stage17Load,
                                     Stage17Free, {.exec = Stage17FallCheck}};

void Stage17Prolog() { ModuleDescriptorSet(&Stage17Descriptor); }

void Stage17Load() {
    g_loaded = true;
    for (const Stage17Step& step : Stage17LoadOrder) step.run();
}

// The descriptor stays current after its unload until another prolog
// replaces it, so a second release can come before any load: what the load
// made is released once.
void Stage17Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage17Step& step : Stage17FreeOrder) step.run();
}

const StageMotionRow* Stage17MotionRows() { return g_lentRows; }

void Stage17FallCheck(Task*) {
    if (!KillZoneTask || KillZoneTask->firstChild) return; // a miss is in progress
    for (int n = 0; n < 2; ++n) {
        if (!PlayerTasks[n] || !PlayerEntities[n] || !PlayerWorks[n]) continue;
        if (PlayerWorks[n]->powerUpFlags & kPowerMissed) continue;
        if (PlayerEntities[n]->pos.y < kStage17FallLine) Run(Services().missedByZone, n);
    }
}
