// The deserts' module frame: the load and the release of stages 21 and 23 on
// each stage's data.
#include "src/stage_kit/sand/desert_module.h"

#include <cstdio>

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

// Sets up and tears down a desert stage from its DesertStage descriptor, almost wholly through the
// stage services. What the load creates is kept in the stage's DesertSlots, and g_slots points
// there so that the destructors of the kept tasks can clear their entries. The texture stub tables
// are kept in file statics because the release passes the same ones back. DesertFree acts only
// after a DesertLoad, since it returns unless the loaded flag is set.
const StageServices& Services() { return *StageServicesCurrent; }



// The stubs the tables bind: the stage's own (when it has any) ahead of the
// common objects'; kept from the load for the release.
qzTexList* const* g_texModels[] = {EffCommonTexLists, nullptr, nullptr};
// The last element stays null and ends the table, as in g_texModels.
qzTexList* const* g_bgModels[] = {nullptr, nullptr};
// One more than the limit, for the closing row with a null zone.
KillZoneEntry g_killZones[kDesertKillZonesMax + 1];

// The slots of the stage being loaded or released: the kept tasks'
// destructors forget themselves there.
DesertSlots* g_slots;

// Asks the service when there is one, else the game's own mode flag.
bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

void Call(void (*step)()) {
    if (step) step();
}

// Clears the slot only if it still holds this very task, so an old task that ends late can't wipe
// out its successor's entry.
void BgClipClear(Task* task) {
    if (g_slots && g_slots->bgClip == task) g_slots->bgClip = nullptr;
}
// The ambience is bound to the task: it stops with it.
void BgClear(Task* task) {
    SeStopByOwner(task);
    if (g_slots && g_slots->background == task) g_slots->background = nullptr;
}

void InstallLand(const DesertStage& s, const void* land) {
    if (s.landLit)
        StageServiceRun(Services().landInstallLit, land);
    else
        StageServiceRun(Services().landInstall, land);
}

void LoadLand(const DesertStage& s) {
    // Taken before the lit install, so that DesertFree can give back the mode that held before
    // this stage.
    if (s.landLit) s.slots->savedLitMode = LandLitMode;
    const auto* table = static_cast<const LandTable*>(StageSymbol(s.landTable));
    if (!table) {
        Magic::Base::Log(Magic::Base::kLogError, s.source, "the land table \"%s\" is missing: no land", s.landTable);
        *s.installed = nullptr;
        // The install still runs, with null, so that the service and the descriptor's installed
        // pointer agree that there is no land.
        InstallLand(s, nullptr);
        return;
    }
    *s.landCopy = *table;
    // Only the copy is changed; the table in the stage data keeps its own distance, and the next
    // load copies it afresh.
    s.landCopy->drawDistance = s.landDrawDistance;
    *s.installed = s.landCopy;
    InstallLand(s, s.landCopy);
}

void GatherStubs(const DesertStage& s) {
    qzTexList* const* own = s.objectStubs ? s.objectStubs() : nullptr;
    // Without own stubs the common lists move up to the first place and the second becomes null.
    // Leaving the first null would end the table before the common lists.
    g_texModels[0] = own ? own : EffCommonTexLists;
    g_texModels[1] = own ? EffCommonTexLists : nullptr;
    g_bgModels[0] = s.backgroundStubs ? s.backgroundStubs() : nullptr;
}

// Gives null instead of a table whose first entry is null when the stage has no background stubs.
qzTexList* const* const* BgModels() { return g_bgModels[0] ? g_bgModels : nullptr; }

void LoadTextures(const DesertStage& s) {
    // The land's row gets its list only at load time, so this must come before the texture service
    // reads the table.
    s.texTable[s.texLandRow].list = static_cast<qzTexList*>(StageSymbol(s.landTextures));
    GatherStubs(s);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(s.texTable),
        static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(s.bgTable), BgModels());
}

void LoadPlacement(const DesertStage& s) {
    // Stays null when there is no load service; FreePlacement then skips the free.
    s.slots->placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, s.objects, s.slots->placement);
}

void LoadBackground(const DesertStage& s) {
    // A background task that is still alive is kept, so a repeated load doesn't start a second
    // one. BgClear empties the slot when the task ends.
    if (s.slots->background) return;
    if (Task* bg = TaskCreateWithWork(kTaskEntity, 1, s.bgExec, "BgExec")) {
        bg->display = s.bgDisplay;
        bg->destructor = BgClear;
        s.slots->background = bg;
    }
}

void LoadKillZones(const DesertStage& s) {
    int n = 0;
    // The second bound keeps the closing row inside g_killZones however large the descriptor's
    // count is.
    for (int k = 0; k < s.killZoneCount && k < kDesertKillZonesMax; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%d", s.killZonePrefix, k);
        // Missing zones leave no gap: if number 1 of three is absent, 0 and 2 become rows 0 and 1.
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) g_killZones[n++] = {s.killZoneFlags, zone};
    }
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadSmoke(const DesertStage& s) {
    // The && binds before the ?:, so two smokes need both the descriptor's flag and two-player
    // play.
    const int players = s.smokeBothPlayers && TwoPlayers() ? 2 : 1;
    for (int n = 0; n < players; ++n)
        if (!s.slots->smoke[n]) s.slots->smoke[n] = StageServiceMake(Services().smokeStart, n);
}

void LoadFog(const DesertStage& s) {
    StageServiceRun(Services().fogStart, s.fogFile, s.fog);
    // Cleared after the fog start, so this step ends with the flag off whatever the start left in
    // it.
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
}

void FreePlacement(DesertSlots& slots) {
    // The placed objects go first, while the placement data they were set from still exists.
    StageServiceRun(Services().setObjectDelete);
    if (slots.placement) StageServiceRun(Services().placementFree, slots.placement);
    slots.placement = nullptr;
}

} // namespace

void DesertLoad(const DesertStage& s) {
    // Set before any task is made, so that the destructors find the right slots from the start.
    g_slots = s.slots;
    DesertSlots& slots = *s.slots;
    slots.loaded = true;
    qzFogColorAverage(s.fogColourAverage, s.fogColourAverage, s.fogColourAverage);
    // Like the background, a clip task still held from before is reused.
    if (!slots.bgClip) {
        if ((slots.bgClip = TaskCreateWithWork(kTaskEntity, 0, s.bgClipExec, "BgClip")))
            slots.bgClip->destructor = BgClipClear;
    }
    LoadLand(s);
    LoadTextures(s);
    LoadPlacement(s);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    Call(s.lightsBefore);
    StageServiceRun(Services().lightFileLoad, s.lightFile);
    // The service keeps the track's name instead while a mini event is due.
    StageServiceRun(Services().musicFadeIn, 0);
    // The demo track needs both demo play and a track of its own; otherwise the normal one is set.
    StageServiceRun(Services().musicSetStage, DemoMode && s.demoMusic ? s.demoMusic : s.music);
    StageServiceRun(Services().paths, static_cast<const PathRecord* const*>(nullptr));
    LoadBackground(s);
    LoadKillZones(s);
    Call(s.motionsRegister);
    for (const int slot : s.hooks) StageServiceRun(Services().hookInstall, slot);
    LoadSmoke(s);
    LoadFog(s);
    if (s.objectLights) StageServiceRun(Services().objectLightsStart);
    StageServiceRun(Services().messagesLoad, s.messages);
    if (!slots.brokenSmoke) slots.brokenSmoke = StageServiceMake(Services().brokenSmokeStart);
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().clipRange, -3.0f, -50000.0f);
    StageServiceRun(Services().soundBank, s.soundBank, s.sounds);
    // Only ever raised here; a stage without the flag leaves the value as it was.
    if (s.landMapLoaded) LandMapLoaded = 1;
    Call(s.loadLast);
    ExplosionTexLoad();
}

void DesertFree(const DesertStage& s) {
    DesertSlots& slots = *s.slots;
    // Makes a second release do nothing, so textures and placement are not freed twice.
    if (!slots.loaded) return;
    // Another stage's load may have moved the pointer since, and the deletions below run
    // destructors that use it.
    g_slots = s.slots;
    slots.loaded = false;
    StageServiceRun(Services().messagesFree);
    if (s.freeBgClip) {
        if (slots.bgClip) StageServiceRun(Services().taskDelete, slots.bgClip);
        // Cleared here as well, so the slot is empty even if the destructor hasn't run by now.
        // Without freeBgClip the slot is left to the destructor.
        slots.bgClip = nullptr;
    }
    // The object-light task is left to end with the stage's tasks; a later
    // load's start replaces one that is still there.
    StageServiceRun(Services().fogReset);
    FogOnFlag = 0;
    StageServiceRun(Services().fogOff);
    for (const int slot : s.hooks) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    // Uses the stub table as the load left it; gathering again here could give other lists than
    // the ones bound.
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(s.texTable),
        static_cast<qzTexList* const* const*>(g_texModels));
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(s.bgTable), BgModels());
    FreePlacement(slots);
    StageServiceRun(Services().landManagerDelete);
    // Restored once the land manager is gone, and only for a lit land, since otherwise no mode was
    // saved.
    if (s.landLit) LandLitMode = slots.savedLitMode;
    *s.installed = nullptr;
    Call(s.motionsRelease);
    // These end with the stage's tasks.
    slots.smoke[0] = slots.smoke[1] = nullptr;
    // The load makes smoke only for null slots, so a stale pointer left here would keep the next
    // load from starting it.
    slots.brokenSmoke = nullptr;
}
