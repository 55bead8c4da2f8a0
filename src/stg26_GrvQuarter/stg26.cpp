// Stage 26, the villain's quarters: its module. The load and the release are
// the sand family's frame on this stage's data and its own steps; the first
// play frame starts the robot warning and the robots in one-player play.
#include "src/stg26_GrvQuarter/stg26.h"

#include <cstdio>

#include "engine/Base/Log.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_asioto.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/object/o_emerald.h"
#include "src/player/pl_action.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_kept_task.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/sand/trap_chamber_module.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

FogRecord Stage26Fog;

namespace {

const StageServices& Services() { return *StageServicesCurrent; }

// --- Textures ---

qzTexList g_objtex, g_objtexCommon, g_fireBlue, g_fireGreen, g_fireRed, g_water, g_cont, g_bgtex;
// The nameless rows take the land list of the data library at load.
TexlistPair g_texTable[] = {
    {"objtex_stg26", &g_objtex},         {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"stg26_fire_blue", &g_fireBlue},    {"stg26_fire_green", &g_fireGreen},   {"stg26_fire_red", &g_fireRed},
    {"stg26_water", &g_water},           {"grvconttex", &g_cont},              {nullptr, nullptr},
    {nullptr, nullptr},
};
constexpr int kLandTextureRow = 8;
TexlistPair g_bgTable[] = {{"bgtex26", &g_bgtex}, {nullptr, nullptr}, {nullptr, nullptr}};
constexpr int kBgLandTextureRow = 1;

// --- The stage's data ---

constexpr std::int16_t kMotionIds[kStage26MotionRows] = {86, 216, 117, 118, 119, 120, 121,
                                                         122, 182, 183, 184, 185, 186, 187};
constexpr std::int16_t kMotionNodes = 62;

// The hide managers, kept apart from the frame's slots.
struct Stage26Slots {
    Task* lightManager;
    Task* coverManager;
};
Stage26Slots g_own;
TrapChamberSlots g_slots;

bool TwoPlayers() { return Services().twoPlayer ? Services().twoPlayer() : TwoPlayerMode != 0; }

template <Task* Stage26Slots::*Slot>
void Forget(Task* task) {
    StageKeptTaskForget(&(g_own.*Slot), task);
}

// Player 1's footsteps about the background, on this stage's bank (its
// sounds 1 and 1: the common pair 4 and 3 are the robots' chase and beep
// here), and the pools' bobbing at rest.
void BackgroundStarted(Task* bg) {
    if (bg) ObjectAsiotoStart(bg, 0, kStage26StepSound, kStage26StepSound);
    for (int i = 0; i < 4; ++i) {
        Stage26Bob[i] = 0.0f;
        Stage26BobFalling[i] = 0;
    }
}

// The flag opens the standing-motion hook to the player layer: without it
// character 5 would never take the stand in the dark.
void HooksInstalled() {
    StageWaterFlag = 1;
    StageHookInstall(WaterStandHook, Stage26StandingMotionHook);
}

void FogLoaded() {
    if (!Stage26DebrisTask) Stage26DebrisTask = MizugomiCreate26();
}

void LoadManagers() {
    StageKeptTask(&g_own.lightManager, 1, HideLightManagerStart, "ObjectHideLightManager",
                  Forget<&Stage26Slots::lightManager>);
    StageKeptTask(&g_own.coverManager, 1, HideColiManagerStart, "ObjectHideColiManager",
                  Forget<&Stage26Slots::coverManager>);
}

void ObjectLightsFreed() {
    if (Stage26DebrisTask) StageServiceRun(Services().taskDelete, Stage26DebrisTask);
    Stage26DebrisTask = nullptr;
}

void BeforeHooksClear() {
    StageWaterFlag = 0;
    StageHookClear(WaterStandHook, Stage26StandingMotionHook);
}

// The lit land, one light in both slots kept for the objects, its own
// background with the water drawn depth-sorted, the debris and the hide
// managers; the robots, the eyes, the warning and the hide managers end with
// the stage's tasks.
const TrapChamberStage kStage = {
    "stg26",
    "objLandTable0026",
    true,
    "texlist_landtx26",
    g_texTable,
    kLandTextureRow,
    g_bgTable,
    kBgLandTextureRow,
    &Stage26ObjectList,
    {{0.2f, -1.0f, 0.3f}, 0.75f, 0.3f, {1.0f, 1.0f, 1.0f}},
    {{0.2f, -1.0f, 0.3f}, 0.75f, 0.3f, {1.0f, 1.0f, 1.0f}},
    "stg26_light.bin",
    true,
    "g_quart.adx",
    Stage26BgClip,
    Stage26BgExec,
    Stage26FogDisplay,
    Stage26BgDisplay,
    Stage26WaterDisplay,
    BackgroundStarted,
    "stg26_killzone",
    Stage26MotionsRegister,
    Stage26PlayersRelease,
    "stg26_fog.bin",
    &Stage26Fog,
    "eh0026",
    "mh0026",
    "bh0026",
    "stg26_piece",
    "stg26_piece2",
    "stg26_piece_tex",
    "se_ac_gq.mlt",
    false,
    HooksInstalled,
    FogLoaded,
    LoadManagers,
    ObjectLightsFreed,
    BeforeHooksClear,
    &g_slots,
};

} // namespace

Task* Stage26DebrisTask = nullptr;
StageMotionRow Stage26Motions[kStage26MotionRows + 1];

ModuleDescriptor Stage26Descriptor = {{'S', 'T', 'G', '2', '6', ' ', ' ', ' '}, kModuleKindPlay, Stage26Load,
                                     Stage26Free, {.exec = Stage26FrameHook}};

void Stage26Prolog() { ModuleDescriptorSet(&Stage26Descriptor); }

void Stage26FrameHook(Task* task) {
    if (!TwoPlayers()) {
        FogRaderStart();
        Stage26RobotsStart();
    }
    task->exec = NullTaskFunc;
}

int Stage26StandingMotionHook(EntityData*, PlayerWork*) { return HideDarkLatch[0]; }

// The stage's motions come from the data library by id; a missing one is not
// lent, and a slot that holds a motion keeps it.
void Stage26MotionsRegister() {
    int n = 0;
    for (const std::int16_t id : kMotionIds) {
        char name[32];
        std::snprintf(name, sizeof name, "stg26_motion_%d", id);
        if (auto* motion = static_cast<qzMotion*>(StageSymbol(name))) Stage26Motions[n++] = {id, kMotionNodes, motion};
    }
    Stage26Motions[n] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(Stage26Motions));
}

void Stage26PlayersRelease() {
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(Stage26Motions));
    Stage26Motions[0] = {-1, 0, nullptr};
}

void Stage26Load() { TrapChamberLoad(kStage); }

void Stage26Free() { TrapChamberFree(kStage); }
