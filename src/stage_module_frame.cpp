// The stage modules' shared frame: lending the stage's motion rows to the
// player motion table and taking them back with the players' motions reset.
#include "src/stage_module_frame.h"

#include "src/game_state.h"
#include "src/pl_action.h"
#include "src/pl_archive.h"
#include "src/pl_motion.h"
#include "src/player.h"
#include "src/task.h"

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
