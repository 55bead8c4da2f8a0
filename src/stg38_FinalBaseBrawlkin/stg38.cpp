// Stage 38, the treasure hunter's flooded part of the final base: its module
// record, load and release.
#include "src/stg38_FinalBaseBrawlkin/stg38.h"

#include <cstdio>

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Builds the stage when its module loads and takes it down again on release, nearly all of it
// through the service table read by Services(). Stage38Prolog makes the descriptor current, and
// that descriptor names Stage38Load, Stage38Free and the per-frame hook. The load first fills this
// file's own tables (texture rows, kill zones, motion rows) from the data library and then hands
// them to services. The release passes the texture and motion tables back, so their rows must stay
// as loaded until then. g_slots carries the handles and the loaded flag from one to the other.
const StageServices& Services() { return *StageServicesCurrent; }


// --- Textures ---

qzTexList g_objtexCommon, g_water, g_poison, g_bgtex;
// The nameless rows take the land list of the data library at load.
TexlistPair g_texTable[] = {
    {"objtex_cc_common", &CcCommonTexList}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"stg38_water", &g_water},         {"cc_poison", &g_poison},             {nullptr, nullptr},
    {nullptr, nullptr},
};
// Index of the first nameless row: five named rows stand before it at 0 to 4. A named row added
// above must raise this number, or the land list would overwrite a named entry.
constexpr int kLandRow = 5;
TexlistPair g_bgTable[] = {{"bgtex38", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
constexpr int kBgLandRow = 1;
// The platforms' own lists take their pictures by name from the rows above.
qzTexList* const* const g_texModels[] = {EffCommonTexLists, CcStepTexListGroup, nullptr};

// --- The stage's data ---

const LightSlot kLightA = {{0.2f, -1.0f, 0.3f}, 1.0f, 0.3f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.2f, -1.0f, 0.3f}, 0.5f, 0.3f, {1.0f, 1.0f, 1.0f}};

// Load and release both walk this list, so a slot added here is installed and cleared without
// further changes.
constexpr int kHookRows[] = {kHookRingLoss, kHookDigDust, kHookItemPanel, kHookWaterRipple, kHookWaterSplash};

// Each id also forms the name of its data symbol, so 117 is looked up as "stg38_motion_117".
constexpr std::int16_t kMotionIds[kStage38MotionRows] = {117, 118, 119, 120, 121, 122};
constexpr std::int16_t kMotionNodes = 62;

// Two kill zones, both for every character; a zone whose model the data
// lacks is left out.
KillZoneEntry g_killZones[3];

// What the load must remember for the release.
struct Stage38Slots {
    void* placement;
    Task* smoke;
    bool loaded;
};
// Static storage starts as zeros, so a release before the first load finds `loaded` false and does
// nothing.
Stage38Slots g_slots;

// A missing table is logged and does not stop the rest of the load.
void LoadLand() {
    const void* table = StageSymbol("objLandTable0038");
    if (!table) Magic::Base::Log(Magic::Base::kLogError, "stg38", "the land table \"objLandTable0038\" is missing");
    StageServiceRun(Services().landInstall, table);
}

// The land list has to be in both tables, and the step lists gathered, before texturesLoad is
// given the rows.
void LoadTextures() {
    auto* land = static_cast<qzTexList*>(StageSymbol("texlist_landtx38"));
    g_texTable[kLandRow].list = land;
    g_bgTable[kBgLandRow].list = land;
    CcStepTexListsGather();
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    CcObjectTextures = &CcCommonTexList;
}

// Packs the zones found to the front. If just "stg38_killzone1" exists it becomes row 0 and the
// end row is row 1; with both, the end row takes index 2, the last of the array.
void LoadKillZones() {
    int n = 0;
    for (const char* name : {"stg38_killzone0", "stg38_killzone1"})
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) g_killZones[n++] = {kKillZoneCharacters, zone};
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

} // namespace

// FogControl is pointed at these records rather than at copies, so they must live as long as the
// stage does.
FogRecord Stage38FogA;
FogRecord Stage38FogB;
// Starts with the end row in front, so the table reads as empty before the first load.
StageMotionRow Stage38MotionRows[kStage38MotionRows + 1] = {{-1, 0, nullptr}};

// The name is padded with spaces to fill its eight characters.
ModuleDescriptor Stage38Descriptor = {{'S', 'T', 'G', '3', '8', ' ', ' ', ' '}, kModuleKindPlay, Stage38Load,
                                     Stage38Free, {.exec = Stage38Hook}};

void Stage38Prolog() { ModuleDescriptorSet(&Stage38Descriptor); }

void Stage38Load() {
    const StageServices& s = Services();
    // Without this flag Stage38Free returns at once and nothing made below would be released.
    g_slots.loaded = true;
    StageServiceRun(s.fogColourAverage, 0xE6AF32u, 0xE6AF32u, 0xE6AF32u);
    TaskCreateWithWork(kTaskEntity, 0, Stage38BgClip, "BgClip");
    LoadLand();
    LoadTextures();
    // Kept in g_slots because both placementSet and, at release, placementFree need it.
    g_slots.placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, &Stage38ObjectList, g_slots.placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(s.lightDefaults, &kLightA, &kLightB);
    StageServiceRun(s.lightFileLoad, "stg38_light.bin");
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, "c_core_2.adx");
    Stage38BgStart();
    LoadKillZones();
    Stage38RegisterMotions();
    for (const int slot : kHookRows) StageServiceRun(s.hookInstall, slot);
    StageServiceRun(s.splashTexturesLoad);
    StageServiceRun(s.fogLoad, "stg38_fogB.bin", &Stage38FogB);
    StageServiceRun(s.fogLoad, "stg38_fog.bin", &Stage38FogA);
    // The records are loaded but fog starts off.
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    // The test keeps a second cloud from being started beside a running one; the smoke below is
    // guarded in the same way.
    if (!Stage38MizugomiTask) MizugomiStart();
    StageServiceRun(s.objectLightsStart);
    StageServiceRun(s.messagesLoad, "mh0038");
    if (!g_slots.smoke) g_slots.smoke = StageServiceMake(s.smokeStart, 0);
    StageServiceRun(s.callbacksSet);
    StageServiceRun(s.soundBank, "se_ac_cc_gw.mlt", &StageCommonSoundTable);
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage38Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.objectLightsFree);
    // Unlike the smoke, the cloud is deleted here by hand. Its pointer must then be null, or the
    // next load would take it for a running cloud and start none.
    if (Stage38MizugomiTask) StageServiceRun(s.taskDelete, Stage38MizugomiTask);
    Stage38MizugomiTask = nullptr;
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    for (const int slot : kHookRows) StageServiceRun(s.hookClear, slot);
    StageServiceRun(s.splashTexturesFree);
    StageServiceRun(s.particlesFree);
    // Takes the same rows as the load did, with the land list still filled in.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    // Cleared only while it still names this stage's list, so a pointer set by other code
    // survives.
    if (CcObjectTextures == &CcCommonTexList) CcObjectTextures = nullptr;
    StageServiceRun(s.setObjectDelete);
    if (g_slots.placement) StageServiceRun(s.placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    Stage38Release();
    // The smoke task ends with the stage's tasks.
    g_slots.smoke = nullptr;
}

// The stage's motions come from the data library by id; a missing one is not
// lent.
void Stage38RegisterMotions() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        // The longest name here has 16 characters, so 32 bytes leave room.
        char name[32];
        std::snprintf(name, sizeof name, "stg38_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage38MotionRows[n++] = {id, kMotionNodes, motion};
    }
    // At most six rows are filled, so the end row lands at index 6 at the latest, which the
    // array's extra entry provides.
    Stage38MotionRows[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage38MotionRows));
}

// The service must see the full table, so the rows are emptied after the call; an end row in front
// is enough for that.
void Stage38Release() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage38MotionRows));
    Stage38MotionRows[0] = {-1, 0, nullptr};
}
