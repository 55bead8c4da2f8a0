// Stage 51's module: the yard's shared load and release steps with the
// stage's own names and its copy of stage 12's list.
#include "src/stg51_armsdepot2P/stg51.h"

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
#include "src/stage_kit/harbour/stg12_list.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_kit/harbour/yard_sky_sea.h"
#include "src/stage_kit/harbour/yard_steps.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Reads the pointer afresh on each call, so a step uses the service table that is current when it
// runs. The pointer is not checked and must be set before load or free.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtex51, g_objtexCommon, g_bgtex;
// The last row takes the land list of the data library at load (bound only).
TexlistPair g_texTable[] = {
    {"objtex_stg12", &Stage12ObjTex}, {"objtex_stg51", &g_objtex51}, {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {nullptr, nullptr},          {nullptr, nullptr},
};
// Index of the first of the two null rows. Once that row is filled, the null row at index 5 still
// ends the table, so keep both and move this index when a named row is added.
constexpr int kLandTextureRow = 4;
TexlistPair g_bgTable[] = {{"bgtex12", &g_bgtex}, {nullptr, nullptr}};

const YardStage kStage = {
    "objLandTable0051", "texlist_landtx51", g_texTable,      kLandTextureRow, false,
    g_bgTable,          &Stage51ObjectList, "wb_sky_object", "wb_sea_model",  "stg51_fog.bin",
    "mh0051",           "bh0051",
};

// Holds just the end marker: the stage registers no paths of its own.
const PathRecord* const kPaths[] = {nullptr};
bool g_loaded;

const LightSlot kLightFirst = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightSecond = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};

// Presets A, B, A, A into the light slots 0 to 3; then the stage's file.
void LoadLights() {
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightFirst, &kLightSecond);
    StageServiceRun(Services().lightFileLoad, "stg51_light.bin");
}

void LoadPaths() { StageServiceRun(Services().paths, kPaths); }

void LoadMessages() {
    YardMessages(kStage.messages, kStage.hints);
    // May be null, in which case the messages are loaded without it.
    if (Services().brokenSmokeStart) Services().brokenSmokeStart();
}

} // namespace

// Copies the list record, not the rows: its row pointer leads to stage 12's table, so an edit to a
// row there shows here too.
const ObjectList Stage51ObjectList = Stage12ObjectList;

// Stage51Load runs these from top to bottom. The lambdas capture nothing, so they convert to plain
// function pointers while handing kStage to the shared steps. Keep the count in the header equal
// to the rows: a spare entry would have a null run, which the loop calls unchecked.
const Stage51Step Stage51LoadOrder[kStage51LoadSteps] = {
    {"music starter", YardBgmStart},
    {"land and textures", [] { YardLandAndTextures(kStage); }},
    {"placement", [] { YardPlacementLoad(kStage.list); }},
    {"cameras", YardCamerasParticles},
    {"lights", LoadLights},
    {"paths", LoadPaths},
    {"background", [] { YardBackground(kStage, Stage51SkyDisplay, Stage51SeaPass); }},
    {"kill zones", YardKillZones},
    {"hooks", YardHooks},
    {"fog", [] { YardFog(kStage); }},
    {"messages", LoadMessages},
    {"sound bank", YardSoundBank},
};

// Not the load order reversed: the textures go before the placement, and the sea goes last.
const Stage51Step Stage51FreeOrder[kStage51FreeSteps] = {
    {"messages", YardMessagesFree}, {"fog", YardFogFree},
    {"hooks", YardHooksFree},       {"textures", [] { YardTexturesFree(kStage); }},
    {"placement", YardPlacementFree}, {"sea", YardSeaFree},
};

ModuleDescriptor Stage51Descriptor = {{'S', 'T', 'G', '5', '1', ' ', ' ', ' '}, kModuleKindPlay, Stage51Load,
                                     Stage51Free, {.exec = NullTaskFunc}};

void Stage51Prolog() { ModuleDescriptorSet(&Stage51Descriptor); }

void Stage51Load() {
    g_loaded = true;
    for (const Stage51Step& step : Stage51LoadOrder) step.run();
}

void Stage51Free() {
    // Makes a second free, or one without a load, do nothing.
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage51Step& step : Stage51FreeOrder) step.run();
}
