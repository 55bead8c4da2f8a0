// Stage 29's module: its load and release steps in their order; the camera
// hook, the control and the arena's shared steps are the walker rival family's.
#include "src/stg29_gwvskw2/stg29.h"

#include "src/core/module.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/stage_kit/walker_rival/stg29_arena_steps.h"
#include "src/stage_kit/walker_rival/walker_arena.h"
#include "src/stage_kit/walker_rival/walker_rival.h"
#include "src/stage_module/stage_services.h"

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


bool g_loaded;

void LoadRival() { WalkerRivalLoad(ControlKWalker2Create); }

// The fog file is read but the level starts without fog.
void LoadFogAndMessages() {
    Arena29FogStart();
    StageServiceRun(Services().fogOff);
    StageServiceRun(Services().messagesLoad, "mh0029");
    StageServiceRun(Services().callbacksSet);
    ExplosionTexLoad();
}

void FreeMessagesAndFog() {
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
}

struct Step {
    const char* name;
    void (*run)();
};

const Step kLoadOrder[] = {
    {"rival", LoadRival},
    {"land and textures", Arena29LandAndTextures},
    {"placement", Arena29Placement},
    {"cameras, particles and lights", Arena29CamerasParticlesAndLights},
    {"background", Arena29Background},
    {"kill zones and hooks", Arena29KillZonesAndHooks},
    {"fog and messages", LoadFogAndMessages},
    {"music", Arena29Music},
};

const Step kFreeOrder[] = {
    {"messages and fog", FreeMessagesAndFog}, {"hooks", Arena29HooksFree},
    {"particles and textures", Arena29ParticlesAndTexturesFree}, {"background", Arena29BackgroundFree},
    {"placement", Arena29PlacementFree},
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
