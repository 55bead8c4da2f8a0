// Stage 13, the city chase: its module. The load and the release run their
// steps in a fixed order through the stage services; the per-frame hook
// queues the start voice and misses a player who falls below the city; the
// two-player music starter begins the chase music on the tenth play frame.
#include "src/stg13_citychase/stg13.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/city/ce_courses.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


constexpr const char* kSource = "stg13";
constexpr std::uint8_t kActionEventHold = 54;

// --- Textures ---

qzTexList g_objtexCommon, g_bgtex;
// The last row takes the land list of the data library at load (bound only).
TexlistPair g_texTable[] = {
    {"objtex_stg13", &Stage13ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
constexpr int kLandTextureRow = 3;
TexlistPair g_skyTable[] = {{"bgtex13", &g_bgtex}, {nullptr, nullptr}};
// The models' name lists bound to the stage's archives (the common effects',
// the scenery pieces') and the sky's bound to the sky archive.
qzTexList* const g_pieceLists[] = {&Stage13PieceTexList, nullptr};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, g_pieceLists, nullptr};
qzTexList* const g_skyLists[] = {&Stage13SkyTexList, nullptr};
qzTexList* const* const g_skyModels[] = {g_skyLists, nullptr};

// --- The stage's data ---

const LandMapColour kLandColours[] = {
    {0xFF000000u, 0xFFFFFFFFu}, {0xFFFFFF00u, 0x020C0C06u}, {0xFFFF0000u, 0x06080104u},
    {0xFFFF00FFu, 0x0081030Cu}, {0xFF00FFFFu, 0x00408008u}, {0xFFFF7D00u, 0x0060C018u},
    {0xFF0000FFu, 0x30204010u}, {0xFF007D00u, 0x10006030u}, {0xFF7D007Du, 0x18002020u},
    {0xFF7D0000u, 0x08003060u}, {0xFF007D7Du, 0x043018C0u}, {0xFF00FF00u, 0x00C188C0u},
    {0xFF00007Du, 0x0C100080u}, {0xFF7D7D00u, 0x01830200u}, {0xFFFFFFFFu, 0x01020600u},
    {0xFFFF007Du, 0x03060400u}, {0xFF7D7D7Du, 0x00181180u},
};
const StageLandMap kLandMap = {kLandColours,
                               static_cast<int>(sizeof kLandColours / sizeof kLandColours[0]),
                               {-2625.0f, 0.0f, 17298.434f},
                               {34.328358f, 0.0f, 34.412956f}};

// The three kill zones: their models are the stage's data ("ce_killzone0"
// to "ce_killzone2"), looked up at each load; a missing one is left out and
// the fall line below the city still misses a player.
constexpr int kKillZoneCount = 3;
KillZoneEntry g_killZones[kKillZoneCount + 1];

constexpr SeBankEntry E(int bank, int cue, int priority = 0, int flags = 0) {
    return {static_cast<std::uint8_t>(bank), static_cast<std::int8_t>(cue), static_cast<std::int8_t>(priority),
            static_cast<std::uint8_t>(flags), 0, 0};
}
constexpr SeBankEntry kSounds[kStage13SoundRows] = {
    E(5, 0),  E(5, 1),  E(5, 2),    E(5, 3),    E(5, 4),       E(5, 5),      E(5, 6), E(5, 7), E(5, 8),
    E(5, 9),  E(5, 10, 2), E(5, 11), E(5, 12),  E(5, 13),      E(6, 0),      E(6, 1, 2, 2), E(6, 2),
    E(6, 4, 0, 2),
};
const SeBankTable kSoundTable = {kStage13SoundRows, {0, 0, 0}, kSounds};

FogRecord g_fog;
LandTable g_land;       // the stage's copy of the data library's header
void* g_placement;      // the joined placement files
bool g_loaded;          // set by the load, cleared by the release
StageMotionRow g_motionRows[kStage13MotionRowsMax + 1];
const StageMotionRow* g_lentRows; // what the load lent, for the release

const LightSlot kLightFirst = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightSecond = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

// --- Load steps ---

void LoadBgmStart() {
    if (DemoMode || !TwoPlayers()) return;
    TaskCreateWithWork(kTaskEntity, 0, Stage13BgmStartExec, "BgmStart");
}

void LoadLand() {
    const auto* table = static_cast<const LandTable*>(StageSymbol("objLandTable0013"));
    if (!table) {
        Magic::Base::Log(Magic::Base::kLogError, kSource, "the land table \"objLandTable0013\" is missing: no land");
        Stage13LandInstalled = nullptr;
        StageServiceRun(Services().landInstall, static_cast<const void*>(nullptr));
        return;
    }
    g_land = *table;
    g_land.drawDistance = kStage13LandDrawDistance;
    Stage13LandInstalled = &g_land;
    StageServiceRun(Services().landInstall, static_cast<const void*>(&g_land));
}

void LoadLandMap() { StageServiceRun(Services().landMapLoad, "CITY_CHASE.BMP", &kLandMap); }

void LoadTextures() {
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx13"));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_skyTable),
        static_cast<qzTexList* const* const*>(g_skyModels));
}

void LoadPlacement() {
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage13ObjectList, g_placement);
}

void LoadCameras() { StageServiceRun(Services().camerasLoad); }
void LoadParticles() { StageServiceRun(Services().particlesStart); }

void LoadLights() {
    StageServiceRun(Services().lightDefaults, &kLightFirst, &kLightSecond);
    LightMode2Set(0); // the objects' light selector, with the players' two
    StageServiceRun(Services().lightFileLoad, "stg13_light.bin");
}

void LoadMusic() {
    const char* track;
    if (DemoMode) track = "t9_vexon.adx";
    else if (!TwoPlayers()) track = "c_escap1.adx";
    else return; // "BgmStart" starts it during play
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, track);
}

void LoadPaths() { StageServiceRun(Services().paths, CeCarCourseList); }
void LoadBackground() { Stage13BgStart(); }
void LoadKillZones() {
    static const char* const kNames[kKillZoneCount] = {"ce_killzone0", "ce_killzone1", "ce_killzone2"};
    int n = 0;
    for (const char* name : kNames)
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) g_killZones[n++] = {kKillZoneCharacters, zone};
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}
void LoadMotions() { LoadStage13Header(); }

void LoadHooks() {
    StageServiceRun(Services().hookInstall, static_cast<int>(kHookRingLoss));
    StageServiceRun(Services().hookInstall, static_cast<int>(kHookItemPanel));
}

void LoadFog() { StageServiceRun(Services().fogStart, "stg13_fog.bin", &g_fog); }
void LoadObjectLights() { StageServiceRun(Services().objectLightsStart); }
void LoadMessages() { StageServiceRun(Services().messagesLoad, "mh0013"); }
void LoadCallbacks() { StageServiceRun(Services().callbacksSet); }
void LoadSoundBank() { StageServiceRun(Services().soundBank, "se_ac_ce.mlt", &kSoundTable); }

// --- Release steps ---

void FreeMessages() { StageServiceRun(Services().messagesFree); }
void FreeObjectLights() { StageServiceRun(Services().objectLightsFree); }

void FreeFog() {
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
}

void FreeHooks() {
    StageServiceRun(Services().hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(Services().hookClear, static_cast<int>(kHookItemPanel));
}

void FreeParticles() { StageServiceRun(Services().particlesFree); }

void FreeTextures() {
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_skyTable),
        static_cast<qzTexList* const* const*>(g_skyModels));
}

void FreePlacement() {
    StageServiceRun(Services().setObjectDelete);
    if (g_placement) StageServiceRun(Services().placementFree, g_placement);
    g_placement = nullptr;
}

// The land manager, and the value map that the load made with it.
void FreeLand() {
    StageServiceRun(Services().landManagerDelete);
    StageServiceRun(Services().landMapFree);
}

// Players back to standing (those held by an event keep their action).
void FreePlayers() { StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr)); }

void FreeMotions() {
    if (g_lentRows) StageServiceRun(Services().motionsRemove, g_lentRows);
    g_lentRows = nullptr;
}

} // namespace

const void* Stage13LandInstalled;
int Stage13BgmCounter;

const Stage13Step Stage13LoadOrder[kStage13LoadSteps] = {
    {"music starter", LoadBgmStart}, {"land", LoadLand},
    {"land map", LoadLandMap},        {"textures", LoadTextures},
    {"placement", LoadPlacement},     {"cameras", LoadCameras},
    {"particles", LoadParticles},     {"lights", LoadLights},
    {"music", LoadMusic},             {"paths", LoadPaths},
    {"background", LoadBackground},   {"kill zones", LoadKillZones},
    {"motions", LoadMotions},         {"hooks", LoadHooks},
    {"fog", LoadFog},                 {"object lights", LoadObjectLights},
    {"messages", LoadMessages},       {"callbacks", LoadCallbacks},
    {"sound bank", LoadSoundBank},
};

const Stage13Step Stage13FreeOrder[kStage13FreeSteps] = {
    {"messages", FreeMessages},   {"object lights", FreeObjectLights}, {"fog", FreeFog},
    {"hooks", FreeHooks},         {"particles", FreeParticles},        {"textures", FreeTextures},
    {"placement", FreePlacement}, {"land", FreeLand},                  {"players", FreePlayers},
    {"motions", FreeMotions},
};

ModuleDescriptor Stage13Descriptor = {{'S', 'T', 'G', '1', '3', ' ', ' ', ' '}, kModuleKindPlay, Stage13Load,
                                     Stage13Free, {.exec = Stage13FrameHook}};

void Stage13Prolog() { ModuleDescriptorSet(&Stage13Descriptor); }

void Stage13Load() {
    g_loaded = true;
    for (const Stage13Step& step : Stage13LoadOrder) step.run();
}

// The descriptor stays current after its unload until another prolog
// replaces it, so a second release can come before any load: what the load
// made is released once.
void Stage13Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage13Step& step : Stage13FreeOrder) step.run();
}

// --- Per-frame hook ---

void Stage13FrameHook(Task*) {
    if (!TwoPlayerMode && StageTime.minutes == 0 && StageTime.seconds == 0 && StageTime.frames == 10 &&
        MissionNumber == 0 && !DemoMode)
        StageServiceRun(Services().voicePlay, kStage13StartVoice);
    if (!KillZoneTask || KillZoneTask->firstChild) return; // a miss is in progress
    for (int n = 0; n < 2; ++n) {
        if (!PlayerTasks[n] || !PlayerEntities[n] || !PlayerWorks[n]) continue;
        if (PlayerWorks[n]->powerUpFlags & kPowerMissed) continue;
        if (PlayerEntities[n]->pos.y < kStage13FallHeight) StageServiceRun(Services().missedByZone, n);
    }
}

// --- Two-player music starter ---

void Stage13BgmStartExec(Task*) {
    if (StageState == kStagePrePlay) {
        if (AdxWork && MusicEnabled) MusicStop(0);
        Stage13BgmCounter = 0;
        return;
    }
    if (StageState != kStagePlay) return;
    const bool bothHeld = PlayerEntities[0] && PlayerEntities[1] && PlayerEntities[0]->action == kActionEventHold &&
                          PlayerEntities[1]->action == kActionEventHold;
    if (bothHeld) {
        StageServiceRun(Services().musicStop);
        Stage13BgmCounter = 0;
        return;
    }
    const int n = Stage13BgmCounter++;
    if (n <= 7) {
        StageServiceRun(Services().musicStop);
    } else if (n == 9) {
        StageServiceRun(Services().musicFadeIn, 0);
        StageServiceRun(Services().musicSetStage, "c_escap1.adx");
    }
}

// --- Stage motion rows ---

void LoadStage13Header() {
    const void* data = StageSymbol("header_stg13");
    if (!data) {
        g_lentRows = nullptr;
        return;
    }
    Stage13MotionRowsRead(data, g_motionRows, kStage13MotionRowsMax);
    g_lentRows = g_motionRows;
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(g_motionRows));
}
