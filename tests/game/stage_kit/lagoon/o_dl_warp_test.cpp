// The lagoon's warp hole: the HUD stays hidden and pausing locked for the
// whole warp, player 1 is moved at 75 and the hole re-arms at 116; the small
// pot's animal chance by its high nibble; the splash's 31 frames.
#include <gtest/gtest.h>

#include <cstring>

#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/stage_kit/lagoon/o_dl_warp.h"

namespace o_dl_warp_test {

// Puts a zeroed entity and work in player 1's slot and keeps copies of the globals changed here or
// by the warp, so that each test starts from the same state and leaves none behind.
class LagoonWarpTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedEntities_, PlayerEntities, sizeof savedEntities_);
        std::memcpy(savedWorks_, PlayerWorks, sizeof savedWorks_);
        savedHook_ = DirtHook;
        savedClock_ = ClockStopped;
        savedPause_ = PauseBlock;
        savedFade_ = FadeColour;
        std::memset(&player_, 0, sizeof player_);
        std::memset(&work_, 0, sizeof work_);
        std::memset(&warp_, 0, sizeof warp_);
        std::memset(&warpEntity_, 0, sizeof warpEntity_);
        PlayerEntities[0] = &player_;
        PlayerWorks[0] = &work_;
        // With no hook set, a callback left by another test cannot run during the warp.
        DirtHook = nullptr;
        warpEntity_.scale = {-120.0f, 35.0f, 880.0f}; // the destination
        warpEntity_.counter = 0x1000;                 // the arrival facing
        warpEntity_.command = 1;                      // left from another use: player 1 is still the one moved
        warp_.entity = &warpEntity_;
    }
    void TearDown() override {
        // The slots point at this fixture's own members, so they must be put back before it is
        // destroyed.
        std::memcpy(PlayerEntities, savedEntities_, sizeof savedEntities_);
        std::memcpy(PlayerWorks, savedWorks_, sizeof savedWorks_);
        DirtHook = savedHook_;
        ClockStopped = savedClock_;
        PauseBlock = savedPause_;
        FadeColour = savedFade_;
    }
    EntityData player_;
    PlayerWork work_;
    Task warp_;
    EntityData warpEntity_;

private:
    // The copies take their byte count from these arrays, so their length must match that of the
    // global slot arrays.
    EntityData* savedEntities_[8];
    PlayerWork* savedWorks_[8];
    ParticleRecord* (*savedHook_)(const qzVector*, const qzVector*, float);
    std::uint8_t savedClock_, savedPause_;
    std::uint32_t savedFade_;
};

TEST_F(LagoonWarpTest, HudHiddenAndPauseLockedFromOneToOneSixteen) {
    ClockStopped = 1;
    PauseBlock = 1;
    // Starting the timer at 1 skips the warp's first frame, which is why both flags are set by
    // hand above.
    WarpTimer(&warp_) = 1;
    // t is the value the timer should hold after the call, hence the start at 2; on the end frame
    // it reads 0 instead.
    for (int t = 2; t <= kWarpEndFrame; ++t) {
        WarpExec(&warp_);
        if (t < kWarpMoveFrame) {
            EXPECT_EQ(player_.pos.x, 0.0f) << "moved early at " << t;
        }
        if (t == kWarpMoveFrame) {
            EXPECT_EQ(player_.pos.x, -120.0f);
            EXPECT_EQ(player_.pos.y, 35.0f);
            EXPECT_EQ(player_.pos.z, 880.0f);
            // The facing is subtracted from 0x4000, not copied: 0x4000 - 0x1000 = 0x3000.
            EXPECT_EQ(player_.rot.y, 0x4000 - 0x1000);
        }
        if (t < kWarpEndFrame) {
            // Stops the test at once, since a timer out of step with t would make every later
            // check meaningless.
            ASSERT_EQ(WarpTimer(&warp_), t);
            EXPECT_EQ(ClockStopped, 1) << t;
            EXPECT_EQ(PauseBlock, 1) << t;
        }
    }
    EXPECT_EQ(WarpTimer(&warp_), 0);
    EXPECT_EQ(ClockStopped, 0);
    EXPECT_EQ(PauseBlock, 0);
}

TEST(LagoonPot, AnimalChanceByTheHighNibble) {
    struct Row {
        int b;
        float u;
        bool releases;
    };
    // The rows fit a chance of 0.1 x nibble + 0.05, so F gives 1.55. Nibble 0 is a case of its
    // own: the sum would be 0.05, yet even a draw of 0 releases nothing.
    const Row rows[] = {
        {0x00, 0.0f, false},  {0x02, 0.0f, false}, // nibble 0: never, whatever the kind
        {0x10, 0.149f, true}, {0x10, 0.151f, false}, // 0.15
        {0x92, 0.949f, true}, {0x92, 0.951f, false}, // 0.95
        {0xF0, 0.999f, true},                        // above 1: always
    };
    for (const Row& r : rows) EXPECT_EQ(MiniTsuboReleases(r.b, r.u), r.releases) << std::hex << r.b << " " << r.u;
}

TEST(LagoonSplash, LastsThirtyOneFrames) {
    Task task{};
    EntityData e{};
    task.entity = &e;
    task.exec = EffectShibukiExec;
    // One call short of the full run; the last call, below, only swaps the exec to TaskDelete, so
    // the task on the stack is never itself deleted.
    for (int f = 1; f < kShibukiFrames; ++f) {
        EffectShibukiExec(&task);
        EXPECT_EQ(task.exec, &EffectShibukiExec) << f;
    }
    EffectShibukiExec(&task);
    EXPECT_EQ(task.exec, &TaskDelete);
}

} // namespace o_dl_warp_test
