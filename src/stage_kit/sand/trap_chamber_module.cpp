// The sand family's module frame: the load and the release of stages 25, 59
// and 26 on each stage's data.
#include "src/stage_kit/sand/trap_chamber_module.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_asioto.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/o_emerald.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/sand/trap_chamber_bg.h"
#include "src/stage_kit/sand/trap_chamber_motions.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_kept_task.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

#include <string>

namespace {

// Follows the global pointer afresh on each call and does not test it, so a service table must be
// in place before a stage is loaded or freed.
const StageServices& Services() { return *StageServicesCurrent; }



// --- Textures ---

qzTexList g_objtex, g_objtexCommon, g_fireBlue, g_fireGreen, g_fireRed, g_water, g_map, g_cont, g_bgtex;
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

} // namespace

// The nameless rows take the land list of the data library at load.
TexlistPair TrapChamberTexTable[] = {
    {"objtex_stg25", &g_objtex},         {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"stg25_fire_blue", &g_fireBlue},    {"stg25_fire_green", &g_fireGreen},   {"stg25_fire_red", &g_fireRed},
    {"stg25_water", &g_water},           {"stg25_map", &g_map},                {"grvconttex", &g_cont},
    {nullptr, nullptr},                  {nullptr, nullptr},
};
TexlistPair TrapChamberBgTable[] = {{"bgtex25", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};

// The background task may be null, because LoadTasks calls the bgStarted step even when the task
// could not be made.
void TrapChamberFootstepsOne(Task* bg) {
    if (bg) ObjectAsiotoStart(bg, 0, 9, 9);
}

void TrapChamberFootstepsBoth(Task* bg) {
    if (!bg) return;
    ObjectAsiotoStart(bg, 0, 9, 9);
    ObjectAsiotoStart(bg, 1, 9, 9);
}

namespace {

// --- The chamber's data ---

// Stage ids 0x0000 to 0x000A play the bank's cues of the same numbers; the
// last one is the sand pits' hiss of the background task.
constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr int kSoundRows = 11;
// A row's position is its sound id, so row 10 is the 0x000A that the background task plays. The
// count above must change with the rows.
constexpr SeBankEntry kSounds[kSoundRows] = {E(0), E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8), E(9), E(10)};
const SeBankTable kSoundTable = {kSoundRows, {0, 0, 0}, kSounds};

// The hunt's 16 hints, in sets of three numbers.
const EmeraldHintEntry kHuntHints[] = {
    {0, 0, {0, 1, 2}},    {0, 1, {3, 4, 5}},    {0, 2, {6, 7, 8}},    {0, 3, {9, 10, 11}},
    {0, 4, {12, 13, 14}}, {0, 5, {15, 16, 17}}, {0, 6, {18, 19, 20}}, {0, 7, {21, 22, 23}},
    {0, 8, {24, 25, 26}}, {0, 9, {27, 28, 29}}, {0, 10, {30, 31, 32}}, {0, 11, {33, 34, 35}},
    {0, 12, {36, 37, 38}}, {0, 13, {39, 40, 41}}, {0, 14, {42, 43, 44}}, {0, 15, {45, 46, 47}},
    {-1, 0, {0, 0, 0}},
};
// Counts the hints without the closing -1 row.
constexpr int kHuntHintCount = 16;

// Load installs and free clears from this one list, so a slot added here is handled on both sides.
constexpr int kHookRows[] = {kHookRingLoss,    kHookDigDust,     kHookItemPanel, kHookEmeraldPiece,
                             kHookEmeraldSign, kHookItemBoxBurst, kHookSkull,    kHookWaterRipple,
                             kHookFlash,       kHookWaterSplash};

// Room for one zone and the closing null entry. It is static because the service is handed a
// pointer to it.
KillZoneEntry g_killZones[2];

// The slots of the stage being loaded or released: the kept tasks' destructors
// forget themselves there.
TrapChamberSlots* g_slots;

void Call(void (*step)()) {
    if (step) step();
}

// The service answers first when there is one; the global mode is only the fallback.
bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

template <Task* TrapChamberSlots::*Slot>
void Forget(Task* task) {
    // The slot is a template argument, so each slot gets a plain function that fits the destructor
    // pointer. It looks through g_slots when the task ends, not when it was made, so g_slots must
    // then point at the owning stage.
    if (g_slots) StageKeptTaskForget(&(g_slots->*Slot), task);
}

template <Task* TrapChamberSlots::*Slot>
Task* StageTask(int level, TaskFunc exec, const char* name) {
    // Uses g_slots without a test, so TrapChamberLoad has to set it before the first task is made.
    return StageKeptTask(&(g_slots->*Slot), level, exec, name, Forget<Slot>);
}

void LoadLand(const TrapChamberStage& s) {
    const void* table = StageSymbol(s.landTable);
    // A missing table is only logged; the load goes on and hands the null to the install service.
    if (!table)
        Magic::Base::Log(Magic::Base::kLogError, s.source, "the land table \"%s\" is missing", s.landTable);
    if (s.landLit) {
        // Saved before the install call, so that TrapChamberFree can put back the mode from before
        // this stage.
        s.slots->savedLitMode = LandLitMode;
        StageServiceRun(Services().landInstallLit, table);
    } else {
        StageServiceRun(Services().landInstall, table);
    }
}

void LoadTextures(const TrapChamberStage& s) {
    // Both nameless rows must be filled before the load calls below read the tables.
    s.texTable[s.texLandRow].list = static_cast<qzTexList*>(StageSymbol(s.landTextures));
    s.bgTable[s.bgLandRow].list = static_cast<qzTexList*>(StageSymbol(s.landTextures));
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(s.texTable), g_texModels);
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(s.bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
}

void LoadPlacement(const TrapChamberStage& s) {
    // Without a load service the placement is null, and the object list is still set.
    s.slots->placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, s.objects, s.slots->placement);
}

void LoadLights(const TrapChamberStage& s) {
    StageServiceRun(Services().lightDefaults, &s.lightA, &s.lightB);
    StageServiceRun(Services().lightFileLoad, s.lightFile);
    if (s.keepLightsLoaded) StageLightKeepLoaded();
}

void LoadTasks(const TrapChamberStage& s) {
    // The fog task has an empty exec and exists only for its display function.
    if (Task* fog = StageTask<&TrapChamberSlots::fogExec>(0, NullTaskFunc, "FogExec")) fog->display = s.fogDisplay;
    Task* bg = StageTask<&TrapChamberSlots::background>(1, s.bgExec, "BgExec");
    if (bg) {
        bg->display = s.bgDisplay;
        if (s.bgDisplaySorted) bg->displaySorted = s.bgDisplaySorted;
    }
    if (s.bgStarted) s.bgStarted(bg);
}

void LoadKillZones(const TrapChamberStage& s) {
    int n = 0;
    if (const auto* zone = static_cast<const qzObject*>(StageSymbol(s.killZone)))
        g_killZones[n++] = {kKillZoneCharacters, zone};
    // Closes the list right after the last real entry: at index 1 with a zone, at index 0 when the
    // stage has none.
    g_killZones[n] = {0, nullptr};
    StageServiceRun(Services().killZones, static_cast<const KillZoneEntry*>(g_killZones));
}

void LoadHooks(const TrapChamberStage& s) {
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().splashTexturesLoad);
    Call(s.hooksInstalled);
}

void LoadFog(const TrapChamberStage& s) {
    StageServiceRun(Services().fogLoad, s.fogFile, s.fog);
    // The record is loaded, but the stage starts with the fog off.
    FogSuppressed = 0;
    StageServiceRun(Services().fogOff);
}

void LoadHunt(const TrapChamberStage& s) {
    StageServiceRun(Services().huntTablesSet, static_cast<const void*>(kHuntHints),
                    static_cast<const void*>(nullptr), kHuntHintCount);
    // Loads only into an empty slot, so a file that is already held is not lost.
    if (!s.slots->huntFile) s.slots->huntFile = StageServiceMake(Services().huntFileLoad, s.huntFile);
    StageServiceRun(Services().messagesLoad, s.messages);
    StageServiceRun(Services().hintBoxLoad, s.hints);
}

// The pieces of the hunt look like the stage's treasure in one-player play.
void LoadPieceLook(const TrapChamberStage& s) {
    // Leaves lookSet alone in two-player play, so the release does not touch the look table
    // either.
    if (TwoPlayers()) return;
    void* piece = StageSymbol(s.piece);
    void* piece2 = StageSymbol(s.piece2);
    auto* tex = static_cast<qzTexList*>(StageSymbol(s.pieceTextures));
    // One model and one texture list fill all three places, so the three pieces look alike.
    EmeraldLookTable = {0, {piece, piece, piece}, {piece2, piece2, piece2}, {tex, tex, tex}, 0xC0, 3.0f, 0x180};
    s.slots->lookSet = true;
}

void FreeHunt(TrapChamberSlots& slots) {
    StageServiceRun(Services().hintBoxFree);
    StageServiceRun(Services().messagesFree);
    if (slots.huntFile) StageServiceRun(Services().huntFileFree, slots.huntFile);
    // Cleared so that the next load reads the file again and a second release cannot free it
    // twice.
    slots.huntFile = nullptr;
    StageServiceRun(Services().huntTablesClear, true);
}

void FreePlacement(TrapChamberSlots& slots) {
    // The placed objects go first, and only then the placement data they were set from.
    StageServiceRun(Services().setObjectDelete);
    if (slots.placement) StageServiceRun(Services().placementFree, slots.placement);
    slots.placement = nullptr;
}

} // namespace

void TrapChamberLoad(const TrapChamberStage& s) {
    // Comes first, because the task helpers and the destructors find their slots through it.
    g_slots = s.slots;
    TrapChamberSlots& slots = *s.slots;
    slots.loaded = true;
    StageServiceRun(Services().fogColourAverage, 0u, 0u, 0u);
    StageTask<&TrapChamberSlots::bgClip>(0, s.bgClipExec, "BgClip");
    LoadLand(s);
    LoadTextures(s);
    LoadPlacement(s);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    LoadLights(s);
    StageServiceRun(Services().musicFadeIn, 0);
    StageServiceRun(Services().musicSetStage, s.music);
    StageServiceRun(Services().paths, static_cast<const PathRecord* const*>(nullptr));
    LoadTasks(s);
    LoadKillZones(s);
    Call(s.motionsRegister);
    LoadHooks(s);
    LoadFog(s);
    Call(s.fogLoaded);
    StageServiceRun(Services().objectLightsStart);
    LoadHunt(s);
    // Started only when the slot is empty; TrapChamberFree empties it for the next load.
    if (!slots.smoke) slots.smoke = StageServiceMake(Services().smokeStart, 0);
    StageServiceRun(Services().callbacksSet);
    LoadPieceLook(s);
    StageServiceRun(Services().soundBank, s.soundBank, &kSoundTable);
    // No value map is loaded, yet one is marked loaded: the land's value
    // lookups give their callers' defaults instead of all bits.
    LandMapLoaded = 1;
    // The floor task is optional and, like the fog task, does its work in the display function
    // alone.
    if (s.floor)
        if (Task* floor = StageTask<&TrapChamberSlots::floor>(1, NullTaskFunc, "ObjectFloorExec"))
            floor->display = Stage25FloorDisplay;
    Call(s.loadLast);
}

// The room, background, fog and floor tasks end with the stage's tasks.
void TrapChamberFree(const TrapChamberStage& s) {
    TrapChamberSlots& slots = *s.slots;
    // A release without a load, or a second one, stops here, so nothing is freed twice.
    if (!slots.loaded) return;
    // Another stage may have been loaded since, so the destructors are pointed back at this
    // stage's slots.
    g_slots = s.slots;
    slots.loaded = false;
    // Put back only if this stage changed it, which keeps a look set elsewhere.
    if (slots.lookSet) EmeraldLookTable = EmeraldLookDefault;
    slots.lookSet = false;
    FreeHunt(slots);
    StageServiceRun(Services().objectLightsFree);
    Call(s.objectLightsFreed);
    StageServiceRun(Services().fogReset);
    FogSuppressed = 0;
    StageServiceRun(Services().fogOff);
    Call(s.beforeHooksClear);
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().splashTexturesFree);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(s.texTable), g_texModels);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(s.bgTable),
        static_cast<qzTexList* const* const*>(nullptr));
    FreePlacement(slots);
    StageServiceRun(Services().landManagerDelete);
    // Mirrors LoadLand: the saved mode is valid only when the lit install ran.
    if (s.landLit) LandLitMode = slots.savedLitMode;
    Call(s.motionsRelease);
    // The pointer is only dropped here, not freed; left set, it would stop the next load from
    // starting the smoke.
    slots.smoke = nullptr;
}
