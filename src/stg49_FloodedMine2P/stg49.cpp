// Stage 49, the two-player flooded mine.
#include "src/stg49_FloodedMine2P/stg49.h"

#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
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
#include "src/stage_module/stage_module_frame.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <array>

namespace {

// Rows that the two-player mine places at the placement layer's default range.
constexpr int kDefaultRangeRows[] = {41, 56, 64, 71, 90, 91};

// Works on a copy, so stage 07's own rows keep their ranges. The indices are not checked and must
// stay below kStage07ObjectRows.
std::array<ObjectListEntry, kStage07ObjectRows> MakeRows() {
    std::array<ObjectListEntry, kStage07ObjectRows> rows{};
    for (int i = 0; i < kStage07ObjectRows; ++i) rows[i] = Stage07ObjectRows[i];
    for (const int i : kDefaultRangeRows) {
        rows[i].flags = 0;
        rows[i].rangeSq = 0.0f;
    }
    return rows;
}
// Has static storage, so the pointer that Stage49ObjectList takes from it stays valid for the
// whole run.
const std::array<ObjectListEntry, kStage07ObjectRows> kRows = MakeRows();

} // namespace

const ObjectList Stage49ObjectList = {kStage07ObjectRows, kRows.data()};

ModuleDescriptor Stage49Descriptor = {{'S', 'T', 'G', '4', '9', ' ', ' ', ' '}, kModuleKindPlay, Stage49Load,
                                     Stage49Free, {.exec = StageFogStarterExec}};

namespace {

qzTexList g_objtex49, g_objtexCommon, g_suimenTex;
// The first empty row is the one kLandRows points at; the last row ends the table.
TexlistPair g_texTable[] = {
    {"objtex_stg07", &Stage07ObjTex}, {"objtex_stg49", &g_objtex49},       {"efftex_common", &EffCommonTexList},
    {"objtex_common", &g_objtexCommon}, {"stg07_suimenanim", &g_suimenTex}, {nullptr, nullptr},
    {nullptr, nullptr},
};
// An index into g_texTable. Adding a named row before the empty ones means moving this number too.
const int kLandRows[] = {5};
qzTexList* const* const g_texModels[] = {EffCommonTexLists, Stage07ObjectTexLists, Stage07LibraryTexLists,
                                                 nullptr};

const LandMapColour kMapColours[] = {{0x000000u, 0}, {0xFFFFFFu, 0x400}};
// The 2 is the number of rows in kMapColours and must change with it.
const StageLandMap kLandMap = {kMapColours, 2, {-8192.0f, 0.0f, -8192.0f}, {32.0f, 1.0f, 32.0f}};
const KillZoneEntry kKillZones[] = {{0, nullptr}};

FogRecord g_fog;
StageModuleSlots g_slots;

// The task is recorded in the shared slots, where Stage49WaterView finds it to show or hide the
// debris.
Task* DebrisStart() { return MizugomiStart(&g_slots.debris); }
void WaterStart() {
    // Set before the manager starts, so the water models have their textures from the first use.
    SuimenModels.texList = &g_suimenTex;
    SuimenManagerStart();
}
Task* FogStart() { return Stage49FogStart(); }

// The load and the release both receive this record, and so work on the same tables and slots.
const StageModule kStage49 = {
    .stage = 49,
    .module = &Stage49Descriptor,
    .objects = &Stage49ObjectList,
    .textures = g_texTable,
    .textureModels = g_texModels,
    .landRows = kLandRows,
    .landMap = &kLandMap,
    .killZones = kKillZones,
    .fog = &g_fog,
    .background = Stage49BgStart,
    .fogTask = FogStart,
    .waterStart = WaterStart,
    .waterFree = SuimenManagerFree,
    .debrisStart = DebrisStart,
    .slots = &g_slots,
};

// Returns a task that has entity data, or null. A task without that data is deleted, which lets
// Stage49WaterView use task->entity unchecked.
Task* Background(int level, TaskFunc exec, TaskFunc display, const char* name) {
    Task* task = TaskCreate(level, exec, name);
    if (!task) return nullptr;
    task->entity = TaskAllocEntityData();
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    task->display = display;
    return task;
}

} // namespace

void Stage49Prolog() { ModuleDescriptorSet(&Stage49Descriptor); }
void Stage49Load() {
    // Comes first because g_texModels includes the library lists that this call gathers.
    Stage07LibraryTexListsGather();
    StageModuleLoad(kStage49);
}
void Stage49Free() { StageModuleRelease(kStage49); }

Task* Stage49FogStart() { return Background(0, NullTaskFunc, Stage49WaterView, "FogExec"); }
Task* Stage49BgStart() { return Background(1, Stage07BgExec, NullTaskFunc, "BgExec"); }

void Stage49WaterView(Task* task) {
    // The test is made in the display, so fog and debris follow the view being drawn.
    const bool under = Stage07ViewUnderWater();
    if (under) {
        // The hold on the fog is lifted before the stage's record is applied.
        FogSuppressed = 0;
        FogApply(&g_fog);
    } else {
        // Above water the hold goes back on and the shader's fog is set to mode 0, with the
        // current distances and colour passed along.
        FogSuppressed = 1;
        QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    }
    Stage07DebrisHide(g_slots.debris, !under);
    // Leaves the result on the task: 1 under water, 0 above.
    task->entity->command = under ? 1 : 0;
}
