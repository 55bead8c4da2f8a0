// The shared load and release steps of the stages that place other stages'
// objects, run through the stage services.
#include "src/stage_kit/harbour/yard_steps.h"

#include <algorithm>

#include "graphics/texture/qz_texlist.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_ground.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/harbour/bg_wb.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/stage_kit/harbour/yard_bgm_start.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"

namespace {

// Runs a stage's load and release in small steps, most of which hand names and tables from a
// YardStage row to the current stage services. What has to outlast a step stays in file-level
// state: the first model group, the kill zones, the fog record and the placement pointer. Loading
// and freeing textures pass the same model groups. The sky and sea lists are cut from one
// background list after its load and emptied on release.
const StageServices& Services() { return *StageServicesCurrent; }


// The sky's three textures come first in the background list, the sea's
// twenty after them.
constexpr std::uint32_t kSkyTextures = 3;
constexpr std::uint32_t kSeaTextures = 20;
// The sea: a player who enters the zone sinks.
constexpr std::uint32_t kSeaZoneFlags = 0x0203FFFFu;

// The effect lists, then the land list where a stage puts it there, then
// the end of the group.
constexpr int kGroupSlots = 40;
qzTexList* g_firstGroup[kGroupSlots];
// Holds the array's address, so refilling g_firstGroup is enough to change what YardModelGroups
// returns.
qzTexList* const* const g_groups[] = {g_firstGroup, nullptr};

KillZoneEntry g_killZones[2];
FogRecord g_fog;
void* g_placement;

} // namespace

void YardFirstGroupSet(qzTexList* land) {
    int n = 0;
    // The loop stops at 38 of the 40 slots, so that the land can take index 38 and index 39 stays
    // null as the end.
    while (n < kGroupSlots - 2 && EffCommonTexLists[n]) {
        g_firstGroup[n] = EffCommonTexLists[n];
        ++n;
    }
    if (land) g_firstGroup[n++] = land;
    // Clears leftovers too, so a shorter group keeps no list from an earlier stage.
    std::fill(g_firstGroup + n, g_firstGroup + kGroupSlots, nullptr);
}

qzTexList* const* const* YardModelGroups() { return g_groups; }

void YardBgmStart() { TaskCreateWithWork(kTaskEntity, 0, Stage51BgmStartExec, "BgmStart"); }

void YardLandAndTextures(const YardStage& stage) {
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol(stage.land)));
    auto* land = static_cast<qzTexList*>(StageSymbol(stage.landTextures));
    // The land list has to be in its row or group before the texture load below is given them.
    if (stage.landRow >= 0) stage.textures[stage.landRow].list = land;
    YardFirstGroupSet(stage.landInGroup ? land : nullptr);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(stage.textures),
                    YardModelGroups());
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(stage.background),
        static_cast<qzTexList* const* const*>(nullptr));
    const qzTexList& bg = *stage.background[0].list;
    Stage12SkyTex = bg;
    if (Stage12SkyTex.count > kSkyTextures) Stage12SkyTex.count = kSkyTextures;
    Stage12SeaTex = {};
    // The test also keeps the unsigned subtraction from wrapping. With 23 textures the sea gets
    // 20, with 10 it gets 7, and with 3 or fewer its list stays empty.
    if (bg.textures && bg.count > kSkyTextures) {
        // Points into the background list's entries, so it is valid only as long as they are.
        Stage12SeaTex.textures = bg.textures.get() + kSkyTextures;
        Stage12SeaTex.count = std::min(bg.count - kSkyTextures, kSeaTextures);
    }
}

void YardPlacementLoad(const ObjectList* list) {
    // Without a loader the list is still set, with null as its placement.
    g_placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, list, g_placement);
}

void* (*YardPairLoader)(int minimumCount, const char* sName, const char* uName) = SetFileLoadPair;

void YardPlacementLoadPair(const ObjectList* list, const char* sName, const char* uName) {
    g_placement = YardPairLoader ? YardPairLoader(2048, sName, uName) : nullptr;
    StageServiceRun(Services().placementSet, list, g_placement);
}

void YardCamerasParticles() {
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
}

void YardBackground(const YardStage& stage, void (*sky)(Task*), void (*sea)(Task*)) {
    if (Task* task = Stage12BgStartWith(stage.sky, stage.sea)) {
        task->display = sky;
        task->displaySorted = sea;
    }
}

void YardKillZones() {
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol("wb_killzone"))) g_killZones[n++] = {kSeaZoneFlags, zone};
    // If the symbol is missing, n is still 0 and the end row comes first, which makes the list
    // empty.
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void YardHooks() {
    for (const int slot : {kHookRingLoss, kHookItemPanel, kHookWaterRipple}) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().splashTexturesLoad);
    StageServiceRun(Services().hookInstall, static_cast<int>(kHookFlash));
    StageServiceRun(Services().hookInstall, static_cast<int>(kHookGlowDraw));
}

void YardFog(const YardStage& stage) {
    StageServiceRun(Services().fogStart, stage.fog, &g_fog);
    StageServiceRun(Services().fogOff);
}

void YardMessages(const char* messages, const char* hints) {
    StageServiceRun(Services().messagesLoad, messages);
    StageServiceRun(Services().hintBoxLoad, hints);
    StageServiceRun(Services().callbacksSet);
}

void YardBrokenSmoke() {
    if (Services().brokenSmokeStart) Services().brokenSmokeStart();
    // Checked after the service has run, so a smoke task already in slot 1 is not started twice.
    if (PlayerTasks[1] && !BrokenDownSmokeTasks[1]) BrokenDownSmokeStart(1);
}

void YardSoundBank() { StageServiceRun(Services().soundBank, "se_ac_wb.mlt", &Stage12SoundTable); }

void YardMessagesFree() {
    StageServiceRun(Services().hintBoxFree);
    StageServiceRun(Services().messagesFree);
}

void YardFogFree() {
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
}

void YardHooksFree() {
    // Glow and flash, installed last, are cleared first, and the ripple hook goes before the
    // splash textures are freed.
    for (const int slot : {kHookGlowDraw, kHookFlash, kHookWaterRipple}) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().splashTexturesFree);
    for (const int slot : {kHookRingLoss, kHookItemPanel}) StageServiceRun(Services().hookClear, slot);
}

void YardTablesFree(const TexlistPair* textures, const TexlistPair* background) {
    StageServiceRun(Services().particlesFree);
    // The groups must still be those of the load, so YardFirstGroupSet must not run in between.
    StageServiceRun(Services().texturesFree, textures, YardModelGroups());
    StageServiceRun(Services().texturesFree, background, static_cast<qzTexList* const* const*>(nullptr));
}

void YardTexturesFree(const YardStage& stage) {
    YardTablesFree(stage.textures, stage.background);
    Stage12SkyTex = {};
    // The sea list pointed into the background entries released above, so it must not keep that
    // pointer.
    Stage12SeaTex = {};
}

void YardPlacementFree() {
    StageServiceRun(Services().setObjectDelete);
    if (g_placement) StageServiceRun(Services().placementFree, g_placement);
    // Cleared so that a second release does not free the same placement again.
    g_placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
}

void YardSeaFree() { Stage12SeaFree(); }
