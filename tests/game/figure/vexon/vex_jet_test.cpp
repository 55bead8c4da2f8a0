// The robot double's jet flames: each kind's fade and size, the offset that
// follows the body direction and grows each frame, a frozen player's flame
// holding, the flame with and without a player task; and the speed
// character's calls that make the family's sparks.
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/player/player.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace playertest {
namespace {

class RobotJetTest : public CommonEffectTest {
protected:
    void SetUp() override {
        CommonEffectTest::SetUp();
        savedMask_ = TimeStopMask;
        work_->nodePoints[4] = {10.0f, 20.0f, 30.0f}; // body point
        work_->nodeAxes[4] = {0.0f, 0.0f, -1.0f};      // body direction
    }
    void TearDown() override {
        TimeStopMask = savedMask_;
        CommonEffectTest::TearDown();
    }
    static float Offset(const EntityData* e) { return -std::bit_cast<float>(e->rot.z); }
    std::uint8_t savedMask_ = 0;
};

TEST_F(RobotJetTest, EachKindFadesByItsStepAndEndsBelowAlpha005) {
    struct Row {
        int kind;
        float size; // the caller's strength
        float fade;
        float least, most; // the flame's size
        int runs;          // updates until it ends
    };
    // Alpha from 1 loses the fade each update and is clamped at 0; the flame
    // ends in the update that finds it at 0.05 or less. 1 - 5 x 0.19 is a hair
    // above 0.05 in single precision, so kind 0 needs a sixth fade (to 0);
    // 1 - 7 x 0.14 = 0.02; 1 - 4 x 0.25 = 0; 1 - 10 x 0.1 = 0.
    const Row rows[] = {
        {0, 1.0f, 0.19f, 0.04f, 0.06f, 7},
        {1, 1.0f, 0.14f, 0.07f, 0.094f, 8},
        {3, 0.5f, 0.25f, 0.035f, 0.0425f, 5},
        {3, 1.0f, 0.25f, 0.07f, 0.085f, 5},
        {2, 1.0f, 0.1f, 0.05f, 0.07f, 11},
        {7, 1.0f, 0.1f, 0.05f, 0.07f, 11},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        Task* jet = RobotJetCreate(0, r.kind, r.size);
        ASSERT_NE(jet, nullptr);
        EXPECT_EQ(jet->parent, player_);
        const EntityData* e = jet->entity;
        EXPECT_FLOAT_EQ(e->scale.x, 1.0f);
        EXPECT_FLOAT_EQ(e->scale.y, r.fade);
        EXPECT_GE(e->scale.z, r.least);
        EXPECT_LE(e->scale.z, r.most);
        EXPECT_LE(e->index, 3);
        EXPECT_EQ(jet->displayAfterSorted, RobotJetDisplay);
        for (int i = 1; i < r.runs; ++i) jet->exec(jet);
        EXPECT_EQ(jet->exec, RobotJetExec);
        EXPECT_GT(e->scale.x, 0.0f - 1e-6f);
        jet->exec(jet);
        EXPECT_EQ(jet->exec, TaskDelete);
        EXPECT_EQ(jet->displayAfterSorted, nullptr);
        TaskDelete(jet);
    }
}

TEST_F(RobotJetTest, TheOffsetFollowsTheBodyDirectionAndGrowsByThreeQuartersOfTheSize) {
    Task* jet = RobotJetCreate(0, 1, 1.0f);
    ASSERT_NE(jet, nullptr);
    const EntityData* e = jet->entity;
    const float s = e->scale.z;
    // Starts at s + 1.75 and is made once at creation: s + 1.75 + 0.75 s.
    EXPECT_NEAR(Offset(e), 1.75f + 1.75f * s, 1e-5f);
    EXPECT_NEAR(e->pos.z, 30.0f - (1.75f + 1.75f * s), 1e-4f);
    EXPECT_FLOAT_EQ(e->pos.x, 10.0f);
    EXPECT_FLOAT_EQ(e->pos.y, 20.0f);
    // The body turns and moves: the flame goes with it.
    work_->nodeAxes[4] = {1.0f, 0.0f, 0.0f};
    work_->nodePoints[4] = {0.0f, 5.0f, 0.0f};
    jet->exec(jet);
    EXPECT_NEAR(e->pos.x, 1.75f + 2.5f * s, 1e-4f);
    EXPECT_FLOAT_EQ(e->pos.y, 5.0f);
    EXPECT_NEAR(e->pos.z, 0.0f, 1e-5f);
}

TEST_F(RobotJetTest, AFrozenPlayersFlameHolds) {
    Task* jet = RobotJetCreate(0, 3, 1.0f);
    ASSERT_NE(jet, nullptr);
    const float reach = jet->entity->pos.z;
    TimeStopMask = 1;
    for (int i = 0; i < 10; ++i) jet->exec(jet);
    EXPECT_FLOAT_EQ(jet->entity->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(jet->entity->pos.z, reach);
    TimeStopMask = 0;
    jet->exec(jet);
    EXPECT_FLOAT_EQ(jet->entity->scale.x, 0.75f);
}

TEST_F(RobotJetTest, WithoutAPlayerTaskTheFlameIsATaskOfItsOwnAndGoesWithItsPlayer) {
    Task* alone = RobotJetCreate(5, 0, 1.0f);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->parent, nullptr);
    EXPECT_STREQ(alone->name, "MVJetExecutor");
    MetalvJetFlame(0, 3, 0.25f);
    ASSERT_EQ(Children(player_), 1);
    const EntityData* child = player_->firstChild->entity;
    EXPECT_EQ(child->action, 3);
    EXPECT_LE(child->scale.z, 0.085f * 0.25f);
    TaskDelete(player_); // the flame goes with it (checked by the sanitizer)
    player_ = nullptr;
}

// Which spark each of the speed character's calls makes.
TEST_F(RobotJetTest, TheSpeedCharactersCallsMakeTheirSparks) {
    struct Row {
        void (*call)();
        TaskFunc exec;
        TaskFunc display;
    };
    const Row rows[] = {
        {[] { VexonSpinChargeEffect(0); }, SparkFade02, SparkBodyDisplay},
        {[] { VexonSpinTrailEffect(0); }, SparkFade02, SparkHistoryDisplay},
        {[] { VexonJumpEffect(0, 0); }, SparkThreeFrames, SparkPlainDisplay},
        {[] { VexonJumpEffect(0, 1); }, SparkFade01, SparkPlainDisplay},
        {[] { VexonIronAuraEffect(0); }, SpeedSparkleExec, SpeedSparkleDisplay},
    };
    for (const Row& r : rows) {
        r.call();
        const std::vector<Task*> made = All(r.exec);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made.front()->displayAfterSorted, r.display);
        TaskDelete(made.front());
    }
    EXPECT_EQ(VexonJumpEffect(9, 0), nullptr);
}

} // namespace
} // namespace playertest
