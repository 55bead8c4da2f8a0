// Stage 51's module: the load and release steps through the stage
// services, its copy of stage 12's list, its background passes and the
// two-player music starter.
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

// Sets up and tears down a two-player stage by stepping through ordered tables, draws its
// background for the views that are not hidden, and times the music to the players' start pose.
// Stage51Load and Stage51Free share the handles and texture tables kept here. While the stage
// runs, one task watches the pose through Stage51BgmStartExec, and the background task borrowed
// from stage 12 draws through Stage51SkyDisplay and Stage51SeaPass.
const StageServices& Services() { return *StageServicesCurrent; }

template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

constexpr std::uint8_t kActionStartPose = 54;

qzTexList g_objtex51, g_objtexCommon, g_bgtex;
// Row 4, kLandTextureRow, receives the land's list at load time and row 5 ends the table; adding a
// row before them means changing that index as well.
TexlistPair g_texTable[] = {
    {"objtex_stg12", &Stage12ObjTex}, {"objtex_stg51", &g_objtex51}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {nullptr, nullptr},          {nullptr, nullptr},
};
constexpr int kLandTextureRow = 4;
TexlistPair g_bgTable[] = {{"bgtex12", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};
constexpr std::uint32_t kSkyTextures = 3;
constexpr std::uint32_t kSeaTextures = 20;

// Just the closing null, so the paths service gets an empty list.
const PathRecord* const kPaths[] = {nullptr};
constexpr std::uint32_t kSeaZoneFlags = 0x0203FFFFu;
KillZoneEntry g_killZones[2];

FogRecord g_fog;
void* g_placement;
bool g_loaded;

const LightSlot kLightFirst = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightSecond = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

void* Symbol(const char* name) { return Services().symbol ? Services().symbol(name) : nullptr; }

void LoadBgmStart() { TaskCreateWithWork(kTaskEntity, 0, Stage51BgmStartExec, "BgmStart"); }

void LoadLandAndTextures() {
    Run(Services().landInstall, static_cast<const void*>(Symbol("objLandTable0051")));
    g_texTable[kLandTextureRow].list = static_cast<qzTexList*>(Symbol("texlist_landtx51"));
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    Stage12SkyTex = g_bgtex;
    if (Stage12SkyTex.count > kSkyTextures) Stage12SkyTex.count = kSkyTextures;
    Stage12SeaTex = {};
    // Textures past the first 3 go to the sea, 20 at most: a count of 12 gives 9, a count of 40
    // gives 20. The pointer leads into g_bgtex's own array, so the sea list is usable only while
    // those textures stay loaded.
    if (g_bgtex.textures && g_bgtex.count > kSkyTextures) {
        Stage12SeaTex.textures = g_bgtex.textures.get() + kSkyTextures;
        Stage12SeaTex.count = g_bgtex.count - kSkyTextures < kSeaTextures ? g_bgtex.count - kSkyTextures : kSeaTextures;
    }
}

void LoadPlacement() {
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, &Stage51ObjectList, g_placement);
}

void LoadCamerasParticles() {
    Run(Services().camerasLoad);
    Run(Services().particlesStart);
}

// Presets A, B, A, A into the light slots 0 to 3; then the stage's file.
void LoadLights() {
    StageVectorSet(0.0f, 1.0f, 0.0f);
    Run(Services().lightDefaults, &kLightFirst, &kLightSecond);
    Run(Services().lightFileLoad, "stg51_light.bin");
}

void LoadPaths() { Run(Services().paths, kPaths); }

void LoadBackground() {
    if (Task* task = Stage12BgStart()) {
        // Overrides the passes the stage 12 task came with, to add the per-view test; a null task
        // leaves this step without effect.
        task->display = Stage51SkyDisplay;
        task->displaySorted = Stage51SeaPass;
    }
}

void LoadKillZones() {
    int n = 0;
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
    Run(Services().fogStart, "stg51_fog.bin", &g_fog);
    Run(Services().fogOff);
}

void LoadMessages() {
    Run(Services().messagesLoad, "mh0051");
    Run(Services().hintBoxLoad, "bh0051");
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

const CameraView* Camera() {
    // The index is checked against the array's bounds before use, so both an out-of-range view and
    // an empty slot give null.
    const int view = CameraViewIndex;
    return view >= 0 && view < kCameraMax ? CameraViews[view] : nullptr;
}

bool Hidden() { return Stage51BackgroundHidden(PoseDisplayMode, CameraViewIndex); }

// A missing player counts as not held, so the music logic waits until both players exist and share
// this action.
bool BothHeld() {
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionStartPose) return false;
    return true;
}

} // namespace

// Copies the count and the row pointer, so both stages use the same rows in memory.
const ObjectList Stage51ObjectList = Stage12ObjectList;

// One step more than stage 15's table, for the paths. Stage51Load calls the run pointer and makes
// no use of the name.
const Stage51Step Stage51LoadOrder[kStage51LoadSteps] = {
    {"music starter", LoadBgmStart}, {"land and textures", LoadLandAndTextures}, {"placement", LoadPlacement},
    {"cameras", LoadCamerasParticles}, {"lights", LoadLights},   {"paths", LoadPaths},
    {"background", LoadBackground},  {"kill zones", LoadKillZones}, {"hooks", LoadHooks},
    {"fog", LoadFog},                {"messages", LoadMessages}, {"sound bank", LoadSoundBank},
};

const Stage51Step Stage51FreeOrder[kStage51FreeSteps] = {
    {"messages", FreeMessages}, {"fog", FreeFog},           {"hooks", FreeHooks},
    {"textures", FreeTextures}, {"placement", FreePlacement}, {"sea", FreeSea},
};

ModuleDescriptor Stage51Descriptor = {{'S', 'T', 'G', '5', '1', ' ', ' ', ' '}, kModuleKindPlay, Stage51Load,
                                     Stage51Free, {.exec = NullTaskFunc}};

void Stage51Prolog() { ModuleDescriptorSet(&Stage51Descriptor); }

void Stage51Load() {
    // Set before the steps run, so a release that follows an unfinished load still does its work.
    g_loaded = true;
    for (const Stage51Step& step : Stage51LoadOrder) step.run();
}

void Stage51Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage51Step& step : Stage51FreeOrder) step.run();
}

// Does nothing unless both players hold the start pose. In play the pose counter decides: below
// kStage51MusicPoseFrame, or with StartPoseState not 1, the music is stopped; on that frame the
// fade and the track are set; above it the music is left alone. If the frame were 60, a count of
// 59 would stop, 60 start and 61 change nothing. The start test is an equality, so a counter that
// jumped over the value would set no track.
void Stage51BgmStartExec(Task*) {
    if (!BothHeld()) return;
    if (StageState == kStagePlay) {
        const StageServices& s = Services();
        if (StartPoseState == 1 && StartPoseCounter == kStage51MusicPoseFrame) {
            Run(s.musicFadeIn, 0);
            Run(s.musicSetStage, "btl_wb.adx");
        } else if (!(StartPoseState == 1 && StartPoseCounter > kStage51MusicPoseFrame)) {
            Run(s.musicStop);
        }
    }
    // Before play the music is stopped only when the ADX work exists and music is enabled; this
    // too waits for both players.
    if (StageState == kStagePrePlay && AdxWork && MusicEnabled) MusicStop(0);
}

bool Stage51BackgroundHidden(int hide, int viewport) {
    // Hide 2 gives false for viewport 0 and true for viewport 1; values other than 1 to 3 hide
    // nothing.
    return (hide == 1 && viewport == 0) || (hide == 2 && viewport == 1) || hide == 3;
}

// Stage 15 installs this pass as well, so a change here shows in both stages. Without a camera for
// the current view nothing is drawn.
void Stage51SkyDisplay(Task* task) {
    if (!Hidden() && Camera()) Stage12SkyDisplay(task);
}

void Stage51SeaPass(Task* task) {
    if (!Hidden() && Camera()) Stage20SeaPass(task);
}
