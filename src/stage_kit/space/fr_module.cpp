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

KillZoneEntry g_killZones[kKillZoneTableRoom]; // the data's table read into the game's rows

constexpr std::int16_t kMotionId = 86;
constexpr std::int16_t kMotionNodes = 62;

const StageServices& Services() { return *StageServicesCurrent; }

template <class F, class... A>
void Run(F* service, A... args) {
    if (service) service(args...);
}
template <class F, class... A>
auto Make(F* service, A... args) -> decltype(service(args...)) {
    return service ? service(args...) : nullptr;
}

void* Required(const SpaceRaceStage& stage, const char* name) { return StageSymbolRequired(stage.source, name); }

const KillZoneEntry* StageKillZones(const SpaceRaceStage& stage) {
    KillZoneTableRead(static_cast<const KillZoneDataRow*>(StageSymbol(stage.killZones)), g_killZones,
                      kKillZoneTableRoom);
    return g_killZones;
}

LightSlot DefaultLight(float diffuse, float ambient) {
    return {{0.3f, 0.1f, 1.0f}, diffuse, ambient, {1.0f, 1.0f, 1.0f}};
}

void Call(void (*step)()) {
    if (step) step();
}

} // namespace

void SpaceRaceLoad(const SpaceRaceStage& stage) {
    const StageServices& s = Services();
    stage.slots->loaded = true;
    Call(stage.loadFirst);
    // Land models may come with spheres that do not fit them, and drawing
    // culls by those spheres.
    if (stage.uvLandTable)
        if (void* uv = Required(stage, stage.uvLandTable)) Run(s.landFitChunkBounds, static_cast<const void*>(uv));
    if (void* land = Required(stage, stage.landTable)) {
        if (stage.fitModelBounds) Run(s.landFitModelBounds, static_cast<const void*>(land));
        Run(s.landInstall, static_cast<const void*>(land));
        Run(s.landDrawDistance, land, s.twoPlayer && s.twoPlayer() ? 3000.0f : stage.drawDistance);
    }
    Run(s.landMapLoad, stage.landMapPicture, stage.landMap);
    stage.texTable[stage.uvRow].list = static_cast<qzTexList*>(Required(stage, stage.uvTextures));
    auto* landList = static_cast<qzTexList*>(Required(stage, stage.landTextures));
    stage.texTable[stage.landRow].list = landList;
    if (stage.bgLandRow >= 0) stage.bgTable[stage.bgLandRow].list = landList;
    Run(s.texturesLoad, static_cast<const TexlistPair*>(stage.texTable), stage.texModels);
    Run(s.texturesLoad, static_cast<const TexlistPair*>(stage.bgTable), stage.bgModels);
    *stage.objectTextures = stage.objectList;
    stage.slots->placement = Make(s.placementLoad);
    Run(s.placementSet, stage.objects, stage.slots->placement);
    Run(s.camerasLoad);
    Run(s.particlesStart);
    const LightSlot first = DefaultLight(1.0f, 0.45f);
    const LightSlot second = DefaultLight(0.5f, 0.43f);
    Run(s.lightDefaults, &first, &second);
    Run(s.lightFileLoad, stage.lightFile);
    Run(s.musicFadeIn, 0);
    Run(s.musicSetStage, stage.music);
    Run(s.paths, StagePathsOrNone(stage.paths));
    if (stage.bgStart) stage.bgStart();
    Run(s.killZones, StageKillZones(stage));
    Call(stage.motionsRegister);
    Run(s.hookInstall, static_cast<int>(kHookRingLoss));
    Run(s.hookInstall, static_cast<int>(kHookItemPanel));
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    Run(s.messagesLoad, stage.messages);
    Run(s.hintBoxLoad, stage.hints);
    Call(stage.fogLoad);
    Run(s.soundBank, stage.soundBank, static_cast<const SeBankTable*>(nullptr));
    // The stage's debris: damped, its own fall, 90 to 120 frames of life.
    EfCrash3DDamping = 0.99f;
    EfCrash3DGravity = stage.debrisGravity;
    EfCrash3DFramesBase = 90;
    EfCrash3DFramesRange = 30.0f;
    Call(stage.loadLast);
}

void SpaceRaceFree(const SpaceRaceStage& stage) {
    if (!stage.slots->loaded) return;
    stage.slots->loaded = false;
    const StageServices& s = Services();
    Run(s.fogReset);
    FogOnFlag = 0;
    Run(s.fogOff);
    Run(s.hintBoxFree);
    Run(s.messagesFree);
    Run(s.hookClear, static_cast<int>(kHookRingLoss));
    Run(s.hookClear, static_cast<int>(kHookItemPanel));
    Run(s.particlesFree);
    Run(s.texturesFree, static_cast<const TexlistPair*>(stage.texTable), stage.texModels);
    Run(s.texturesFree, static_cast<const TexlistPair*>(stage.bgTable), stage.bgModels);
    Run(s.setObjectDelete);
    if (stage.slots->placement) Run(s.placementFree, stage.slots->placement);
    stage.slots->placement = nullptr;
    Run(s.landMapFree);
    Run(s.landManagerDelete);
    Call(stage.motionsRelease);
    *stage.objectTextures = nullptr;
    Call(stage.freeLast);
}

void SpaceRaceMotionsRegister(StageMotionRow* rows, const char* symbol) {
    auto* motion = static_cast<qzMotion*>(StageSymbol(symbol));
    rows[0] = motion ? StageMotionRow{kMotionId, kMotionNodes, motion} : StageMotionRow{-1, 0, nullptr};
    rows[1] = {-1, 0, nullptr};
    Run(Services().motionsInstall, static_cast<const StageMotionRow*>(rows));
}

void SpaceRaceMotionsRelease(StageMotionRow* rows) {
    Run(Services().motionsRemove, static_cast<const StageMotionRow*>(rows));
    rows[0] = {-1, 0, nullptr};
}
