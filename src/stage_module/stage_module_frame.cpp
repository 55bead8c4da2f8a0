// The stage modules' shared frame: lending the stage's motion rows to the
// player motion table and taking them back with the players' motions reset,
// and the two-player music starter.
#include "src/stage_module/stage_module_frame.h"

#include "port/sound/adx.h"

#include "src/core/game_state.h"
#include "src/player/pl_action.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage/stage_game.h"
#include "src/core/task.h"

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
