// Stage 07, the flooded mine: its stage-module record, its object list and
// its background "BgExec" with the under-water fog.
#include "src/stg07_coalmine/stg07.h"

#include "graphics/texture/qz_texlist.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_particle.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/mine/flooded_mine_rows.h"
#include "src/stage_kit/mine/flooded_mine_view.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/mizugomi.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/world/land.h"
#include "src/world/set.h"

// Gathers everything the shared stage code needs for the mine into one StageModule record, which
// both load and release hand over. The record carries the addresses of two fog records and of the
// slot block, so those globals are the state shared between the stage code and this background.
// The background's display picks one of the two fogs and reads the debris slot each time it runs.
const ObjectList Stage07ObjectList = {kStage07ObjectRows, Stage07ObjectRows};

ModuleDescriptor Stage07Descriptor = {{'S', 'T', 'G', '0', '7', ' ', ' ', ' '}, kModuleKindPlay, Stage07Load,
                                     Stage07Free, {.exec = StageFogStarterExec}};

namespace {

qzTexList g_objtexCommon, g_suimenTex;
TexlistPair g_texTable[] = {
    {"objtex_stg07", &Stage07ObjTex}, {"efftex_common", &EffCommonTexList}, {"objtex_common", &g_objtexCommon},
    {"stg07_suimenanim", &g_suimenTex}, {nullptr, nullptr},               {nullptr, nullptr},
};
const int kLandRows[] = {4};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, Stage07ObjectTexLists, Stage07LibraryTexLists,
                                                 nullptr};

const LandMapColour kMapColours[] = {{0x000000u, 0}, {0xFFFFFFu, 0x400}};
const StageLandMap kLandMap = {kMapColours, 2, {-8192.0f, 0.0f, -8192.0f}, {32.0f, 1.0f, 32.0f}};
const KillZoneEntry kKillZones[] = {{0, nullptr}};

FogRecord g_fogUnder, g_fogAbove;
StageModuleSlots g_slots;

// Passes the slot by address, because the display later reads g_slots.debris to show or hide what
// was started.
Task* DebrisStart() { return MizugomiStart(&g_slots.debris); }
void WaterStart() {
    // The water models take their texture list from here, so it is set before the manager starts.
    SuimenModels.texList = &g_suimenTex;
    SuimenManagerStart();
}

const StageModule kStage07 = {
    .stage = 7,
    .module = &Stage07Descriptor,
    .objects = &Stage07ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .landMap = &kLandMap,
    .killZones = kKillZones,
    .fog = &g_fogUnder,
    .fogB = &g_fogAbove,
    .background = Stage07BgStart,
    .waterStart = WaterStart,
    .waterFree = SuimenManagerFree,
    .debrisStart = DebrisStart,
    .slots = &g_slots,
};

} // namespace

void Stage07Prolog() { ModuleDescriptorSet(&Stage07Descriptor); }
void Stage07Load() {
    // Must run before the load: kStage07 names Stage07LibraryTexLists among its texture models,
    // and the gather is what fills that table.
    Stage07LibraryTexListsGather();
    StageModuleLoad(kStage07);
}
void Stage07Free() { StageModuleRelease(kStage07); }

Task* Stage07BgStart() {
    Task* task = TaskCreate(1, Stage07BgExec, "BgExec");
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    // The display writes through task->entity without a check, so a task with no entity data is
    // deleted here and never gets a display.
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    task->display = Stage07BgDisplay;
    return task;
}

void Stage07BgDisplay(Task* task) {
    const bool under = Stage07ViewUnderWater();
    // The choice is written again on every display call, with no target and busy at 0, so passing
    // the surface swaps the fog in one step.
    FogControl.current = under ? &g_fogUnder : &g_fogAbove;
    FogControl.target = nullptr;
    FogControl.busy = 0;
    // The last argument means hide, hence the negation: debris shows only while the view is under
    // water.
    Stage07DebrisHide(g_slots.debris, !under);
    task->entity->command = under ? 1 : 0;
}
