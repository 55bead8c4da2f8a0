// The load and release steps of stage 29's arena that stages 29 and 56
// share, run through the stage services.
#include "src/stage_kit/walker_rival/stg29_arena_steps.h"

#include "graphics/texture/qz_texlist.h"
#include "src/BossCommon/boss.h"
#include "src/camera/camera.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/walker_rival/stg29_arena.h"
#include "src/stage_kit/walker_rival/walker_arena.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Sets up and tears down an arena by passing this file's tables and state to the function pointers
// of the current StageServices. The load steps fill the texture lists, fog record, placement
// pointer and background task kept here, and the release steps hand them back. The background task
// draws through three sub-lists cut from the loaded background list, so they are cut after that
// load and emptied before its release.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtexCommon, g_objtex29, g_bgtex;
// The services receive only a pointer to this table, so the null pair has to stay last to mark its
// end.
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"boss_pwguage_tex", &BossPowerGuageTexlist}, {"objtex_stg29", &g_objtex29}, {nullptr, nullptr},
};
TexlistPair g_bgTable[] = {{"bgtex29", &g_bgtex}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};
// Sub-lists over g_bgtex's pictures; they have no entry in either texture table and are filled by
// the cut after the load.
qzTexList g_sky, g_space1, g_space2;

const LightSlot kLightA = {{0.3f, 0.1f, 1.0f}, 1.0f, 0.45f, {1.0f, 1.0f, 1.0f}};
const LightSlot kLightB = {{0.3f, 0.1f, 1.0f}, 0.5f, 0.43f, {1.0f, 1.0f, 1.0f}};
const KillZoneEntry kKillZones[] = {{0, nullptr}};

FogRecord g_fog;
// Kept from load to release so that placementFree gets the same pointer that placementLoad
// returned.
void* g_placement;
Task* g_background;

void BgDraw(Task*) { WalkerSpaceBgDraw({&g_sky, &g_space1, &g_space2}); }

} // namespace

void Arena29LandAndTextures() {
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol("objLandTable0029")));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
    // Has to follow the load of g_bgTable, because the cut reads g_bgtex's pictures and leaves all
    // three lists empty when there are fewer than four.
    WalkerSpaceListsCut(&g_bgtex, {&g_sky, &g_space1, &g_space2});
}

void Arena29Placement() {
    // The service pointer is tested here because its result is needed; without it the object list
    // is still set, with null placement data.
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage29ObjectList, g_placement);
}

void Arena29CamerasParticlesAndLights() {
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    StageServiceRun(Services().lightDefaults, &kLightA, &kLightB);
}

void Arena29Background() {
    g_background = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "BgExec");
    // The exec does nothing, so the task exists for its display; if creation failed there is
    // simply no background.
    if (g_background) g_background->display = BgDraw;
}

void Arena29KillZonesAndHooks() {
    StageServiceRun(Services().killZones, kKillZones);
    for (const int slot : {kHookRingLoss, kHookItemPanel}) StageServiceRun(Services().hookInstall, slot);
}

void Arena29FogStart() { StageServiceRun(Services().fogStart, "stg29_fog.bin", &g_fog); }

void Arena29Music() {
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, "BOSS_03.ADX");
}

void Arena29HooksFree() {
    // These slots must stay the same pair that Arena29KillZonesAndHooks installs.
    for (const int slot : {kHookRingLoss, kHookItemPanel}) StageServiceRun(Services().hookClear, slot);
}

void Arena29ParticlesAndTexturesFree() {
    StageServiceRun(Services().particlesFree);
    // Emptied before the textures go: WalkerSpaceBgDraw skips a list without pictures, so a
    // background task that is still alive does not draw from released ones.
    g_sky = g_space1 = g_space2 = {};
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_bgTable), static_cast<qzTexList* const* const*>(nullptr));
}

void Arena29BackgroundFree() {
    if (g_background) StageServiceRun(Services().taskDelete, g_background);
    // Cleared so that a repeated release does not delete the same task twice.
    g_background = nullptr;
}

void Arena29PlacementFree() {
    // The set service was given g_placement, so the set objects are deleted before that data is
    // freed.
    StageServiceRun(Services().setObjectDelete);
    if (g_placement) StageServiceRun(Services().placementFree, g_placement);
    g_placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
}
