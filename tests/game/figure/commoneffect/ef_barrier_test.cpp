// The item auras: each lives exactly as long as its power-up bit, the two
// barriers replace each other, invincibility ends after 1261 frames or at
// stage over and clears its bit; children end by age or fade; a flare
// flickers 11 frames and fades out in 20.
#include "platform/crt/crt_rand.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/pl_powerup.h"
#include "src/player/player.h"
#include "src/stage/stage_game.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace playertest {
namespace {

using AuraTest = CommonEffectTest;

TEST_F(AuraTest, TheBarriersReplaceEachOther) {
    PlayerGiveBarrier(0);
    Run(1);
    ASSERT_NE(Find(NBarrier), nullptr);
    EXPECT_EQ(Find(NBarrier)->entity->command, 0);
    PlayerGiveThunderBarrier(0);
    EXPECT_EQ(work_->powerUpFlags & (kPowerBarrier | kPowerThunderBarrier), kPowerThunderBarrier);
    Run(1);
    EXPECT_EQ(Find(NBarrier), nullptr);
    EXPECT_NE(Find(TBarrier), nullptr);
    PlayerGiveBarrier(0);
    Run(1);
    EXPECT_EQ(Find(TBarrier), nullptr);
    EXPECT_NE(Find(NBarrier), nullptr);
}

TEST_F(AuraTest, AnAuraEndsWithItsPlayer) {
    PlayerGiveThunderBarrier(0);
    Run(40);
    Task* aura = Find(TBarrier);
    ASSERT_NE(aura, nullptr);
    TaskDelete(player_);
    Run(1);
    EXPECT_EQ(Find(TBarrier), nullptr);
}

TEST_F(AuraTest, BarrierBubblesLiveThirtyFrames) {
    PlayerGiveBarrier(0);
    Task* aura = Find(NBarrier);
    ASSERT_NE(aura, nullptr);
    // Run until the first bubble appears, then follow it.
    int frames = 0;
    while (!aura->firstChild && frames < 200) {
        Run(1);
        ++frames;
    }
    Task* bubble = aura->firstChild;
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->entity->index, 1); // it ran in the frame it was made
    int maxAge = 0;
    for (int i = 0; i < 200; ++i) {
        Run(1);
        for (Task* c = aura->firstChild; c;) {
            maxAge = std::max<int>(maxAge, c->entity->index);
            c = c->next;
            if (c == aura->firstChild) break;
        }
    }
    EXPECT_EQ(maxAge, 29);
    EXPECT_GT(Children(aura), 0);
    EXPECT_LT(Children(aura), 30);
}

TEST_F(AuraTest, ThunderSparksFlickerElevenFramesThenFadeOutInTwenty) {
    PlayerGiveThunderBarrier(0);
    Task* aura = Find(TBarrier);
    ASSERT_NE(aura, nullptr);
    Task* spark = TaskCreateChild(kTaskEntity, ThunderSparkExec, aura);
    ASSERT_NE(spark, nullptr);
    spark->entity->scale.z = 1.0f;
    for (int i = 0; i < 11; ++i) {
        ThunderSparkExec(spark);
        EXPECT_FLOAT_EQ(spark->entity->scale.z, 1.0f);
        EXPECT_LT(spark->entity->flags, 3);
        EXPECT_LT(spark->entity->counter, 16);
    }
    ThunderSparkExec(spark);
    EXPECT_FLOAT_EQ(spark->entity->scale.z, 0.475f);
    for (int i = 0; i < 18; ++i) ThunderSparkExec(spark);
    EXPECT_NEAR(spark->entity->scale.z, 0.025f, 1e-6f); // 19 fade steps
    const int before = Children(aura);
    TaskRunChildren(aura); // the 20th fade step ends it
    EXPECT_EQ(Children(aura), before - 1);
}

TEST_F(AuraTest, InvincibilityLastsTwelveHundredSixtyOneFramesAndClearsItsBit) {
    struct Row {
        int frames;
        bool alive;
    };
    for (const Row row : {Row{1261, true}, Row{1262, false}}) {
        SCOPED_TRACE(row.frames);
        TaskDeleteAll();
        player_ = MakeCharacter(0, 0, 0);
        work_ = WorkOf(player_);
        PlayerGiveInvincibility(0);
        Run(row.frames);
        EXPECT_EQ(Find(Muteki) != nullptr, row.alive);
        EXPECT_EQ((work_->powerUpFlags & kPowerInvincible) != 0, row.alive);
    }
}

TEST_F(AuraTest, InvincibilitySetsItsBitAgainEveryFrameAndMakesOneOrTwoSparkles) {
    PlayerGiveInvincibility(0);
    Task* aura = Find(Muteki);
    ASSERT_NE(aura, nullptr);
    Run(1);
    EXPECT_EQ(Children(aura), 2); // the new count 1 is odd
    Run(1);
    EXPECT_EQ(Children(aura), 3);
    work_->powerUpFlags &= static_cast<std::uint16_t>(~kPowerInvincible);
    Run(1);
    EXPECT_TRUE(work_->powerUpFlags & kPowerInvincible);
    // A sparkle made in frame k runs in it and ends in frame k + 15, so after
    // frame 43 those of frames 29 to 43 remain: 8 odd frames of two, 7 of one.
    Run(40);
    EXPECT_EQ(Children(aura), 23);
}

TEST_F(AuraTest, StageOverEndsInvincibility) {
    PlayerGiveInvincibility(0);
    Run(5);
    StageOver = 1;
    Run(1);
    EXPECT_EQ(Find(Muteki), nullptr);
    EXPECT_FALSE(work_->powerUpFlags & kPowerInvincible);
}

TEST_F(AuraTest, AFlareLiesOnItsSphereAndLivesThirtyOneFrames) {
    const qzVector centre = {10.0f, 20.0f, 30.0f};
    Task* flare = CreateTProminence(nullptr, &centre, 5.0f);
    ASSERT_NE(flare, nullptr);
    const qzVector& p = flare->entity->pos;
    const float dx = p.x - 10.0f, dy = p.y - 20.0f, dz = p.z - 30.0f;
    EXPECT_NEAR(dx * dx + dy * dy + dz * dz, 25.0f, 1e-3f);
    // The first draws of the generator from seed 1 (41, 18467) give latitude
    // trunc(41 / 32768 x 28672) = 35 and longitude 18467 x 2 = 36934.
    EXPECT_EQ(flare->entity->rot.x, 35);
    EXPECT_EQ(flare->entity->rot.y, 36934);
    Run(30);
    ASSERT_EQ(Find(TProminence), flare);
    EXPECT_NEAR(flare->entity->scale.z, 0.025f, 1e-6f);
    Run(1);
    EXPECT_EQ(Find(TProminence), nullptr);
}

TEST_F(AuraTest, AFlareAboveTheLatitudeLimitIsTurnedBelow) {
    // Draws of the generator from seed 1: 41, 18467 (latitude 18467 x 0.875 =
    // 16158.6, above 0x3800).
    platform::crt::Rand();
    const qzVector centre = {0.0f, 0.0f, 0.0f};
    Task* flare = CreateTProminence(nullptr, &centre, 1.0f);
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->entity->rot.x, -16158);
    EXPECT_GT(flare->entity->pos.y, 0.0f); // -sin of a negative latitude
}

TEST_F(AuraTest, AFlareWithAParentIsItsChild) {
    Task* parent = TaskCreateWithWork(kTaskEntity, 3, NullTaskFunc, "Parent");
    const qzVector centre = {0.0f, 0.0f, 0.0f};
    Task* flare = CreateTProminence(parent, &centre, 1.0f);
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->parent, parent);
    EXPECT_EQ(flare->displayAfterSorted, ProminenceDisplay);
}

TEST_F(AuraTest, AFailedAuraReturnsNull) {
    FailAllocationsAfter(0);
    EXPECT_EQ(CreateNBarrier(0), nullptr);
    EXPECT_EQ(CreateMuteki(0), nullptr);
    const qzVector centre = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(CreateTProminence(nullptr, &centre, 1.0f), nullptr);
}

} // namespace
} // namespace playertest
