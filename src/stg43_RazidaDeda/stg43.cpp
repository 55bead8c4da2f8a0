// Stage 43, the villain's walker in space: its module record, load and free.
#include "src/stg43_RazidaDeda/stg43.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/object/comobj.h"
#include "src/object/stage_object_services.h"
#include "src/player/kill_zone_table.h"
#include "src/player/pl_command.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/stage_kit/space/cw_motion_row.h"
#include "src/stage_kit/space/cw_object_list.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include "src/enemy/Laser/e_laser.h"

namespace {

// --- Textures, land map and the stage's data ---

qzTexList g_objtex, g_objtexCommon, g_bgtex;
// The unnamed rows of both tables take the land list from the data library.
TexlistPair g_bgTable[] = {{"bgtex43", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
// The order matters: Stage43Load fills rows 3 and 4 by index, so a row put in ahead of them means
// changing the index constants too. The last null pair is never filled.
TexlistPair g_texTable[] = {
    {"objtex_stg43", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"landtx43_uv", nullptr},    {nullptr, nullptr},                   {nullptr, nullptr},
};
constexpr int kUvRow = 3;
constexpr int kLandRow = 4;
constexpr int kBgLandRow = 1;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};
qzTexList* const* const g_bgModels[] = {nullptr};

// Pairs of a 32-bit colour and a value for the land map image. Adding or removing a pair means
// changing the count in kLandMap as well.
const LandMapColour kLandMapColours[] = {
    {0xFF000000u, 0xFFFFFFFFu}, {0xFFFFFF00u, 386u},  {0xFFFF0000u, 262u},  {0xFFFF00FFu, 772u},
    {0xFF00FFFFu, 524u},        {0xFFFF7D00u, 1544u}, {0xFF0000FFu, 1048u}, {0xFF007D00u, 3088u},
    {0xFF7D007Du, 4192u},       {0xFF7D0000u, 12352u}, {0xFF007D7Du, 128u}, {0xFF00FF00u, 6176u},
    {0xFF00007Du, 2096u},       {0xFFFFFFFFu, 192u},
};
// The 14 is the number of pairs in kLandMapColours, written by hand.
const StageLandMap kLandMap = {kLandMapColours, 14, {-550.0f, 0.0f, 31549.4f}, {65.8915f, 0.0f, 66.6004f}};

// Static storage, because StageKillZones hands out a pointer to these rows that has to outlast the
// load call.
KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows
const PathRecord* const kNoPaths[] = {nullptr};
FogRecord g_fog;
// The placement buffer that Stage43Load obtained, kept so that Stage43Free can give back the same
// one; null while there is none.
void* g_placement = nullptr;
// Pairs load with free: Stage43Free does nothing unless a load came first, and a second free in a
// row does nothing either.
bool g_loaded = false;

const StageServices& Services() { return *StageServicesCurrent; }


const KillZoneEntry* StageKillZones() {
    // The symbol's rows are converted into g_killZones on each call, with kKillZoneTableRoom as
    // the limit on how many fit.
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol("stg43_killzones")), g_killZones, kKillZoneTableRoom);
    return g_killZones;
}

// The stage's two default lights share the vector (0.3, 0.1, 1.0) and the final triple of ones, so
// only the diffuse and ambient strengths are passed in.
LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

} // namespace

// The name field is eight characters padded with spaces, "STG43" plus three, with no terminating
// zero. Stage43Prolog makes this record the current one, and through it the load, free and exec
// functions are reached.
ModuleDescriptor Stage43Descriptor = {{'S', 'T', 'G', '4', '3', ' ', ' ', ' '}, kModuleKindPlay, Stage43Load,
                                     Stage43Free, {.exec = Stage43ObjSetManStart}};


void Stage43Prolog() { ModuleDescriptorSet(&Stage43Descriptor); }

// Sets the stage up through the service table in a fixed order: land and land map, textures,
// placement, cameras and lights, then music, background task, kill zones, motions, hooks,
// messages, fog and sound. Later steps use pointers that earlier ones stored, so check for such
// links before moving a step.
void Stage43Load() {
    const StageServices& s = Services();
    // Raised before any work, so that Stage43Free also cleans up after a load in which some steps
    // were skipped.
    g_loaded = true;
    // Without the land table only the install is skipped; the rest of the load goes on.
    if (void* land = StageSymbol("objLandTable0043"))
        StageServiceRun(s.landInstall, static_cast<const void*>(land));
    StageServiceRun(s.landMapLoad, "RAZIDADEDA.BMP", &kLandMap);
    auto* landList = static_cast<qzTexList*>(StageSymbol("texlist_landtx43"));
    // The list pointers are known only once the stage data is there, so they are written into the
    // tables here, before the two texturesLoad calls read them. The same land list goes into both
    // tables.
    g_bgTable[kBgLandRow].list = landList;
    g_texTable[kUvRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx43_uv"));
    g_texTable[kLandRow].list = landList;
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    // Lends this file's object texture list to the shared space objects; Stage43Free sets the
    // pointer back to null.
    Stage43ObjectTextures = &g_objtex;
    // The buffer must exist before placementSet, which ties it to the object list that its entries
    // are used with.
    g_placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage43ObjectList, g_placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    // The first light is the stronger: diffuse 1.0 against 0.5, with nearly equal ambient (0.45
    // and 0.43). These defaults go in before the light file is loaded.
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    StageServiceRun(s.lightFileLoad, "stg43_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "c_wall.adx");
    StageServiceRun(s.paths, static_cast<const PathRecord* const*>(kNoPaths));
    Stage43BgStart();
    StageServiceRun(s.killZones, StageKillZones());
    Stage43RegisterMotions();
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookFlash));
    // The flag is set even when fog is suppressed; only the immediate apply is held back.
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(s.messagesLoad, "mh0043");
    StageServiceRun(s.hintBoxLoad, "bh0043");
    StageServiceRun(s.callbacksSet);
    StageServiceRun(s.fogStart, "stg43_fogA.bin", &g_fog);
    // The carts, drills, gate, lasers and vulcan play stage sounds 0 to 0x12:
    // the bank goes in with the stage sound table, or they would play nothing.
    StageServiceRun(s.soundBank, "se_ac_cw.mlt", &StageCommonSoundTable);
    // Starts the smoke only when slot 0 is empty, so tasks that already run are not started a
    // second time.
    if (!BrokenDownSmokeTasks[0]) StageServiceRun(s.brokenSmokeStart);
    // The laser beams' pictures, kept by their owner task with the stage's tasks.
    EnemyLaserTexLoad();
    // The stage's debris: damped, its own fall, 90 to 120 frames of life.
    EfCrash3DDamping = 0.99f;
    // These debris settings are globals that Stage43Free leaves as they are. A stage that wants
    // other values has to write its own at load, as stage 44 does.
    EfCrash3DGravity = 0.03f;
    EfCrash3DFramesBase = 90;
    EfCrash3DFramesRange = 30.0f;
}

// Undoes the load through the same service table. Fog, messages and hooks go first, then textures
// and placed objects, then the placement buffer and the land.
void Stage43Free() {
    if (!g_loaded) return;
    g_loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    StageServiceRun(s.hintBoxFree);
    StageServiceRun(s.messagesFree);
    // The three hooks cleared here are those Stage43Load installs; a hook added there needs its
    // clear here.
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.hookClear, static_cast<int>(kHookFlash));
    StageServiceRun(s.particlesFree);
    // The tables must be the ones given to texturesLoad, with the list pointers that Stage43Load
    // wrote into them. They are freed in the reverse of the load order.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), g_bgModels);
    StageServiceRun(s.setObjectDelete);
    // The set objects are deleted before the placement buffer is freed. Clearing the pointer
    // afterwards keeps a stale buffer from being freed again.
    if (g_placement) StageServiceRun(s.placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(s.landMapFree);
    StageServiceRun(s.landManagerDelete);
    Stage43Release();
    Stage43ObjectTextures = nullptr;
}
