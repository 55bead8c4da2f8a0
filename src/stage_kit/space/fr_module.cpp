// The space races' module frame: the load and the release of stages 30 and
// 40 on each stage's data.
#include "src/stage_kit/space/fr_module.h"

#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/game_state.h"
#include "src/core/texture.h"
#include "src/effect/ef_crash3D.h"
#include "src/player/kill_zone_table.h"
#include "src/player/pl_miss.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Brings a space-race stage up from its descriptor and takes it down again, with nearly all the
// work going through the current stage services. The load resolves named data, fills the texture
// table rows, then installs land, textures, placement, lights, paths and hooks, calling the
// stage's own steps at fixed points. What the release needs later stays in the stage's slots: the
// placement handle and the loaded flag. The kill-zone rows are one static buffer shared by both
// stages, so a later load overwrites them.
KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows

constexpr std::int16_t kMotionId = 86;
constexpr std::int16_t kMotionNodes = 62;

const StageServices& Services() { return *StageServicesCurrent; }


void* Required(const SpaceRaceStage& stage, const char* name) { return StageSymbolRequired(stage.source, name); }

// The returned pointer refers to the static buffer, so it outlives the call, but its rows hold
// only the table read last.
const KillZoneEntry* StageKillZones(const SpaceRaceStage& stage) {
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol(stage.killZones)), g_killZones,
                      kKillZoneTableRoom);
    return g_killZones;
}

// Both default lights share the vector and the white colour; only diffuse and ambient differ
// between them.
LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

// Lets a stage leave an optional step null in its descriptor.
void Call(void (*step)()) {
    if (step) step();
}

} // namespace

// The order matters: table rows are filled before the textures load from them, and the placement
// is loaded before the object list is set with it.
void SpaceRaceLoad(const SpaceRaceStage& stage) {
    const StageServices& s = Services();
    // The release does nothing unless this flag is set, so it goes up before the first step.
    stage.slots->loaded = true;
    Call(stage.loadFirst);
    // Land models may come with spheres that do not fit them, and drawing
    // culls by those spheres.
    if (stage.uvLandTable)
        if (void* uv = Required(stage, stage.uvLandTable)) StageServiceRun(s.landFitChunkBounds, static_cast<const void*>(uv));
    if (void* land = Required(stage, stage.landTable)) {
        // Model spheres are refitted before the install, so the land manager receives the table
        // with its final bounds.
        if (stage.fitModelBounds) StageServiceRun(s.landFitModelBounds, static_cast<const void*>(land));
        StageServiceRun(s.landInstall, static_cast<const void*>(land));
        // A null twoPlayer service counts as one player. A stage distance of 5000 thus stays 5000
        // for one player and becomes 3000 for two.
        StageServiceRun(s.landDrawDistance, land,
                        s.twoPlayer && s.twoPlayer() ? 3000.0f : stage.drawDistance);
    }
    StageServiceRun(s.landMapLoad, stage.landMapPicture, stage.landMap);
    stage.texTable[stage.uvRow].list = static_cast<qzTexList*>(Required(stage, stage.uvTextures));
    auto* landList = static_cast<qzTexList*>(Required(stage, stage.landTextures));
    stage.texTable[stage.landRow].list = landList;
    // Both tables point at the same list here; a row of -1 would index before the table, hence the
    // test.
    if (stage.bgLandRow >= 0) stage.bgTable[stage.bgLandRow].list = landList;
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(stage.texTable), stage.texModels);
    StageServiceRun(s.texturesLoad, static_cast<const TexlistPair*>(stage.bgTable), stage.bgModels);
    *stage.objectTextures = stage.objectList;
    // The handle is kept because the release must pass the same one back to the placement service.
    stage.slots->placement = StageServiceMake(s.placementLoad);
    StageServiceRun(s.placementSet, stage.objects, stage.slots->placement);
    StageServiceRun(s.camerasLoad);
    StageServiceRun(s.particlesStart);
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    // The defaults go in first and the stage's light file is loaded after them.
    StageServiceRun(s.lightDefaults, &first, &second);
    StageServiceRun(s.lightFileLoad, stage.lightFile);
    StageServiceRun(s.musicFadeIn, 0);
    StageServiceRun(s.musicSetStage, stage.music);
    StageServiceRun(s.paths, StagePathsOrNone(stage.paths));
    if (stage.bgStart) stage.bgStart();
    StageServiceRun(s.killZones, StageKillZones(stage));
    Call(stage.motionsRegister);
    StageServiceRun(s.hookInstall, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookInstall, static_cast<int>(kHookItemPanel));
    FogOnFlag = 1;
    // The fog flag goes up even while fog is suppressed; only the immediate apply is skipped.
    if (!FogSuppressed) qzFogApply();
    StageServiceRun(s.messagesLoad, stage.messages);
    StageServiceRun(s.hintBoxLoad, stage.hints);
    Call(stage.fogLoad);
    StageServiceRun(s.soundBank, stage.soundBank, stage.soundTable);
    // The stage's debris: damped, its own fall, 90 to 120 frames of life.
    EfCrash3DDamping = 0.99f;
    EfCrash3DGravity = stage.debrisGravity;
    EfCrash3DFramesBase = 90;
    EfCrash3DFramesRange = 30.0f;
    Call(stage.loadLast);
}

// Undoes the load from the same descriptor, so its tables must still hold the rows that the load
// filled. The flag is cleared at once, which makes a second call return without freeing twice.
void SpaceRaceFree(const SpaceRaceStage& stage) {
    if (!stage.slots->loaded) return;
    stage.slots->loaded = false;
    const StageServices& s = Services();
    StageServiceRun(s.fogReset);
    FogOnFlag = 0;
    StageServiceRun(s.fogOff);
    StageServiceRun(s.hintBoxFree);
    StageServiceRun(s.messagesFree);
    StageServiceRun(s.hookClear, static_cast<int>(kHookRingLoss));
    StageServiceRun(s.hookClear, static_cast<int>(kHookItemPanel));
    StageServiceRun(s.particlesFree);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(stage.texTable), stage.texModels);
    StageServiceRun(s.texturesFree, static_cast<const TexlistPair*>(stage.bgTable), stage.bgModels);
    StageServiceRun(s.setObjectDelete);
    // A placement load that gave null leaves nothing to free.
    if (stage.slots->placement) StageServiceRun(s.placementFree, stage.slots->placement);
    stage.slots->placement = nullptr;
    StageServiceRun(s.landMapFree);
    StageServiceRun(s.landManagerDelete);
    Call(stage.motionsRelease);
    *stage.objectTextures = nullptr;
    Call(stage.freeLast);
}

// The id -1 ends the list. With the symbol present, row 0 holds the motion and row 1 the end;
// without it, row 0 is already the end, and the empty list is still installed.
void SpaceRaceMotionsRegister(StageMotionRow* rows, const char* symbol) {
    auto* motion = static_cast<qzMotion*>(StageSymbol(symbol));
    rows[0] = motion ? StageMotionRow{kMotionId, kMotionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    rows[1] = {-1, 0, nullptr};
    StageServiceRun(Services().motionsInstall, static_cast<const StageMotionRow*>(rows));
}

void SpaceRaceMotionsRelease(StageMotionRow* rows) {
    // The removal is handed the rows as they were installed, so they are cleared only afterwards.
    StageServiceRun(Services().motionsRemove, static_cast<const StageMotionRow*>(rows));
    rows[0] = {-1, 0, nullptr};
}
