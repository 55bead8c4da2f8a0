// Stage 19's module: its load and release steps in their order, the camera
// hook that keeps the rival in view, and the background.
#include "src/stg19_vexonvsumbrix/stg19.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/BossCommon/boss.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/figure/characters.h"
#include "src/player/pl_miss.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/jungle/water_frames.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg19_vexonvsumbrix/control_umbrix.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Loads and frees the stage through two tables of steps, and supplies the callbacks that run in
// between. Stg19Load walks Stage19LoadOrder, whose last step sets g_loaded; Stg19Free does nothing
// without that flag. Most steps hand their data to the function pointers behind
// StageServicesCurrent, which must be set first, as it is dereferenced unchecked. What a free step
// needs later, such as the placement, the background task and the texture lists, stays in
// file-scope variables. The camera hook and the two background callbacks work on task entities and
// on models looked up by name.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtex, g_objtexCommon, g_water, g_sky;
// The pair of nulls ends the table, which is handed over without a count; new textures go before
// it. The same table serves loading and freeing.
TexlistPair g_texTable[] = {
    {"objtex_stg19", &g_objtex},         {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"boss_pwguage_tex", &BossPowerGuageTexlist},      {"landtx19_suimen", &g_water},        {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex03", &g_sky}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// Both lights share one direction of about unit length (0.707 squared twice is 1.0); the second
// has half the first's values except for the 0.2.
constexpr LightSlot kLightFirst = {{0.0f, -0.707f, 0.707f}, 1.0f, 0.2f, {1.0f, 1.0f, 1.0f}};
constexpr LightSlot kLightSecond = {{0.0f, -0.707f, 0.707f}, 0.5f, 0.2f, {0.5f, 0.5f, 0.5f}};

// The cue is narrowed to a signed byte, so it must stay at 127 or below.
constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr SeBankEntry kSounds[10] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8), E(9)};
// The leading 10 repeats the length of kSounds; change both together.
const SeBankTable kSoundTable = {10, {0, 0, 0}, kSounds};

// A lone entry with a null pointer: this stage supplies no zone data.
const KillZoneEntry kKillZones[] = {{0, nullptr}};

FogRecord g_fog;
void* g_placement;
Task* g_background;
bool g_loaded;
// Kept at file scope because CameraPushBossPoint is given its address.
CameraBossRecord g_bossPoint;

const qzObject* Tree(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

void LoadRival() {
    // Player 2 is the hero player 1 does not play.
    if (Player1Character == kCharVexon)
        UmbrixLoad(1);
    else if (Player1Character == kCharUmbrix)
        VexonLoad(1);
    // Slot 1 can be empty here, for instance when player 1 is neither hero. The stage then loads
    // without a rival, and the camera hook leaves its target where it is.
    if (!PlayerEntities[1]) return;
    if (PlayerPlaceAtStartHook) PlayerPlaceAtStartHook(1);
    PlayerEntities[1]->mode = 3; // a player the game drives
    PlayerControlEnabled[1] = 0;
    // Comes last because the control returns without a task unless player 2's work and entity
    // exist.
    ControlUmbrixStg19Create();
}

void LoadLandAndTextures() {
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0019")));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement() {
    // Without a load service the placement is null; it is still passed on with the object list,
    // and FreePlacement skips its release.
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage19ObjectList, g_placement);
}

void LoadCamerasAndBackground() {
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    g_background = TaskCreateWithWork(kTaskEntity, 1, Stg19BgAnimate, "BgExec");
    // The task is created with its exec only, so drawing has to be attached separately, and only
    // if the creation succeeded.
    if (g_background) g_background->display = Stg19BgDisplay;
}

void LoadLightsAndFog() {
    StageServiceRun(Services().lightDefaults, &kLightFirst, &kLightSecond);
    StageServiceRun(Services().fogStart, "stg19_fog.bin", &g_fog);
    FogOnFlag = 1;
    qzFogApply();
}

void LoadKillZones() { StageServiceRun(Services().killZones, kKillZones); }

void LoadHooks() {
    // FreeHooks clears the same three slots, so a slot added here has to be added there too.
    for (const int slot : {kHookRingLoss, kHookItemBoxBurst, kHookItemPanel}) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().splashTexturesLoad);
    StageServiceRun(Services().callbacksSet);
}

void LoadMusic() {
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, "BOSS_04.ADX");
}

void LoadMessagesAndSounds() {
    StageServiceRun(Services().messagesLoad, "mh0019");
    StageServiceRun(Services().soundBank, "se_ac_gf.mlt", &kSoundTable);
}

void FreeMessages() { StageServiceRun(Services().messagesFree); }

void FreeHooks() {
    for (const int slot : {kHookRingLoss, kHookItemBoxBurst, kHookItemPanel}) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().splashTexturesFree);
}

void FreeFog() {
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
}

void FreeParticles() { StageServiceRun(Services().particlesFree); }

void FreeTextures() {
    // Each table is freed with the model list it was loaded with, null for the background, in the
    // reverse order of loading.
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
}

void FreeBackground() {
    if (g_background) StageServiceRun(Services().taskDelete, g_background);
    // Cleared so that a later load or free cannot reach the deleted task.
    g_background = nullptr;
}

void FreePlacement() {
    // The placed objects go before the placement data they came from, and the land manager goes
    // last.
    StageServiceRun(Services().setObjectDelete);
    if (g_placement) StageServiceRun(Services().placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
}

} // namespace

// Steps run from top to bottom. The array's size is fixed in stg19.h: a missing row would leave a
// null run pointer that Stg19Load calls, and an extra one does not compile.
const Stage19Step Stage19LoadOrder[kStage19LoadSteps] = {
    {"rival", LoadRival},
    {"land and textures", LoadLandAndTextures},
    {"placement", LoadPlacement},
    {"cameras and background", LoadCamerasAndBackground},
    {"lights and fog", LoadLightsAndFog},
    {"kill zones", LoadKillZones},
    {"hooks", LoadHooks},
    {"music", LoadMusic},
    {"messages and sounds", LoadMessagesAndSounds},
    {"done", [] { g_loaded = true; }},
};

// Starts from the last things loaded and works back, though textures go before the background. The
// rival, the kill zones and the music have no step of their own here.
const Stage19Step Stage19FreeOrder[kStage19FreeSteps] = {
    {"messages", FreeMessages},    {"hooks", FreeHooks},         {"fog", FreeFog},
    {"particles", FreeParticles},  {"textures", FreeTextures},   {"background", FreeBackground},
    {"placement", FreePlacement},
};

// The name fills eight characters, padded with spaces. The camera hook is installed as the
// module's exec.
ModuleDescriptor Stage19Descriptor = {{'S', 'T', 'G', '1', '9', ' ', ' ', ' '}, kModuleKindPlay, Stg19Load,
                                     Stg19Free, {.exec = Stg19CameraHook}};

void Stage19Prolog() { ModuleDescriptorSet(&Stage19Descriptor); }

void Stg19Load() {
    for (const Stage19Step& step : Stage19LoadOrder) step.run();
}

void Stg19Free() {
    if (!g_loaded) return;
    // Dropped before the steps run, so a repeated call returns at once.
    g_loaded = false;
    for (const Stage19Step& step : Stage19FreeOrder) step.run();
}

void Stg19CameraHook(Task* task) {
    EntityData* e = task->entity;
    if (e->action == 0) {
        // Behind player 1 on the line from the rival through it, looking at the rival.
        e->action = 1;
        // Clears the fields not set below, so nothing remains from an earlier run of the stage.
        g_bossPoint = {};
        // The record points at this entity's own position, which is why moving e->pos on later
        // runs is enough to make the camera follow.
        g_bossPoint.boss = &e->pos;
        g_bossPoint.distance = 50.0f;
        g_bossPoint.height = 50.0f;
        g_bossPoint.adjust = 10;
        g_bossPoint.collision = 1;
        g_bossPoint.autoFlag = 0;
        g_bossPoint.weight = 0.5f;
        g_bossPoint.lift = 20.0f;
        CameraPushBossPoint(0, &g_bossPoint);
        return;
    }
    // Aims 10 above the rival's position: at y -45 the target is at -35. Without a rival the last
    // position stays.
    if (const EntityData* rival = PlayerEntities[1]) e->pos = {rival->pos.x, rival->pos.y + 10.0f, rival->pos.z};
}

void Stg19BgAnimate(Task* task) {
    EntityData* e = task->entity;
    // The remainder keeps the counter a valid frame number: after kStage03WaterFrames - 1 it
    // returns to 0.
    e->counter = static_cast<std::uint16_t>((e->counter + 1) % kStage03WaterFrames);
    Stage03WaterFrameWrite(Tree("object_gf_suimen"), e->counter);
}

void Stg19BgDisplay(Task*) {
    const int camera = CameraViewIndex;
    if (camera < 0 || camera >= kCameraMax || !CameraViews[camera]) return;
    const qzVector& at = CameraViews[camera]->position;
    // Turned on at each draw, so the background does not depend on the fog state left by whatever
    // was drawn before.
    FogOnFlag = 1;
    qzFogApply();
    if (!qzMtxPush()) return;
    // Sky and water follow the camera in x and z, so it cannot travel towards their edge; the
    // height stays at 920 whatever the camera's y is.
    qzMtxTranslateOrTop(nullptr, at.x, 920.0f, at.z);
    if (const qzObject* sky = Tree("object_gf_sky"); sky && sky->model) {
        qzTexListSetCurrent(&g_sky);
        qzChunkModelDrawCached(sky->model.get());
    }
    qzTexListSetCurrent(&g_water);
    // The water may span several sibling nodes. Children are not visited, and nodes without a
    // model are skipped.
    for (const qzObject* node = Tree("object_gf_suimen"); node; node = node->sibling.get())
        if (node->model) qzChunkModelDrawClipped(node->model.get());
    qzMtxPop();
}
