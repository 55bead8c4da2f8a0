// Stage 57's module: the load and release steps through the stage services,
// its copy of stage 10's list, the sea and backdrop, and the two-player music
// starter.
#include "src/stg57_steelharbor2P/stg57.h"

#include <array>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/camera/camera.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_miss.h"
#include "src/player/playersub.h"
#include "src/stage_kit/harbour/stg10_cloud.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_list.h"
#include "src/stage_kit/harbour/stg10_motion_rows.h"
#include "src/stage_kit/harbour/stg10_sea.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Looks the table up at each call instead of keeping a reference, so StageServicesCurrent must be
// set before a load or free step runs.
const StageServices& Services() { return *StageServicesCurrent; }


// The action value BothHeld compares with: a player in any other action counts as released.
constexpr std::uint8_t kActionStartPose = 54;

// --- The list: stage 10's rows with the versus stage's own entries and ranges ---

struct RowChange {
    // The index alone picks the row; MakeRows does not read the name. It is not checked against
    // the list, so it must stay below kStage57ObjectRows.
    int index;
    const char* name;
    void (*exec)(Task*); // null: stage 10's entry
    float rangeSq;       // 0: stage 10's range
};
// Ranges are squared distances: 2250000 is 1500 units, 490000 is 700 and 250000 is 500.
const RowChange kChanges[] = {
    {33, "MINIMAL", ObjectClipOnly, 0.0f},   {58, "E PATH", ObjectClipOnly, 0.0f},
    {60, "E SHOUKO", nullptr, 2250000.0f},    {62, "MHMISSILE", nullptr, 1000000.0f},
    {66, "MSBRILONG", nullptr, 490000.0f},    {67, "MSBRISHORT", nullptr, 250000.0f},
    {68, "MSBRIMINI", nullptr, 360000.0f},    {69, "MSBRISLOPE", nullptr, 360000.0f},
    {71, "COVER", nullptr, 640000.0f},        {72, "RADER", nullptr, 2250000.0f},
    {74, "CBRI", nullptr, 1000000.0f},        {75, "DAMMY", nullptr, 2250000.0f},
    {78, "BOAB", nullptr, 1000000.0f},        {79, "STOPPER", nullptr, 360000.0f},
    {83, "KAMOME", nullptr, 810000.0f},       {84, "MHCONT_F", nullptr, 490000.0f},
    {85, "SIGNAL_F", nullptr, 490000.0f},     {86, "MHCONT0_F", nullptr, 490000.0f},
    {87, "ISLAND", nullptr, 4000000.0f},      {88, "TANK", nullptr, 490000.0f},
    {89, "PLOK THE CAT", nullptr, 490000.0f},
};

// Builds the list by value, so stage 10's own list keeps its entries and ranges.
std::array<ObjectListEntry, kStage57ObjectRows> MakeRows() {
    std::array<ObjectListEntry, kStage57ObjectRows> rows{};
    // Both bounds are needed: a longer source is cut at 93 rows, and a shorter one leaves the
    // remaining rows zeroed.
    for (int i = 0; i < kStage57ObjectRows && i < static_cast<int>(Stage10ObjectList.count); ++i)
        rows[i] = Stage10ObjectList.rows[i];
    // Applied after the copy, which would otherwise overwrite the changes.
    for (const RowChange& c : kChanges) {
        if (c.exec) rows[c.index].exec = c.exec;
        if (c.rangeSq > 0.0f) rows[c.index].rangeSq = c.rangeSq;
    }
    return rows;
}

// Stage57ObjectList keeps a pointer into this array, so it has to last as long as the program and
// not be a local of the load.
const std::array<ObjectListEntry, kStage57ObjectRows> kRows = MakeRows();

// --- Textures, land map, lights, zones ---

qzTexList g_objtex, g_objtexCommon, g_bgtex, g_seaTextures;
// The fourth row gets its list in Stage57Load, once the land's texture list can be looked up, and
// keeps a null name. The fully null row after it must stay last.
TexlistPair g_texTable[] = {
    {"objtex_stg10", &g_objtex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {nullptr, nullptr},          {nullptr, nullptr},
};
constexpr int kLandTextureRow = 3;
TexlistPair g_bgTable[] = {{"bgtex10", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};
// The number of leading textures in the background list that LoadSea skips to reach the sea's own.
constexpr std::uint32_t kSkyTextures = 2;

const LandMapColour kLandColours[] = {
    {0xFF000000u, 0xFFFFFFFFu}, {0xFF00FFFFu, 0x182}, {0xFFFF0000u, 0x106}, {0xFF0000FFu, 0x304},
    {0xFFFF00FFu, 0x20C},       {0xFFFFFF00u, 0x08},  {0xFF00FF00u, 0x18},  {0xFFFF7D00u, 0x10},
    {0xFFFF7DFFu, 0x30},        {0xFF7D007Du, 0x20},  {0xFF7D0000u, 0x60},  {0xFF007D00u, 0x40},
    {0xFFFFFFFFu, 0xC0},        {0xFF00007Du, 0x80},
};
// The 14 is the row count of kLandColours and has to change with it.
const StageLandMap kLandMap = {kLandColours, 14, {-254.0f, 0.0f, 720.80957f}, {22.17742f, 0.0f, 22.267206f}};

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

// The eight paths are the stage's data; none are built into the program.
const PathRecord* const kPaths[] = {nullptr};
constexpr std::uint32_t kSinkZoneFlags = 0x0203FFFFu;
// Room for one zone and the zero entry that ends the table.
KillZoneEntry g_killZones[2];

// The stage's two fog records: the near fog and, after it, the far one.
struct Stage57Fogs {
    FogRecord near;
    FogRecord far;
};
// Stage10Sea and FogControl hold pointers to these records while the stage runs, so they are
// module data and not locals of the load.
Stage57Fogs g_fogs;

// Load and free both walk this one list, so each hook installed is also cleared.
constexpr int kHookRows[] = {kHookRingLoss, kHookItemPanel, kHookWaterSplash};

// What the load made and the free needs again. The placement may be null, and the background is
// null when its task could not be made or has been destroyed.
struct Stage57Slots {
    void* placement;
    Task* background;
    bool loaded;
};
Stage57Slots g_slots;


// The comparison matters when an old background task is destroyed after a newer one took the slot:
// the newer one stays recorded.
void BgClear(Task* task) {
    if (g_slots.background == task) g_slots.background = nullptr;
}

// Needs g_bgtex already loaded, because the sea's texture list is a window into it.
void LoadSea() {
    Stage10Sea.sea = static_cast<qzChunkModel*>(StageSymbol("mh_sea_model"));
    // The sea gets no sky model here; Stage57BackdropDisplay draws the stage's backdrop.
    Stage10Sea.sky = nullptr;
    Stage10Sea.skyTextures = &g_bgtex;
    g_seaTextures = {};
    // With six background textures the sea gets four, starting at index 2. With two or fewer its
    // list stays empty, and the subtraction below cannot go under zero.
    if (g_bgtex.textures && g_bgtex.count > kSkyTextures) {
        g_seaTextures.textures = g_bgtex.textures.get() + kSkyTextures;
        g_seaTextures.count = g_bgtex.count - kSkyTextures;
    }
    Stage10Sea.seaTextures = &g_seaTextures;
    Stage10Sea.fogA = &g_fogs.near;
    Stage10Sea.fogB = &g_fogs.far;
    SeaRippleCount = 0;
    SeaWaveCap = 0.0f;
}

// Gives null for a view index outside the table, which the display functions take as nothing to
// draw.
const CameraView* Camera() {
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

bool Hidden() { return Stage57BackgroundHidden(PoseDisplayMode, CameraViewIndex); }

// An empty player slot counts as not held, so the music starter waits until both players exist.
bool BothHeld() {
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionStartPose) return false;
    return true;
}

} // namespace

const ObjectList Stage57ObjectList = {kStage57ObjectRows, kRows.data()};

ModuleDescriptor Stage57Descriptor = {{'S', 'T', 'G', '5', '7', ' ', ' ', ' '}, kModuleKindPlay, Stage57Load,
                                     Stage57Free, {.exec = StageFogStarterExec}};

void Stage57Prolog() { ModuleDescriptorSet(&Stage57Descriptor); }

namespace {
// The mode the land found, given back at the free: the lit install leaves
// it on.
int g_savedLitMode;
} // namespace

// The order carries dependencies: the land's texture list is put in its table before the textures
// load, and the sea is set up last, when its textures and fog records have been loaded.
void Stage57Load() {
    // Read before the lit land install, which changes the mode; read later, the free would give
    // back the changed value.
    g_savedLitMode = LandLitMode;
    g_slots.loaded = true;
    TaskCreateWithWork(kTaskEntity, 0, Stage57BgmStart, "BgmStart");
    // If the task cannot be made, the load goes on without backdrop, sea drawing or footsteps.
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, Stage57BgExec, "BgExec")) {
        bg->display = Stage57BackdropDisplay;
        // The destructor only forgets the task in the module's slot.
        bg->destructor = BgClear;
        bg->displaySorted = Stage57SeaDisplay;
        g_slots.background = bg;
        StageServiceRun(Services().footstepsStart, bg);
    }
    const auto* land = static_cast<const LandTable*>(StageSymbol("objLandTable0057"));
    // The land manager takes the table and draws it with the nearest lights.
    StageServiceRun(Services().landInstallLit, static_cast<const void*>(land));
    // The effect particles' pool, without effect pieces of the land.
    epTaskExec(kStage57EffectParticles, nullptr);
    StageServiceRun(Services().landMapLoad, "METAL_2P.BMP", &kLandMap);
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(StageSymbol("texlist_landtx57"));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    // Stage 10's objects and the rocket's clouds draw with the list just loaded.
    Stage10ObjectTextures = &g_objtex;
    CloudModelsUse(&g_objtex);
    // Without the service the placement stays null. It is still handed to placementSet, and the
    // free then skips placementFree.
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage57ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
    StageServiceRun(Services().lightFileLoad, "stg10_light.bin");
    StageServiceRun(Services().paths, kPaths);
    int n = 0;
    // With the zone found, it takes slot 0 and the end entry goes to slot 1. Without it n stays 0
    // and the table is just the end entry.
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("mh_killzone"))) g_killZones[n++] = {kSinkZoneFlags, zone};
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
    StageServiceRun(Services().motionsInstall, Stage10MotionRows(StageSymbol("header_stg10")));
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().splashTexturesLoad);
    StageServiceRun(Services().fogLoad, "stg10_fog.bin", &g_fogs.near);
    StageServiceRun(Services().fogLoad, "stg10_fogB.bin", &g_fogs.far);
    // Fog starts off. Stage57BackdropDisplay turns it on, with the near record, each time it gets
    // past its early returns.
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    StageServiceRun(Services().messagesLoad, "mh0010");
    StageServiceRun(Services().callbacksSet);
    // Stage 10's stage sound table (the common one), or the harbour
    // objects' sounds would play nothing.
    StageServiceRun(Services().soundBank, "se_ac_mh.mlt", &StageCommonSoundTable);
    LoadSea();
}

// A second call, or one without a load before it, returns at once. The flag is dropped before the
// release steps run.
void Stage57Free() {
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().fogReset);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().splashTexturesFree);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    // The set objects go before the placement they were set up from.
    StageServiceRun(Services().setObjectDelete);
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    // Restored only after the lit land has been deleted.
    LandLitMode = g_savedLitMode;
    // The value map is released with the stage so that the next stage's
    // lookups do not read this stage's map.
    StageServiceRun(Services().landMapFree);
    // Looks the same rows up again instead of keeping them, so the stage's symbols must still be
    // available at this point.
    StageServiceRun(Services().motionsRemove, Stage10MotionRows(StageSymbol("header_stg10")));
    SeaSurfaceFree();
    // Drops the shared sea's pointers to this module's textures and fog records, after the sea
    // surface itself has been freed.
    Stage10Sea = {};
    // The textures behind g_objtex are already released, so the clouds and the shared objects must
    // stop pointing at the list.
    CloudModelsUse(nullptr);
    Stage10ObjectTextures = nullptr;
    SeaRippleCount = 0;
    // Stage57BgExec follows this pointer each frame, so a rocket of this stage must not be left in
    // it.
    Stage10MissileSlot = nullptr;
}

// --- The music starter ---

void Stage57BgmStart(Task*) {
    // Unless both players are held by the start pose nothing happens this
    // frame, the pre-play stop included.
    if (!BothHeld()) return;
    if (StageState == kStagePlay) {
        const StageServices& s = Services();
        // Above 185 the music is stopped each frame, at exactly 185 the battle track is set, and
        // below it nothing is done. The test is for equality, so the countdown has to land on 185
        // for the track to start.
        if (StartPoseCountdown == kStage57MusicCountdown) {
            StageServiceRun(s.musicFadeIn, 0);
            StageServiceRun(s.musicSetStage, "btl_mh.adx");
        } else if (StartPoseCountdown > kStage57MusicCountdown) {
            StageServiceRun(s.musicStop);
        }
    }
    // Outside the state test above, so it runs on each held frame of the pre-play state, but only
    // with the sound work present and music enabled.
    if (StageState == kStagePrePlay && AdxWork && MusicEnabled) MusicStop(0);
}

// --- The background ---

void Stage57MissileFlags(const std::uint8_t* mode, std::uint16_t counter, std::uint8_t* flags, float* cap) {
    // No rocket, or one in mode 0, resets everything. This is the only path that clears the hidden
    // bit.
    if (!mode || *mode == 0) {
        *flags = 0;
        *cap = 0.0f;
        return;
    }
    *cap = 800.0f;
    // A rocket in mode 1 with flags 0 gives flags 0x04 and a cap of 800.
    if (!(*flags & (0x02 | kStage57MissileSeen))) *flags |= kStage57MissileSeen;
    // The first counter value that passes is 241. Mode 3 then turns flags 0x04 into 0x01 and the
    // cap into 2000, and later frames give the same result. If the mode moves on to another
    // nonzero value, the cap returns to 800 but the hidden bit stays.
    if ((*mode == 3 || *mode == 5) && counter > 240) {
        *flags = static_cast<std::uint8_t>((*flags & ~(0x02 | kStage57MissileSeen)) | kStage57BackdropHidden);
        *cap = 2000.0f;
    }
}

// Hide value 1 covers screen 0, 2 covers screen 1 and 3 covers both; other values hide nothing. It
// takes its inputs as arguments, and Hidden supplies the live ones.
bool Stage57BackgroundHidden(int hide, int viewport) {
    return (hide == 1 && viewport == 0) || (hide == 2 && viewport == 1) || hide == 3;
}

void Stage57BgExec(Task* task) {
    RippleUpdate(0.0f, 0.0f);
    const Task* missile = Stage10MissileSlot;
    // The pointer aims into the rocket's entity, so it is used within this call and not kept. A
    // missing rocket or entity gives null, which makes Stage57MissileFlags reset the flags and the
    // cap.
    const std::uint8_t* mode = missile && missile->entity ? &missile->entity->action : nullptr;
    const std::uint16_t counter = missile && missile->entity ? missile->entity->counter : 0;
    // The flags live in this task's own entity, where Stage57BackdropDisplay reads the hidden bit.
    Stage57MissileFlags(mode, counter, &task->entity->command, &SeaWaveCap);
    if (FrameCounter < 57) BgmSetName("m_harb1.adx");
}

void Stage57BackdropDisplay(Task* task) {
    // These early returns come before any fog change, so a skipped backdrop leaves the fog state
    // as it was.
    if (Hidden() || (task->entity->command & kStage57BackdropHidden)) return;
    const CameraView* camera = Camera();
    if (!camera) return;
    // The backdrop is drawn without fog. qzFogApply has to follow each change of the flag for it
    // to reach the renderer.
    FogOnFlag = 0;
    qzFogApply();
    if (const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol("mh2p_backdrop")); tree && qzMtxPush()) {
        // Moves with the camera in x and z, so the backdrop never comes nearer; its height stays
        // fixed.
        qzMtxTranslateOrTop(nullptr, camera->position.x, -0.1f, camera->position.z);
        qzTexListSetCurrent(&g_bgtex);
        qzModelDrawSetup();
        qzObjectDraw(tree);
        qzMtxPop();
    }
    // Outside the model test, so the near fog is selected and turned on even when the backdrop
    // model is missing.
    FogControl.current = &g_fogs.near;
    FogControl.blend = 0.0f;
    FogControl.busy = 0;
    FogOnFlag = 1;
    qzFogApply();
}

// Tests only the hide mode and not the rocket's hidden bit, so the sea is still drawn while a
// rocket hides the backdrop.
void Stage57SeaDisplay(Task*) {
    if (Hidden()) return;
    const CameraView* camera = Camera();
    // The push is tested last, so a return here leaves no matrix to pop.
    if (!camera || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, camera->position.x, -0.6f, camera->position.z);
    // No rotation lies between the two moves, so they add up to a height of -329.658.
    qzMtxTranslateOrTop(nullptr, 0.0f, -329.058f, 0.0f);
    SeaSurfaceDraw();
    qzMtxPop();
}
