// Stage 15's module: the yard's shared load and release steps with the
// stage's own names, its sky and sea through the yard's background and its
// music started by the yard's "BgmStart".
#include "src/stg15_YardBattle/stg15.h"

#include "graphics/texture/qz_texlist.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/stage_kit/harbour/bg_wb.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_kit/harbour/yard_sky_sea.h"
#include "src/stage_kit/harbour/yard_steps.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

qzTexList g_objtexCommon, g_bgtex;
// Three archives only: the land list is bound from them as a model list.
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {"objtex_stg15p", &Stage12ObjTex},
    {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex15", &g_bgtex}, {nullptr, nullptr}};

const YardStage kStage = {
    "objLandTable0015", "texlist_landtx15", g_texTable,      -1,           true,
    g_bgTable,          &Stage15ObjectList, "wb15_sky_object", "wb15_sea_model", "stg15_fog.bin",
    "mh0015",           "bh0015",
};

bool g_loaded;

// No presets: the selections and the mode, then the stage's file.
void LoadLights() {
    LightSlotForPlayer(0, 0);
    LightSlotForPlayer(1, 0);
    LightModeSet(2);
    const StageServices& s = *StageServicesCurrent;
    if (s.lightFileLoad) s.lightFileLoad("stg15_light.bin");
}

void LoadMessages() {
    YardMessages(kStage.messages, kStage.hints);
    YardBrokenSmoke();
}

} // namespace

const Stage15Step Stage15LoadOrder[kStage15LoadSteps] = {
    {"music starter", YardBgmStart},
    {"land and textures", [] { YardLandAndTextures(kStage); }},
    // Stage 15's files have no two-player or mode variants.
    {"placement", [] { YardPlacementLoadPair(kStage.list, "set0015_s.bin", "set0015_u.bin"); }},
    {"cameras", YardCamerasParticles},
    {"lights", LoadLights},
    {"background", [] { YardBackground(kStage, Stage15SkyDisplay, Stage15SeaPass); }},
    {"kill zones", YardKillZones},
    {"hooks", YardHooks},
    {"fog", [] { YardFog(kStage); }},
    {"messages", LoadMessages},
    {"sound bank", YardSoundBank},
};

const Stage15Step Stage15FreeOrder[kStage15FreeSteps] = {
    {"messages", YardMessagesFree}, {"fog", YardFogFree},
    {"hooks", YardHooksFree},       {"textures", [] { YardTexturesFree(kStage); }},
    {"placement", YardPlacementFree}, {"sea", YardSeaFree},
};

ModuleDescriptor Stage15Descriptor = {{'S', 'T', 'G', '1', '5', ' ', ' ', ' '}, kModuleKindPlay, Stage15Load,
                                     Stage15Free, {.exec = NullTaskFunc}};

void Stage15Prolog() { ModuleDescriptorSet(&Stage15Descriptor); }

void Stage15Load() {
    g_loaded = true;
    for (const Stage15Step& step : Stage15LoadOrder) step.run();
}

void Stage15Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Stage15Step& step : Stage15FreeOrder) step.run();
}

// The yard's background holds one sky and one sea at a time: stage 15's own,
// drawn as stage 51 draws the yard's (nothing in a viewport the split-screen
// skip byte excludes).
void Stage15SkyDisplay(Task* task) { Stage51SkyDisplay(task); }
void Stage15SeaPass(Task* task) { Stage51SeaPass(task); }
void Stage15SeaDraw() { Stage12SeaDraw(); }
