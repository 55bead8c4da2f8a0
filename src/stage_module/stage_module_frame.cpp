// The stage modules' shared frame: the runner of a stage's load and release
// steps with the steps stages share, lending the stage's motion rows to the
// player motion table and taking them back with the players' motions reset,
// and the two-player music starter.
#include "src/stage_module/stage_module_frame.h"

#include "port/sound.h"
#include "port/sound/adx.h"

#include "src/camera/camera_file.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/effect/ef_fog.h"
#include "src/effect/ef_objlight.h"
#include "src/effect/ef_water.h"
#include "src/effect/particlecore.h"
#include "src/object/object_models.h"
#include "src/player/pl_action.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_miss.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/text/message_file.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

constexpr std::uint8_t kActionEventHold = 54;

bool InTable(int id) { return id >= 0 && id < kPlayerMotionSlots; }

// A player whose rows are about to go: no blend may read a lent motion, and
// its next switch happens at once from a standing motion.
void PlayerDropStageMotion(int n) {
    PlayerWork* work = PlayerWorks[n];
    EntityData* entity = PlayerEntities[n];
    if (!work || !entity) return;
    PlayerMotionRecord& motion = work->motion;
    if (motion.mode == kMotionModeBlend) {
        motion.requestedEntry = motion.currentEntry;
        PlayerMotionFreeBlend(&motion);
        PlayerMotionResetFrame(&motion);
    }
    motion.flags |= kMotionFlagNoBlend;
    if (entity->action == kActionEventHold && (EventHoldMask & (1u << n))) return;
    entity->action = 0;
    motion.requestedEntry = 0;
    PlayerSetStandingMotion(entity, PlayerMoveWorks[n], work);
}

} // namespace

void StageMotionsInstall(const StageMotionRow* rows) {
    if (!rows) return;
    for (const StageMotionRow* row = rows; row->id != -1; ++row) {
        if (!InTable(row->id)) continue;
        PlayerMotionSlot& slot = PlayerMotionTable[row->id];
        if (slot.motion) continue;
        slot.nodes = row->nodes;
        slot.motion = row->motion;
    }
}

void StageMotionsRemove(const StageMotionRow* rows) {
    for (int n = 0; n < 2; ++n) {
        if (PlayerTasks[n]) PlayerDropStageMotion(n);
    }
    if (!rows) return;
    for (const StageMotionRow* row = rows; row->id != -1; ++row) {
        if (!InTable(row->id)) continue;
        PlayerMotionSlot& slot = PlayerMotionTable[row->id];
        if (slot.motion != row->motion) continue;
        slot.motion = nullptr;
        slot.nodes = 0;
    }
}

// --- Two-player music starter ---

namespace {

struct BgmStartRow {
    int stage;
    const char* track;
    int poseFrame; // frame of the start pose's second turn; -1: the pose countdown decides
};
constexpr BgmStartRow kBgmStartRows[] = {
    {3, "g_fores.adx", 118},
    {4, "btl_wj.adx", 10},
    {6, "s_rail.adx", -1},
};
constexpr int kBgmStartCountdown = 198;

const BgmStartRow* BgmStartRowOf(int stage) {
    for (const BgmStartRow& row : kBgmStartRows)
        if (row.stage == stage) return &row;
    return nullptr;
}

bool BothPosing() {
    for (int n = 0; n < 2; ++n)
        if (!PlayerEntities[n] || PlayerEntities[n]->action != kActionEventHold) return false;
    return true;
}

} // namespace

Task* BgmStartCreate() { return TaskCreateWithWork(kTaskEntity, 0, BgmStartExec, "BgmStart"); }

void BgmStartExec(Task*) {
    if (StageState == kStagePrePlay) {
        if (AdxWork && MusicEnabled) MusicStop(0);
        return;
    }
    const BgmStartRow* row = BgmStartRowOf(StageNumber);
    if (StageState != kStagePlay || !row || !BothPosing()) return;
    bool start, early;
    if (row->poseFrame >= 0) {
        start = StartPoseState == 1 && StartPoseCounter == row->poseFrame;
        early = StartPoseState < 1 || (StartPoseState == 1 && StartPoseCounter < row->poseFrame);
    } else {
        start = StartPoseCountdown == kBgmStartCountdown;
        early = StartPoseCountdown > kBgmStartCountdown;
    }
    if (start) {
        BgmFadeIn(0);
        BgmSetStageMusic(row->track);
    } else if (early) {
        BgmStop();
    }
}

// --- The stage-module template ---

void StageModuleLoad(const StageModule& stage) {
    for (const StageStep step : stage.load) step(stage);
}

void StageModuleRelease(const StageModule& stage) {
    for (const StageStep step : stage.release) step(stage);
}

void StageLoadBgmStart(const StageModule& stage) {
    if (TwoPlayerMode && !stage.slots->bgmStart) stage.slots->bgmStart = BgmStartCreate();
}

void StageLoadLand(const StageModule& stage) {
    EffectLandInit(stage.landEffects, static_cast<const LandTable*>(DataLibGetSymbol(stage.landTable)));
}

void StageLoadLandMap(const StageModule& stage) {
    const StageLandMap& map = *stage.landMap;
    LandMapLoad(map.picture, map.colours, map.colourCount, map.origin, map.cell);
}

void StageLoadTextures(const StageModule& stage) {
    for (const StageLandList& land : stage.landLists)
        stage.textures[land.row].list = static_cast<qzTexList*>(DataLibGetSymbol(land.symbol));
    TexlistTableLoad(stage.textures, stage.textureModels);
}

void StageLoadObjectModels(const StageModule&) { ObjectModelsLoad(); }

void StageLoadPlacement(const StageModule& stage) {
    stage.slots->placement = SetFilesLoad(nullptr, 2048);
    SetObject(stage.objects, stage.slots->placement);
}

void StageLoadCameras(const StageModule&) { CameraFilesLoad(); }

void StageLoadParticles(const StageModule&) {
    if (!ParticleTask) ParticleCoreTask();
}

void StageLoadLightFile(const StageModule& stage) { ObjLightLoadFile(stage.lightFile); }

void StageLoadObjectLights(const StageModule&) { EfObjLightStart(); }

void StageLoadMusicOnePlayer(const StageModule& stage) {
    if (TwoPlayerMode) return;
    BgmFadeIn(0);
    BgmSetStageMusic(stage.music);
}

void StageLoadPaths(const StageModule& stage) { ManagePath(stage.paths); }

void StageLoadKillZones(const StageModule& stage) { CreateKillPlayerFallingDownStageP(stage.killZones); }

void StageLoadMotions(const StageModule& stage) { StageMotionsInstall(stage.motions); }

void StageLoadHooks(const StageModule& stage) {
    for (const StageHookRow& hook : stage.hooks) hook.install();
}

void StageLoadSplashTextures(const StageModule&) { SplashLoadTextures(); }

void StageLoadMessages(const StageModule& stage) { MsgerLoadStageMessages(stage.messages); }

void StageLoadSoundBank(const StageModule& stage) { SeLoadStageBank(stage.soundBank, stage.soundTable); }

void StageLoadFog(const StageModule& stage) { FogStart(stage.fogFile, stage.fog); }

void StageFreeBgmStart(const StageModule& stage) {
    if (stage.slots->bgmStart) TaskDelete(stage.slots->bgmStart);
    stage.slots->bgmStart = nullptr;
}

void StageFreeFog(const StageModule&) { FogReset(); }

void StageFreeMessages(const StageModule&) { MsgerFreeStageMessages(); }

void StageFreeHooks(const StageModule& stage) {
    for (const StageHookRow& hook : stage.hooks) hook.clear();
}

void StageFreeSplashTextures(const StageModule&) { SplashReleaseTextures(); }

void StageFreeParticles(const StageModule&) { ParticleCoreDelete(); }

void StageFreeTextures(const StageModule& stage) { TexlistTableFree(stage.textures, stage.textureModels); }

void StageFreeSetObject(const StageModule&) { SetObjectDelete(); }

void StageFreeObjectModels(const StageModule&) { ObjectModelsRelease(); }

void StageFreePlacement(const StageModule& stage) {
    if (stage.slots->placement) SetFilesFree(stage.slots->placement);
    stage.slots->placement = nullptr;
}

void StageFreeLand(const StageModule&) {
    if (LandManagerTask) TaskDelete(LandManagerTask);
}

void StageFreeMotions(const StageModule& stage) { StageMotionsRemove(stage.motions); }
