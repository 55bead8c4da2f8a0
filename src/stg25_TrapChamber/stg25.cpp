// Stage 25, the trap chamber: its module. The load and the release are the
// trap chamber's frame on this stage's data; every play frame starts the fog
// manager when none runs.
#include "src/stg25_TrapChamber/stg25.h"

#include "src/core/module.h"
#include "src/effect/ef_fog.h"
#include "src/stage_kit/sand/trap_chamber_bg.h"
#include "src/stage_kit/sand/trap_chamber_module.h"
#include "src/stage_kit/sand/trap_chamber_motions.h"
#include "src/stage_module/stage_module_frame.h"

FogRecord Stage25Fog;

namespace {

TrapChamberSlots g_slots;

// The lit land, the lights kept for the objects, one player's footsteps.
const TrapChamberStage kStage = {
    "stg25",
    "objLandTable0025",
    true,
    "texlist_landtx25",
    TrapChamberTexTable,
    kTrapChamberLandRow,
    TrapChamberBgTable,
    kTrapChamberBgLandRow,
    &Stage25ObjectList,
    {{0.2f, -1.0f, 0.3f}, 1.0f, 0.3f, {1.0f, 1.0f, 1.0f}},
    {{0.2f, -1.0f, 0.3f}, 0.5f, 0.3f, {1.0f, 1.0f, 1.0f}},
    "stg25_light.bin",
    true,
    "d_chambr.adx",
    Stage25BgClip,
    Stage25BgExec,
    Stage25FogDisplay,
    Stage25BgDisplay,
    nullptr,
    TrapChamberFootstepsOne,
    "stg25_killzone",
    Stage25MotionsRegister,
    Stage25PlayersRelease,
    "stg25_fog.bin",
    &Stage25Fog,
    "eh0025",
    "mh0025",
    "bh0025",
    "stg25_piece",
    "stg25_piece2",
    "stg25_piece_tex",
    "se_ac_dc.mlt",
    true,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &g_slots,
};

} // namespace

ModuleDescriptor Stage25Descriptor = {{'S', 'T', 'G', '2', '5', ' ', ' ', ' '}, kModuleKindPlay, Stage25Load,
                                     Stage25Free, {.exec = StageFogStarterExec}};

void Stage25Prolog() { ModuleDescriptorSet(&Stage25Descriptor); }

void Stage25BgDisplay(Task*) { TrapChamberBgDraw(false); }

// The stage has fog only while the view is under water.
void Stage25FogDisplay(Task*) { TrapChamberFogSwitch(&Stage25Fog); }

void Stage25Load() { TrapChamberLoad(kStage); }

void Stage25Free() { TrapChamberFree(kStage); }
