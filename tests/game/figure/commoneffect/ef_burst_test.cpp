// The small character effects made of common particles and the point they
// start from: the effect point by family, the claw sparks (none in two-player
// play), the five earthflames high over the target against gravity, the
// light-speed charge's sparkle drifting in from its shell, each living a few
// dozen frames; and the homing attack's large spark.
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/player/player.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace playertest {
namespace {

class BurstTest : public CommonEffectTest {
protected:
    void SetUp() override {
        CommonEffectTest::SetUp();
        // A fresh particle system: one an earlier test left running would
        // still hold its records.
        ParticleCoreDelete();
        ParticleCoreTask();
        ParticleTask->exec(ParticleTask); // set-up
    }
    void TearDown() override {
        ParticleCoreDelete();
        CommonEffectTest::TearDown();
    }
    static std::vector<ParticleRecord*> Of(int kind) {
        std::vector<ParticleRecord*> out;
        for (ParticleRecord* p = EffKindDescs[kind].first; p; p = p->next) out.push_back(p);
        return out;
    }
    static int Count(int kind) { return static_cast<int>(Of(kind).size()); }
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) ParticleExec(ParticleTask);
    }
    // All `count` particles of the kind still live after `alive` more frames
    // and none after `gone` frames beyond those.
    static void ExpectLife(int kind, int count, int alive, int gone) {
        Step(alive);
        EXPECT_EQ(Count(kind), count);
        Step(gone);
        EXPECT_EQ(Count(kind), 0);
    }
};

TEST_F(BurstTest, TheEffectPointIsNodeSixOrTheWalkersNodeFour) {
    struct Row {
        int character;
        int node;
    };
    const Row rows[] = {{0, 6}, {1, 6}, {4, 6}, {5, 6}, {6, 4}, {7, 4}};
    for (int i = 0; i < kPlayerNodePoints; ++i) work_->nodePoints[i] = {static_cast<float>(i), 0.0f, 0.0f};
    for (const Row& r : rows) {
        work_->characterId = static_cast<std::int8_t>(r.character);
        qzVector at{-1, -1, -1};
        PlayerGetEffectPoint(0, &at);
        EXPECT_FLOAT_EQ(at.x, static_cast<float>(r.node)) << r.character;
    }
    qzVector none{-1, -1, -1};
    PlayerGetEffectPoint(3, &none);
    EXPECT_FLOAT_EQ(none.x, 0.0f);
    PlayerGetEffectPoint(-1, &none);
    EXPECT_FLOAT_EQ(none.y, 0.0f);
}

TEST_F(BurstTest, ClawSparksOnlyOutsideTwoPlayerPlay) {
    const qzVector at = {1.0f, 2.0f, 3.0f};
    TwoPlayerMode = 1;
    CreateClawSparkEffect(&at, 0);
    EXPECT_EQ(Count(kEffRingSparkleFast), 0);
    TwoPlayerMode = 0;
    CreateClawSparkEffect(&at, 0);
    ASSERT_EQ(Count(kEffRingSparkleFast), 1);
    const ParticleRecord* p = Of(kEffRingSparkleFast).front();
    EXPECT_FLOAT_EQ(p->pos.x, 1.0f);
    EXPECT_FLOAT_EQ(p->pos.z, 3.0f);
    CreateClawSparkEffect(nullptr, 0);
    EXPECT_EQ(Count(kEffRingSparkleFast), 1);
    ExpectLife(kEffRingSparkleFast, 1, 10, 60);
}

TEST_F(BurstTest, FiveEarthflamesBurstAHundredUnitsOverTheTargetAgainstGravity) {
    struct Row {
        qzVector gravity;
        qzVector centre; // player at (10, 20, 30)
    };
    const Row rows[] = {
        {{0.0f, -1.0f, 0.0f}, {10.0f, 120.0f, 30.0f}},
        {{1.0f, 0.0f, 0.0f}, {-90.0f, 20.0f, 30.0f}},
    };
    player_->entity->pos = {10.0f, 20.0f, 30.0f};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gravity.x);
        GravityDirection = r.gravity;
        CreateEarthflameEffect(0);
        const std::vector<ParticleRecord*> flames = Of(kEffFlame);
        ASSERT_EQ(flames.size(), static_cast<std::size_t>(kEarthflames));
        for (const ParticleRecord* p : flames) {
            EXPECT_LE(std::fabs(p->pos.x - r.centre.x), kEarthflameSpread);
            EXPECT_LE(std::fabs(p->pos.y - r.centre.y), kEarthflameSpread);
            EXPECT_LE(std::fabs(p->pos.z - r.centre.z), kEarthflameSpread);
        }
        ExpectLife(kEffFlame, kEarthflames, 10, 30);
    }
    CreateEarthflameEffect(4); // no such player
    EXPECT_EQ(Count(kEffFlame), 0);
}

TEST_F(BurstTest, AChargeSparkleStartsOnItsShellAndDriftsIn) {
    player_->entity->pos = {0.0f, 8.0f, 0.0f}; // no body shape: the middle is (0, 4, 0)
    for (int i = 0; i < 20; ++i) CreateLightChargeSparkle(0);
    const std::vector<ParticleRecord*> sparkles = Of(kEffSparkle);
    ASSERT_EQ(sparkles.size(), 20u);
    for (const ParticleRecord* p : sparkles) {
        const qzVector d = {p->pos.x, p->pos.y - 4.0f, p->pos.z};
        const float r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        EXPECT_GE(r, kChargeSparkleNear - 1e-3f);
        EXPECT_LT(r, kChargeSparkleFar + 1e-3f);
        const qzVector v = ParticleVelocityGet(p);
        // Straight back toward the middle, faster from further out.
        const float speed = kChargeSparkleDrift * r;
        EXPECT_NEAR(v.x * d.x + v.y * d.y + v.z * d.z, -speed * r, 1e-3f);
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), speed, 1e-4f);
    }
    ExpectLife(kEffSparkle, 20, 30, 300);
    CreateLightChargeSparkle(6);
    EXPECT_EQ(Count(kEffSparkle), 0);
}

TEST_F(BurstTest, TheHomingAttackFlashesTheLargeSpark) {
    VexonHomingEffect(0);
    const std::vector<Task*> made = All(SparkFade03);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front()->displayAfterSorted, SparkPlainDisplay);
    Run(9);
    EXPECT_EQ(Find(SparkFade03), made.front());
    Run(2);
    EXPECT_EQ(Find(SparkFade03), nullptr);
}

} // namespace
} // namespace playertest
