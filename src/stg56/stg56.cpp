// Stage 56's module: its load and release steps in their order, on stage
// 29's arena (the arena's shared steps are the walker rival family's) with
// its own placement and the fog on from the start.
#include "src/stg56/stg56.h"

#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/stage_kit/walker_rival/stg29_arena_steps.h"
#include "src/stage_module/stage_services.h"
#include "src/world/path.h"

namespace {

const StageServices& Services() { return *StageServicesCurrent; }


bool g_loaded;

constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr SeBankEntry kSounds[10] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8), E(9)};
const SeBankTable kSoundTable = {10, {0, 0, 0}, kSounds};
const PathRecord* const kPaths[] = {nullptr};

void LoadCamerasParticlesAndLights() {
    Arena29CamerasParticlesAndLights();
    StageServiceRun(Services().lightFileLoad, "stg29_light.bin");
}

// Unlike stage 29, the fog is on from the start.
void LoadFogAndMessages() {
    Arena29FogStart();
    FogOnFlag = 1;
    qzFogApply();
    StageServiceRun(Services().objectLightsStart);
    StageServiceRun(Services().messagesLoad, "mh0029");
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().soundBank, "se_ac_gf.mlt", &kSoundTable);
}

void LoadMusicAndPaths() {
    Arena29Music();
    StageServiceRun(Services().fogColourAverage, 0xFF001020u, 0xFF001020u, 0xFF001020u);
    StageServiceRun(Services().paths, kPaths);
}

void FreeMessagesAndFog() {
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().objectLightsFree);
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
}

struct Step {
    const char* name;
    void (*run)();
};

const Step kLoadOrder[] = {
    {"land and textures", Arena29LandAndTextures},
    {"placement", Arena29Placement},
    {"cameras, particles and lights", LoadCamerasParticlesAndLights},
    {"music and paths", LoadMusicAndPaths},
    {"background", Arena29Background},
    {"kill zones and hooks", Arena29KillZonesAndHooks},
    {"fog and messages", LoadFogAndMessages},
};

const Step kFreeOrder[] = {
    {"messages and fog", FreeMessagesAndFog}, {"hooks", Arena29HooksFree},
    {"particles and textures", Arena29ParticlesAndTexturesFree}, {"background", Arena29BackgroundFree},
    {"placement", Arena29PlacementFree},
};

} // namespace

ModuleDescriptor Stage56Descriptor = {{'S', 'T', 'G', '2', '9', ' ', ' ', ' '}, kModuleKindPlay, Stage56Load,
                                     Stage56Free, {.exec = NullTaskFunc}};

void Stage56Prolog() { ModuleDescriptorSet(&Stage56Descriptor); }

void Stage56Load() {
    g_loaded = true;
    for (const Step& step : kLoadOrder) step.run();
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage56Free() {
    if (!g_loaded) return;
    g_loaded = false;
    for (const Step& step : kFreeOrder) step.run();
}
