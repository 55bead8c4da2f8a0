// The harbour stage played from its entry through the game-mode machine with
// the story's character on a small hidden window, then left as the pause
// menu's quit leaves it: its objects start and its release gives back every
// block it took.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/frame_script.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/e2e/stage_rig_test.h"

namespace {

// Plays stage 10 twice by a fixed pad script and compares the two plays. For each play a counting
// allocator table stands in front of GameAllocatorTable and keeps a running balance of blocks in
// g_stage10Net, while the low arena is measured by its block count before and after. Only the
// second play has its balances checked.
long g_stage10Net;
void* Stage10CountedAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p) ++g_stage10Net;
    return p;
}
void Stage10CountedFree(void* block, const char* file, int line) {
    if (block) --g_stage10Net;
    GameAllocatorTable.free(block, file, line);
}
void* Stage10CountedCalloc(std::size_t count, std::size_t size) {
    void* p = GameAllocatorTable.calloc(count, size);
    if (p) ++g_stage10Net;
    return p;
}
// Only a null block adds to the balance; resizing a held block still leaves one block, and a
// failed resize leaves the old one held.
void* Stage10CountedRealloc(void* block, std::size_t size) {
    void* p = GameAllocatorTable.realloc(block, size);
    if (p && !block) ++g_stage10Net;
    return p;
}
const AllocatorTable kStage10Counting = {Stage10CountedAlloc, Stage10CountedFree, Stage10CountedCalloc,
                                         Stage10CountedRealloc};

class Stage10RunTest : public testsupport::StageRigTest {
protected:
    struct Play {
        int frames = 0;
        int started = 0;
        int placed = 0;
        long gameLeft = 0;
        long lowLeft = 0;
        qzVector position{};
    };
    Play PlayOnce() {
        Play play;
        // Run ahead of zeroing the counter, so that releases still pending from earlier do not
        // count against this play.
        for (int i = 0; i < 12; ++i) DeferredReleaseTick(1);
        g_stage10Net = 0;
        AllocatorInstall(&kStage10Counting);
        const long lowBefore = static_cast<long>(platform::LowArenaGetStats().blocks);
        FrameScriptParse("60 hold 240 RIGHT\n120 press A\n200 press A\n260 press B\n320 hold 120 LEFT\n"
                         "380 press A\n460 hold 100 UP\n");
        StageNumber = 10;
        Player1CharacterSet(kCharVexon);
        TwoPlayerMode = 0;
        DemoMode = 0;
        GameMode = kModeStageEntry;
        // Only frames in stage play count toward the 600; the limit of 3000 ends the loop if play
        // is never reached.
        for (long frame = 0; play.frames < 600 && frame < 3000; ++frame) {
            FrameScriptFrameSet(frame);
            AppServicesGet().frame();
            if (GameMode == kModeStagePlay) ++play.frames;
        }
        for (int i = 0; i < PlacementCount; ++i) {
            ++play.placed;
            if (PlacementTable[i].timesPlaced > 0) ++play.started;
        }
        // Copied out before the stage is left, while the player entity is still there to read.
        if (PlayerEntities[0]) play.position = PlayerEntities[0]->pos;
        FrameScriptClear();
        if (GameMode == kModeStagePlay) {
            StageState = kStageLeave;
            FrameScriptFrameSet(-1);
            AppServicesGet().frame();
        }
        // The counting table must stay installed through these ticks, or blocks released late
        // would show as left over.
        for (int i = 0; i < 12; ++i) DeferredReleaseTick(1);
        AllocatorInstall();
        play.gameLeft = g_stage10Net;
        play.lowLeft = static_cast<long>(platform::LowArenaGetStats().blocks) - lowBefore;
        return play;
    }
};

TEST_F(Stage10RunTest, TheHarbourIsPlayedAndLeftWithNothingBehind) {
    const Play first = PlayOnce();
    const Play second = PlayOnce();
    EXPECT_EQ(second.frames, 600);
    EXPECT_GT(second.placed, 30);
    EXPECT_EQ(second.started, second.placed);
    EXPECT_EQ(second.gameLeft, 0);
    EXPECT_EQ(second.lowLeft, 0);
    // Bytes are compared, so the slightest drift fails; identical NaNs would match, hence the
    // finite check after it.
    EXPECT_EQ(std::memcmp(&first.position, &second.position, sizeof first.position), 0);
    EXPECT_TRUE(std::isfinite(second.position.x));
}

} // namespace
