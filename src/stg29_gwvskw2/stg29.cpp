// Stage 29's module: its load and release steps in their order; the camera
// hook, the control and the space background are the walker rival family's.
#include "src/stg29_gwvskw2/stg29.h"

#include "graphics/texture/qz_texlist.h"
#include "src/BossCommon/boss.h"
#include "src/camera/camera.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/walker_rival/stg29_arena.h"
#include "src/stage_kit/walker_rival/walker_arena.h"
#include "src/stage_kit/walker_rival/walker_rival.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

const StageServices& Services() { return *StageServicesCurrent; }

template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

qzTexList g_objtexCommon, g_objtex29, g_bgtex;
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"boss_pwguage_tex", &BossPowerGuageTexlist}, {"objtex_stg29", &g_objtex29}, {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex29", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};
qzTexList g_sky, g_space1, g_space2;

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};
const KillZoneEntry kKillZones[] = {{0, nullptr}};

FogRecord g_fog;
void* g_placement;
Task* g_background;
bool g_loaded;

void BgDraw(Task*) { WalkerSpaceBgDraw({&g_sky, &g_space1, &g_space2}); }

void LoadRival() { WalkerRivalLoad(ControlKWalker2Create); }

void LoadLandAndTextures() {
    Run(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0029")));
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    WalkerSpaceListsCut(&g_bgtex, {&g_sky, &g_space1, &g_space2});
}

void LoadPlacement() {
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, &Stage29ObjectList, g_placement);
}

void LoadCamerasParticlesAndLights() {
    Run(Services().camerasLoad);
    Run(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    Run(Services().lightDefaults, &kLightA, &kLightB);
}

void LoadBackground() {
    g_background = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
    if (g_background) g_background->display = BgDraw;
}

void LoadKillZonesAndHooks() {
    Run(Services().killZones, kKillZones);
    for (const int slot : {kHookRingLoss, kHookItemPanel}) Run(Services().hookInstall, slot);
}

// The fog file is read but the level starts without fog.
void LoadFogAndMessages() {
    Run(Services().fogStart, "stg29_fog.bin", &g_fog);
    Run(Services().fogOff);
    Run(Services().messagesLoad, "mh0029");
    Run(Services().callbacksSet);
    ExplosionTexLoad();
}

void LoadMusic() {
    Run(Services().musicFadeIn, 0);
    Run(Services().musicSetStage, "BOSS_03.ADX");
}

void FreeMessagesAndFog() {
    Run(Services().messagesFree);
    Run(Services().fogReset);
    Run(Services().fogOff);
}

void FreeHooks() {
    for (const int slot : {kHookRingLoss, kHookItemPanel}) Run(Services().hookClear, slot);
}

void FreeParticlesAndTextures() {
    Run(Services().particlesFree);
    g_sky = g_space1 = g_space2 = {};
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    Run(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
}

void FreeBackground() {
    if (g_background) Run(Services().taskDelete, g_background);
    g_background = nullptr;
}

void FreePlacement() {
    Run(Services().setObjectDelete);
    if (g_placement) Run(Services().placementFree, g_placement);
    g_placement = nullptr;
    Run(Services().landManagerDelete);
}

struct Step {
    const char* name;
    void (*run)();
};

const Step kLoadOrder[] = {
    {"rival", LoadRival},
    {"land and textures", LoadLandAndTextures},
    {"placement", LoadPlacement},
    {"cameras, particles and lights", LoadCamerasParticlesAndLights},
    {"background", LoadBackground},
    {"kill zones and hooks", LoadKillZonesAndHooks},
    {"fog and messages", LoadFogAndMessages},
    {"music", LoadMusic},
};

const Step kFreeOrder[] = {
    {"messages and fog", FreeMessagesAndFog}, {"hooks", FreeHooks},
    {"particles and textures", FreeParticlesAndTextures}, {"background", FreeBackground},
    {"placement", FreePlacement},
};

} // namespace

ModuleDescriptor Stage29Descriptor = {{'S', 'T', 'G', '2', '9', ' ', ' ', ' '}, kModuleKindPlay, Stage29Load,
                                     Stage29Free, {.exec = WalkerBattleHook}};

void Stage29Prolog() { ModuleDescriptorSet(&Stage29Descriptor); }

void Stage29Load() {
    g_loaded = true;
    for (const Step& step : kLoadOrder) step.run();
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage29Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Step& step : kFreeOrder) step.run();
}
