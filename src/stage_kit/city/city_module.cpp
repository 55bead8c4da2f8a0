// The streets' module frame: the load's and the release's steps in their
// order, on the stage's data.
#include "src/stage_kit/city/city_module.h"

#include <cstdio>

#include "src/core/texture.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/stage_light.h"

namespace {

// Takes a stage's data record through the service table, with the stage's own functions called in
// between; a null one of those is skipped. CityLoad keeps in the stage's CitySlots the placement
// and motion rows that have to be given back. CityFree reads the same slots, so both must be
// called with the same record. The `loaded` flag pairs them: a release with no load before it
// returns at once.
const StageServices& Services() {
    return *StageServicesCurrent;
}

void Call(void (*step)()) {
    if (step) step();
}

// The streets have no paths of their own; the highway's are its data.
const PathRecord* const kPaths[] = {nullptr};

// The land's list has to stand in its row, and the gathered lists in theirs, before texTable goes
// to the load service.
void LoadTextures(const CityStage& s) {
    s.texTable[s.texLandRow].list = static_cast<qzTexList*>(StageSymbol(s.landTextures));
    Call(s.texturesGather);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(s.texTable), s.texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(s.skyTable), s.skyModels);
}

// `i` numbers the model and picks its flags, `n` the slot, so a missing model leaves no gap: with
// three zones and number 1 absent, 0 and 2 fill slots 0 and 1 and the end row is slot 2.
void LoadKillZones(const CityStage& s) {
    int n = 0;
    for (int i = 0; i < s.killZoneCount && i < kCityKillZonesMax; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%d", s.killZonePrefix, i);
        const std::uint32_t flags = i < s.killZonesPlain ? s.killZoneFlags : s.killZoneFlagsMarked;
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name)))
            s.slots->killZones[n++] = {flags, zone};
    }
    // Written even with no zones; the array has one entry beyond kCityKillZonesMax for it.
    s.slots->killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(s.slots->killZones));
}

void LoadMotions(CitySlots& slots, const char* header) {
    // Cleared first, so a stage without motion data leaves no rows for CityFree to remove.
    slots.lentRows = nullptr;
    const void* data = StageSymbol(header);
    if (!data) return;
    Stage13MotionRowsRead(data, slots.motionRows, kStage13MotionRowsMax);
    // Points into the slots' own array, so the slots must outlive the installed rows.
    slots.lentRows = slots.motionRows;
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(slots.motionRows));
}

} // namespace

void CityLoad(const CityStage& s) {
    CitySlots& slots = *s.slots;
    slots.loaded = true;
    StageServiceRun(Services().landInstall, static_cast<const void*>(StageSymbol(s.landTable)));
    StageServiceRun(Services().landMapLoad, s.landMapFile, s.landMap);
    LoadTextures(s);
    slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, s.objects, slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageServiceRun(Services().lightDefaults, s.lightFirst, s.lightSecond);
    Call(s.lightsBetween);
    StageServiceRun(Services().lightFileLoad, s.lightFile);
    StageServiceRun(Services().musicFadeIn, 0); // the volume is reset for every play
    Call(s.music);
    StageServiceRun(Services().paths, static_cast<const PathRecord* const*>(kPaths));
    Call(s.background);
    LoadKillZones(s);
    LoadMotions(slots, s.motionHeader);
    StageServiceRun(Services().hookInstall, static_cast<int>(kHookRingLoss));
    StageServiceRun(Services().hookInstall, static_cast<int>(kHookItemPanel));
    StageServiceRun(Services().fogStart, s.fogFile, &slots.fog);
    StageServiceRun(Services().messagesLoad, s.messages);
    // CityFree frees the hint box on the same test; the two conditions must stay alike.
    if (s.hintBox) StageServiceRun(Services().hintBoxLoad, s.hintBox);
    if (s.brokenSmoke && Services().brokenSmokeStart) Services().brokenSmokeStart();
    StageServiceRun(Services().callbacksSet);
    StageServiceRun(Services().soundBank, s.soundBank, s.sounds);
}

void CityFree(const CityStage& s) {
    CitySlots& slots = *s.slots;
    if (!slots.loaded) return;
    // The flag drops before the steps run, so a second call does nothing until CityLoad sets it
    // again.
    slots.loaded = false;
    if (s.hintBox) StageServiceRun(Services().hintBoxFree);
    StageServiceRun(Services().messagesFree);
    StageServiceRun(Services().fogReset);
    StageServiceRun(Services().fogOff);
    // The dirt-effect hook goes only while it still holds the common
    // function: other stages' loads install it.
    if (s.clearDigDust) StageServiceRun(Services().hookClear, static_cast<int>(kHookDigDust));
    StageServiceRun(Services().hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(Services().hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(s.texTable), s.texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(s.skyTable), s.skyModels);
    Call(s.texturesForget);
    StageServiceRun(Services().setObjectDelete);
    // Placement is null when there was no load service; clearing the pointer afterwards keeps the
    // freed block from being handed on again.
    if (slots.placement) StageServiceRun(Services().placementFree, slots.placement);
    slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
    StageServiceRun(Services().landMapFree);
    // Players back to standing (those held by an event keep their action).
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr));
    if (slots.lentRows) StageServiceRun(Services().motionsRemove, slots.lentRows);
    slots.lentRows = nullptr;
}
