// Stage 00's module: the load and release through the stage services.
#include "src/stg00_Test/stg00.h"

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_particle.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

// Sets stage 00 up and takes it down by handing its tables and data names to the service table
// behind StageServicesCurrent, which must point at a table before either step runs. Stage00Prolog
// makes the descriptor current, and the descriptor carries Stage00Load and Stage00Free as entry
// points. The load keeps the placement pointer in g_slots, and the release passes it back along
// with the same texture and hook tables, so both steps work on matching arguments.
const StageServices& Services() { return *StageServicesCurrent; }


qzTexList g_objtexCommon;
TexlistPair g_texTable[] = {
    {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon}, {nullptr, nullptr}};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, nullptr};

// The cue number is the one field that differs between rows; it is narrowed to 8 signed bits, so a
// cue has to stay at or below 127.
constexpr SeBankEntry E(int cue) { return {5, static_cast<std::int8_t>(cue), 0, 0, 0, 0}; }
constexpr SeBankEntry kSounds[kStage00SoundRows] = {E(0), E(1), E(2),  E(3),  E(4),  E(5),  E(6), E(7),
                                                    E(8), E(9), E(10), E(11), E(12), E(13), E(14)};
const SeBankTable kSoundTable = {kStage00SoundRows, {0, 0, 0}, kSounds};

// Ring scatter, particle spawn (the dirt effect), item panel, emerald and
// emerald sign.
constexpr int kHookRows[] = {kHookRingLoss, kHookDigDust, kHookItemPanel, kHookEmeraldPiece, kHookEmeraldSign};

// Stands in when the stage data has no path list: it holds just the terminator, so the paths
// service still gets a null-ended list instead of a null pointer.
const PathRecord* const kNoPaths[] = {nullptr};

struct Stage00Slots {
    void* placement;
    bool loaded;
};
Stage00Slots g_slots;


// The stage's paths come with its data as a null-ended list.
const PathRecord* const* StagePaths() {
    auto* list = static_cast<const PathRecord* const*>(StageSymbol("stg00_paths"));
    return list ? list : kNoPaths;
}

} // namespace

ModuleDescriptor Stage00Descriptor = {{'S', 'T', 'G', '0', '0', ' ', ' ', ' '}, kModuleKindPlay, Stage00Load,
                                     Stage00Free, {.exec = NullTaskFunc}};

void Stage00Prolog() { ModuleDescriptorSet(&Stage00Descriptor); }

void Stage00Load() {
    g_slots.loaded = true;
    LandLitMode = 0;
    // A missing land table is logged and the rest of the load goes on without land.
    if (const auto* land = static_cast<const LandTable*>(StageSymbol("objLandTable0000")))
        LandManager(land);
    else
        Magic::Base::Log(Magic::Base::kLogError, "stg00", "the stage data has no \"objLandTable0000\": skipped");
    StageServiceRun(Services().texturesLoad, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    // Called directly because the result is needed: it goes on to placementSet with the object
    // list and is kept for the release. Without a placementLoad service it stays null.
    g_slots.placement = Services().placementLoad ? Services().placementLoad() : nullptr;
    StageServiceRun(Services().placementSet, &Stage00ObjectList, g_slots.placement);
    StageServiceRun(Services().camerasLoad);
    StageServiceRun(Services().particlesStart);
    StageServiceRun(Services().paths, StagePaths());
    StageServiceRun(Services().lightFileLoad, "stg00_light.bin");
    for (const int slot : kHookRows) StageServiceRun(Services().hookInstall, slot);
    StageServiceRun(Services().soundBank, "b04_test.mlt", &kSoundTable);
    StageServiceRun(Services().callbacksSet);
}

// The descriptor stays current after its unload until another prolog
// replaces it: what the load made is released once.
void Stage00Free() {
    // Clearing the flag right after this test makes a second call return here, so nothing is
    // released twice.
    if (!g_slots.loaded) return;
    g_slots.loaded = false;
    for (const int slot : kHookRows) StageServiceRun(Services().hookClear, slot);
    StageServiceRun(Services().particlesFree);
    StageServiceRun(Services().texturesFree, static_cast<const TexlistPair*>(g_texTable), g_texModels);
    StageServiceRun(Services().setObjectDelete);
    if (g_slots.placement) StageServiceRun(Services().placementFree, g_slots.placement);
    g_slots.placement = nullptr;
    StageServiceRun(Services().landManagerDelete);
}
