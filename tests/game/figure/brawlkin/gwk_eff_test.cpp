// The hunters' dust puffs and thunder bolts: no dust in two-player play and
// a puff's life of 24 less its start age; a bolt that reaches its target in
// its first frame flashes in each frame of its life and once more at its
// end; segments fade by 6, 5 and 4 a frame to black and then go; a time stop
// freezes both.
#include "src/figure/brawlkin/gwk_eff.h"

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

// Creates bolts, fading segments and dust puffs and steps them frame by frame, checking flash
// counts, colours and lifetimes. Bolts and dust run on task level 3, the default of Run, Find and
// All, while segments run on level 1, so stepping one level leaves the other unaged. The flash
// hook, its counter and the two mode globals outlive a test: set-up saves the modes and clears
// hook and counter, and tear-down clears the hook and puts the modes back.
class ThunderTest : public CommonEffectTest {
protected:
    void SetUp() override {
        CommonEffectTest::SetUp();
        savedMask_ = TimeStopMask;
        savedTwo_ = TwoPlayerMode;
        g_flashes = 0;
        FlashHook = nullptr;
    }
    void TearDown() override {
        FlashHook = nullptr;
        TimeStopMask = savedMask_;
        TwoPlayerMode = savedTwo_;
        CommonEffectTest::TearDown();
    }
    // Installed as a bare function with no fixture pointer, so its count has to sit in a static
    // member.
    static void Count(float, float, float, float scale, int sparks, float depth) {
        ++g_flashes;
        EXPECT_FLOAT_EQ(scale, 9.0f);
        EXPECT_EQ(sparks, 32);
        EXPECT_FLOAT_EQ(depth, 6.0f);
    }
    static inline int g_flashes = 0;
    std::uint8_t savedMask_ = 0, savedTwo_ = 0;
};

TEST_F(ThunderTest, ABoltThatArrivesAtOnceFlashesEveryFrameAndOnceMoreAtItsEnd) {
    FlashHook = Count;
    const qzVector from = {0.0f, 0.0f, 0.0f}, to = {0.0f, 10.0f, 0.0f};
    Task* bolt = ThunderBoltStart(&from, &to, 5);
    ASSERT_NE(bolt, nullptr);
    EXPECT_FLOAT_EQ(static_cast<ThunderBoltWork*>(bolt->work2)->total, 10.0f);
    // A life of 5 gives one flash in each of runs 1 to 5 with the bolt still listed afterwards;
    // the sixth run adds the closing flash and removes it, which makes 6.
    for (int frame = 1; frame <= 5; ++frame) {
        Run(1);
        EXPECT_EQ(g_flashes, frame);
    }
    ASSERT_EQ(Find(EffectThunderExecutor), bolt);
    Run(1);
    EXPECT_EQ(g_flashes, 6);
    EXPECT_EQ(Find(EffectThunderExecutor), nullptr);
}

TEST_F(ThunderTest, WithoutAHookABoltEndsSilentlyAndATimeStopFreezesIt) {
    const qzVector from = {0.0f, 0.0f, 0.0f}, to = {0.0f, 10.0f, 0.0f};
    Task* bolt = ThunderBoltStart(&from, &to, 1);
    TimeStopMask = 1;
    Run(5);
    // Five frozen runs leave the life at its starting 1, and no segment has appeared on level 1.
    EXPECT_EQ(static_cast<ThunderBoltWork*>(bolt->work2)->life, 1);
    EXPECT_TRUE(All(EffectThunderLightExecutor, 1).empty());
    TimeStopMask = 0;
    // One run uses up the single frame of life and the next one ends the bolt.
    Run(2);
    EXPECT_EQ(Find(EffectThunderExecutor), nullptr);
    EXPECT_EQ(g_flashes, 0);
}

TEST_F(ThunderTest, SegmentsFadeEachChannelToBlack) {
    struct Row {
        std::uint32_t before, after;
    };
    // Blue loses 4 (0 at 5 or less), green 5 (0 at 6 or less), red 6 (0 at 7 or less).
    const Row rows[] = {
        {0xff080706u, 0xff020202u}, {0xff070605u, 0xff000000u}, {0x80a0c0e0u, 0x809abbdcu},
    };
    for (const Row r : rows) {
        Task* s = CreateThunderLight();
        ASSERT_NE(s, nullptr);
        auto* w = static_cast<ThunderLightWork*>(s->work2);
        w->colour = r.before;
        EffectThunderLightExecutor(s);
        EXPECT_EQ(w->colour, r.after) << std::hex << r.before;
        TaskDelete(s);
    }
}

TEST_F(ThunderTest, ASegmentOfBlue0xE0LastsFiftySevenFrames) {
    Task* s = CreateThunderLight();
    static_cast<ThunderLightWork*>(s->work2)->colour = 0xffa0c0e0u;
    // Blue outlasts the other channels: 224 less 55 x 4 is 4, which frame 56 takes to 0. A black
    // segment is still listed, and frame 57 removes it.
    Run(56, 1);
    ASSERT_EQ(Find(EffectThunderLightExecutor, 1), s);
    EXPECT_EQ(static_cast<ThunderLightWork*>(s->work2)->colour, 0xff000000u);
    Run(1, 1);
    EXPECT_EQ(Find(EffectThunderLightExecutor, 1), nullptr);
}

TEST_F(ThunderTest, AStrikeSendsFiveBoltsFromTheSky) {
    player_->entity->pos = {0.0f, 0.0f, 0.0f};
    ThunderStrike(0);
    const std::vector<Task*> bolts = All(EffectThunderExecutor);
    ASSERT_EQ(bolts.size(), 5u);
    for (Task* t : bolts) {
        const auto* b = static_cast<const ThunderBoltWork*>(t->work2);
        EXPECT_NEAR(b->start.y, 100.0f, 2.5f);
        EXPECT_EQ(b->colour, 0xffa0c0e0u);
        EXPECT_EQ(b->life, 5);
    }
}

TEST_F(ThunderTest, DustLivesTwentyFourFramesLessItsStartAgeAndNeverInTwoPlayerPlay) {
    const qzVector at = {1.0f, 2.0f, 3.0f};
    TwoPlayerMode = 1;
    HunterDustSpawn(&at, 0);
    EXPECT_TRUE(All(HunterDustExec).empty());
    TwoPlayerMode = 0;
    HunterDustSpawn(&at, 0);
    Task* puff = Find(HunterDustExec);
    ASSERT_NE(puff, nullptr);
    const int start = static_cast<HunterDustWork*>(puff->work2)->age;
    EXPECT_GE(start, 0);
    EXPECT_LE(start, 3);
    // The start age varies, so the run length is worked out from it: a puff starting at age 2 is
    // still there after 21 runs and gone after 22.
    Run(23 - start);
    EXPECT_EQ(Find(HunterDustExec), puff);
    Run(1);
    EXPECT_EQ(Find(HunterDustExec), nullptr);
}

} // namespace
} // namespace playertest
