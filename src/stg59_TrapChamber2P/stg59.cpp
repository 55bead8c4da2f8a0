// Stage 59, the trap chamber for two players: the trap chamber's frame on its
// own land, lights, slots and fog record, with both players' footsteps and
// the background drawn per screen.
#include "src/stg59_TrapChamber2P/stg59.h"

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/effect/ef_fog.h"
#include "src/stage_kit/sand/trap_chamber_bg.h"
#include "src/stage_kit/sand/trap_chamber_module.h"
#include "src/stage_kit/sand/trap_chamber_motions.h"
#include "src/stage_module/stage_module_frame.h"

FogRecord Stage59Fog;

namespace {

TrapChamberSlots g_slots;

// Its own land, lit as stage 25's, its own light file without the saved copy,
// both players' footsteps; stage 25's fog file. The background pieces, tree,
// water surfaces and glow sprites are drawn from stage 25's symbols: the twin's
// copies hold the same data.
const TrapChamberStage kStage = {
    "stg59",
    "objLandTable0059",
    true,
    "texlist_landtx59",
    TrapChamberTexTable,
    kTrapChamberLandRow,
    TrapChamberBgTable,
    kTrapChamberBgLandRow,
    &Stage59ObjectList,
    {{0.2f, -1.0f, 0.3f}, 0.75f, 0.3f, {1.0f, 1.0f, 1.0f}},
    {{0.2f, -1.0f, 0.3f}, 0.75f, 0.3f, {1.0f, 1.0f, 1.0f}},
    "stg59_light.bin",
    false,
    "d_chambr.adx",
    Stage25BgClip,
    Stage59BgExec,
    Stage59FogSwitchDraw,
    Stage59BgDraw,
    nullptr,
    TrapChamberFootstepsBoth,
    "stg59_killzone",
    Stage25MotionsRegister,
    Stage25PlayersRelease,
    "stg25_fog.bin",
    &Stage59Fog,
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

ModuleDescriptor Stage59Descriptor = {{'S', 'T', 'G', '2', '5', ' ', ' ', ' '}, kModuleKindPlay, Stage59Load,
                                     Stage59Free, {.exec = StageFogStarterExec}};

void Stage59Prolog() { ModuleDescriptorSet(&Stage59Descriptor); }

void Stage59FogSwitchDraw(Task*) { TrapChamberFogSwitch(&Stage59Fog); }

// Stage 25's ambience for both players; its hall sounds keep stage 25's rooms.
void Stage59BgExec(Task* task) { Stage25BgExec(task); }

void Stage59BgDraw(Task*) {
    if (Stage59ScreenHidden(PoseDisplayMode, CameraViewIndex)) return;
    TrapChamberBgDraw(true);
}

bool Stage59ScreenHidden(std::uint8_t skip, int screen) { return (skip & (1 << (screen == 1 ? 1 : 0))) != 0; }

void Stage59Load() { TrapChamberLoad(kStage); }

void Stage59Free() { TrapChamberFree(kStage); }
