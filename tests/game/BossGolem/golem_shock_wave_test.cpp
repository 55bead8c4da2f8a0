// The golem's shock wave and defeat explosion: where a wave starts by the
// golem's sector and the struck level, how wave, ring and hit shape grow frame
// by frame (the ring only from frame 10), the 54 frames it lives and hurts,
// and the explosion's swelling and its end.
#include "src/stage_kit/golem/golem_common_sub.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/stage_kit/golem/golem_work.h"

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/stage_module/boss_services.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace golem_shock_wave_test {

class GolemShockWaveTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        golem_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "BossGolemExec");
        work_ = GolemWork{};
        CurrentGolemWork = &work_;
    }
    void TearDown() override {
        CurrentGolemWork = nullptr;
        ObjectTest::TearDown();
    }
    static const GolemShockWaveWork* Work(const Task* t) { return static_cast<const GolemShockWaveWork*>(t->work4); }
    static bool Listed(const Task* t) {
        for (int i = 0; i < CollisionLists.counts[4]; ++i)
            if (CollisionLists.tasks[4][i] == t) return true;
        return false;
    }
    Task* golem_ = nullptr;
    GolemWork work_{};
};

TEST_F(GolemShockWaveTest, StartsOverTheStruckPlatform) {
    const struct {
        int sector, level;
        float y;
    } rows[] = {{0, 0, 200.0f}, {3, 1, 185.0f}, {7, 2, 170.0f}, {11, 0, 200.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sector);
        work_.sector = r.sector;
        Task* t = GolemShockWave(golem_, r.level);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->parent, golem_);
        const float a = r.sector * 5461 * 6.283185307f / 65536.0f;
        EXPECT_NEAR(t->entity->pos.x, 210.0f * std::sin(a), 0.05f);
        EXPECT_NEAR(t->entity->pos.z, 210.0f * std::cos(a), 0.05f);
        EXPECT_FLOAT_EQ(t->entity->pos.y, r.y);
        const CollisionInfo* c = t->entity->colli;
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->type, 4);
        EXPECT_EQ(c->shapes[0].kind, kShapeCylinder);
        EXPECT_FLOAT_EQ(c->shapes[0].a, 15.0f);
        EXPECT_FLOAT_EQ(c->shapes[0].b, 10.0f);
        EXPECT_EQ(c->shapes[0].damage & 3, 2);
        TaskDelete(t);
    }
}

// The frame-by-frame growth, with a row on each side of the ring's start.
TEST_F(GolemShockWaveTest, GrowthFrameByFrame) {
    Task* t = GolemShockWave(golem_, 0);
    float wave = 0.6f, waveGrowth = 2.1f, ring = 1.0f, ringGrowth = 2.0f, shape = 15.0f;
    std::int32_t angle = 0, spin = 512;
    for (int frame = 0; frame < kShockWaveLife; ++frame) {
        SCOPED_TRACE(frame);
        const float a0 = Work(t)->ringSize.x;
        Frame();
        wave += waveGrowth / 50.0f;
        waveGrowth *= 0.95f;
        if (frame >= kShockWaveRingStart) {
            ring += ringGrowth / 42.0f;
            shape += ringGrowth;
            angle += spin;
            spin = static_cast<std::int32_t>(spin * 0.95f);
            ringGrowth *= 0.95f;
        }
        EXPECT_NEAR(Work(t)->waveSize.x, wave, 1e-4f);
        EXPECT_NEAR(Work(t)->ringSize.x, ring, 1e-4f);
        EXPECT_NEAR(t->entity->colli->shapes[0].a, shape, 1e-3f);
        EXPECT_EQ(Work(t)->ringAngle, angle);
        if (frame == kShockWaveRingStart - 1) {
            EXPECT_FLOAT_EQ(Work(t)->ringSize.x, a0);
        }
        if (frame == kShockWaveRingStart) {
            EXPECT_GT(Work(t)->ringSize.x, a0);
        }
        EXPECT_EQ(Work(t)->frame, frame + 1);
        // Entered in its list (it hurts) through frame 53.
        EXPECT_EQ(Listed(t), frame + 1 <= 53);
    }
    // The hit shape ends near 51: 15 plus 2.0 summed over 44 frames at x 0.95.
    EXPECT_NEAR(t->entity->colli->shapes[0].a, 50.8f, 0.1f);
    // The wave has faded by frame 40, the ring by 53.
    EXPECT_NEAR(Work(t)->ringAlpha, 0.0f, 0.01f);
    EXPECT_EQ(t->exec, TaskDelete);
    Frame();
    EXPECT_EQ(golem_->firstChild, nullptr);
}

TEST_F(GolemShockWaveTest, WaveAlphaReachesZeroAtFrameForty) {
    Task* t = GolemShockWave(golem_, 0);
    Frame(40);
    EXPECT_NEAR(Work(t)->waveAlpha, std::cos(39 * 409.6f * 6.283185307f / 65536.0f), 1e-3f);
    Frame();
    EXPECT_NEAR(Work(t)->waveAlpha, 0.0f, 1e-3f);
}

TEST_F(GolemShockWaveTest, ExplosionSwellsAndEndsAfterItsDuration) {
    const qzVector at = {0.0f, 300.0f, 0.0f};
    Task* t = EffectGolemExplosionCreate(&at, 5.0f, 40.0f, 120.0f);
    ASSERT_NE(t, nullptr);
    const auto* w = static_cast<const ExplosionShellWork*>(t->work4);
    EXPECT_FLOAT_EQ(w->outerSize, 5.0f);
    EXPECT_FLOAT_EQ(w->innerSize, 4.75f);
    EXPECT_FLOAT_EQ(w->outerGrowth, 35.0f / 120.0f);
    EXPECT_FLOAT_EQ(w->innerGrowth, 0.95f * 35.0f / 120.0f);
    EXPECT_FLOAT_EQ(t->entity->pos.y, 300.0f);
    Frame(119);
    EXPECT_TRUE(Alive(t));
    EXPECT_NE(t->exec, TaskDelete);
    Frame();
    EXPECT_EQ(t->exec, TaskDelete);
    // The growth falls 5 % a frame: the outer size tends to 5 + 35/120 x 20.
    EXPECT_NEAR(w->outerSize, 5.0f + 35.0f / 120.0f * (1.0f - std::pow(0.95f, 120.0f)) / 0.05f, 1e-3f);
}

} // namespace golem_shock_wave_test
