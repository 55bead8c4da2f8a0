// The walkers' final-base module frame: the load and the release of stages
// 35 and 36 on each stage's data.
#include "src/stage_kit/final_base/walker_module.h"

#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_ground.h"
#include "src/object/stage_object_services.h"
#include "src/player/kill_zone_table.h"
#include "src/player/pl_miss.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_module/stage_sound_table.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Both stages read into this one buffer, so a load overwrites the rows of the load before, and the
// pointer StageKillZones returns shows the latest read.
KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows

const StageServices& Services() { return *StageServicesCurrent; }


void* Required(const WalkerBaseStage& stage, const char* name) { return StageSymbolRequired(stage.source, name); }

// Fills g_killZones from the table that stage.killZones names, with the buffer's room passed as
// the limit, and returns the buffer itself. The result is therefore never null.
const KillZoneEntry* StageKillZones(const WalkerBaseStage& stage) {
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol(stage.killZones)), g_killZones,
                      kKillZoneTableRoom);
    return g_killZones;
}

// The two default lights share direction and white colour and differ only in the diffuse and
// ambient strengths given here.
LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

// A task whose entity data could not be had is deleted again.
void Keep(Task* t) {
    // A null task is let through, so the result of a create call can be passed straight in.
    if (t && !t->entity) TaskDelete(t);
}

} // namespace

// The order matters where one step feeds the next: the texture tables must have their land rows
// before they are loaded, and the placement data must exist before it is set with the object list.
void WalkerBaseLoad(const WalkerBaseStage& stage) {
    const StageServices& s = Services();
    WalkerBaseSlots& slots = *stage.slots;
    // This flag arms WalkerBaseFree, which returns at once while it is false.
    slots.loaded = true;
    StageServiceRun(s.fogColourAverage, 0u, 0u, 0u);
    Keep(TaskCreateWithWork(kTaskEntity, 0, stage.zoneExec, "BgClip"));
    // The land is drawn with the nearest point lights.
    slots.savedLitMode = LandLitMode;
    // The old mode has to be saved before this write, because the release puts it back from the
    // slot.
    LandLitMode = 1;
    // If the land table is not found, only the install is skipped and the rest of the load goes
    // on.
    if (void* land = Required(stage, stage.landTable))
        StageServiceRun(s.landInstall, static_cast<const void*>(land));
    auto* landList = static_cast<qzTexList*>(Required(stage, stage.landTextures));
    // The land's texture list is known only now, so it is written into the stage's tables here,
    // ahead of the two texturesLoad calls that take those tables.
    stage.texTable[stage.texLandRow].list = landList;
    // Row 0 is a valid row, so the test is for a negative number and not for zero.
    if (stage.bgLandRow >= 0) stage.bgTable[stage.bgLandRow].list = landList;
    CcStepTexListsGather();
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(stage.texTable), stage.texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(stage.bgTable), stage.bgModels);
    CcObjectTextures = &CcCommonTexList;
    // The result is kept in the slots because the release must hand the same pointer to
    // placementFree.
    slots.placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, stage.objects, slots.placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    StageVectorSet(0.0f, 1.0f, 0.0f);
    // The pair differs only in strength: diffuse 1.0 with ambient 0.45, then diffuse 0.5 with
    // ambient 0.43.
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    StageServiceRun(s.lightDefaults, &first, &second);
    StageServiceRun(s.lightFileLoad, stage.lightFile);
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, stage.music);
    StageServiceRun(s.paths, StagePathsOrNone(stage.paths));
    Task* bg = TaskCreateWithWork(kTaskEntity, 1, stage.bgExec, "BgExec");
    // Keep would delete the task too, but it takes the pointer by value and could not clear bg.
    // The null is needed so that the display and destructor are not set on a deleted task.
    if (bg && !bg->entity) {
        TaskDelete(bg);
        bg = nullptr;
    }
    if (bg) {
        bg->display = stage.bgDisplay;
        bg->destructor = stage.bgDestroy;
    }
    StageServiceRun(s.killZones, StageKillZones(stage));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookItemPanel));
    if (stage.water) {
        StageServiceRun(s.hookInstall, static_cast<int>(kHookWaterRipple));
        StageServiceRun(s.hookInstall, static_cast<int>(kHookWaterSplash));
        StageServiceRun(s.splashTexturesLoad);
    }
    // A smoke task already in the first slot is left to run, so a second one is not started.
    if (!BrokenDownSmokeTasks[0]) StageServiceRun(s.brokenSmokeStart);
    FogOnFlag = 0;
    // The flag is cleared before the apply. While fog is suppressed only the flag changes.
    if (!FogSuppressed) qzFogApply();
    if (stage.objectLights) StageServiceRun(s.objectLightsStart);
    StageServiceRun(s.messagesLoad, stage.messages);
    StageServiceRun(s.callbacksSet);
    if (stage.clipRange) StageServiceRun(s.clipRange, -3.0f, -50000.0f);
    StageServiceRun(s.soundBank, stage.soundBank, &StageCommonSoundTable);
    // Set last, once the steps above have been run.
    LandMapLoaded = 1;
}

void WalkerBaseFree(const WalkerBaseStage& stage) {
    WalkerBaseSlots& slots = *stage.slots;
    if (!slots.loaded) return;
    // Cleared before the steps run, so a second call finds nothing to release.
    slots.loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.messagesFree);
    // The optional steps test the same stage fields as the load, so those fields must not change
    // between the two calls.
    if (stage.objectLights) StageServiceRun(s.objectLightsFree);
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    if (stage.water) {
        // The splash hook is cleared before its pictures are freed, so it is no longer installed
        // when they go.
        StageServiceRun(s.hookClear, static_cast<int>(kHookWaterSplash));
        StageServiceRun(s.splashTexturesFree);
        StageServiceRun(s.hookClear, static_cast<int>(kHookWaterRipple));
    }
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.particlesFree);
    // These are the tables and model lists the load used, including the land rows written there,
    // so the rows must still be in place.
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(stage.texTable), stage.texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(stage.bgTable), stage.bgModels);
    StageServiceRun(s.setObjectDelete);
    // The load may have stored null here. Clearing the slot afterwards keeps a freed pointer from
    // staying behind.
    if (slots.placement) StageServiceRun(s.placementFree, slots.placement);
    slots.placement = nullptr;
    StageServiceRun(s.landManagerDelete);
    LandLitMode = slots.savedLitMode;
    // The pointer is cleared only if it still names the list this module set. A list that other
    // code has put there since is left alone.
    if (CcObjectTextures == &CcCommonTexList) CcObjectTextures = nullptr;
}
