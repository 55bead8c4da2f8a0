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

const StageServices& Services() { return *StageServicesCurrent; }

template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}

void Call(void (*step)()) {
    if (step) step();
}

// The streets have no paths of their own; the highway's are its data.
const PathRecord* const kPaths[] = {nullptr};

void LoadTextures(const CityStage& s) {
    s.texTable[s.texLandRow].list = static_cast<qzTexList*>(StageSymbol(s.landTextures));
    Call(s.texturesGather);
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(s.texTable), s.texModels);
    Run(Services().texturesLoad, static_cast<const TexlistPair*>(s.skyTable), s.skyModels);
}

void LoadKillZones(const CityStage& s) {
    int n = 0;
    for (int i = 0; i < s.killZoneCount && i < kCityKillZonesMax; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%d", s.killZonePrefix, i);
        const std::uint32_t flags = i < s.killZonesPlain ? s.killZoneFlags : s.killZoneFlagsMarked;
        if (const auto* zone = static_cast<const qzObject*>(StageSymbol(name))) s.slots->killZones[n++] = {flags, zone};
    }
    s.slots->killZones[n] = {0, nullptr};
    Run(Services().killZones, static_cast<const KillZoneEntry*>(s.slots->killZones));
}

void LoadMotions(CitySlots& slots, const char* header) {
    slots.lentRows = nullptr;
    const void* data = StageSymbol(header);
    if (!data) return;
    Stage13MotionRowsRead(data, slots.motionRows, kStage13MotionRowsMax);
    slots.lentRows = slots.motionRows;
    Run(Services().motionsInstall, static_cast<const StageMotionRow*>(slots.motionRows));
}

} // namespace

void CityLoad(const CityStage& s) {
    CitySlots& slots = *s.slots;
    slots.loaded = true;
    Run(Services().landInstall, static_cast<const void*>(StageSymbol(s.landTable)));
    Run(Services().landMapLoad, s.landMapFile, s.landMap);
    LoadTextures(s);
    slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    Run(Services().placementSet, s.objects, slots.placement);
    Run(Services().camerasLoad);
    Run(Services().particlesStart);
    Run(Services().lightDefaults, s.lightFirst, s.lightSecond);
    Call(s.lightsBetween);
    Run(Services().lightFileLoad, s.lightFile);
    Run(Services().musicFadeIn, 0); // the volume is reset for every play
    Call(s.music);
    Run(Services().paths, static_cast<const PathRecord* const*>(kPaths));
    Call(s.background);
    LoadKillZones(s);
    LoadMotions(slots, s.motionHeader);
    Run(Services().hookInstall, static_cast<int>(kHookRingLoss));
    Run(Services().hookInstall, static_cast<int>(kHookItemPanel));
    Run(Services().fogStart, s.fogFile, &slots.fog);
    Run(Services().messagesLoad, s.messages);
    if (s.hintBox) Run(Services().hintBoxLoad, s.hintBox);
    if (s.brokenSmoke && Services().brokenSmokeStart) Services().brokenSmokeStart();
    Run(Services().callbacksSet);
    Run(Services().soundBank, s.soundBank, s.sounds);
}

void CityFree(const CityStage& s) {
    CitySlots& slots = *s.slots;
    if (!slots.loaded) return;
    slots.loaded = false;
    if (s.hintBox) Run(Services().hintBoxFree);
    Run(Services().messagesFree);
    Run(Services().fogReset);
    Run(Services().fogOff);
    // The dirt-effect hook goes only while it still holds the common
    // function: other stages' loads install it.
    if (s.clearDigDust) Run(Services().hookClear, static_cast<int>(kHookDigDust));
    Run(Services().hookClear, static_cast<int>(kHookRingLoss));
    Run(Services().hookClear, static_cast<int>(kHookItemPanel));
    Run(Services().particlesFree);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(s.texTable), s.texModels);
    Run(Services().texturesFree, static_cast<const TexlistPair*>(s.skyTable), s.skyModels);
    Call(s.texturesForget);
    Run(Services().setObjectDelete);
    if (slots.placement) Run(Services().placementFree, slots.placement);
    slots.placement = nullptr;
    Run(Services().landManagerDelete);
    Run(Services().landMapFree);
    // Players back to standing (those held by an event keep their action).
    Run(Services().motionsRemove, static_cast<const StageMotionRow*>(nullptr));
    if (slots.lentRows) Run(Services().motionsRemove, slots.lentRows);
    slots.lentRows = nullptr;
}
