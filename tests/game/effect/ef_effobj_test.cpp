// Line sparks (fall, floor, ring limit) and the effect emitter object
// EFFOBJ0 (chance, direction, size, kinds).
#include "tests/game/effect/effect_fixture.h"

#include "src/effect/ef_effobj.h"
#include "src/effect/ef_lnspark.h"
#include "src/effect/line3d.h"
#include "src/stage/stage_game.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// The line batches and their tasks are globals that outlive a test, so they are emptied before
// each one, and the batch search in the drawing test relies on that. Teardown runs the base class
// first and only then expects the spark task and its ring to be gone, so a test that leaves either
// pointer set fails here.
class LineSparks : public efftest::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        for (LineBatch& batch : LineBatches) batch.count = 0;
        for (Task*& task : LineBatchTasks) task = nullptr;
    }
    void TearDown() override {
        EffectTest::TearDown();
        for (Task*& task : LineBatchTasks) task = nullptr;
        EXPECT_EQ(LineSparkTask, nullptr);
        EXPECT_EQ(LineSparkRingData, nullptr);
    }
    // The newest spark sits count - 1 places after the oldest, wrapped at the slot count. It needs
    // an existing ring with at least one spark, so call it after LnSparkStart.
    static LineSparkRecord& Newest() {
        LineSparkRing& r = *LineSparkRingData;
        return r.sparks[(r.oldest + r.count - 1) % kSparkSlots];
    }
};

TEST_F(LineSparks, ASparkAtRestFallsAndItsSegmentPointsDown) {
    const qzVector still = {0, 0, 0}, at = {0, 100, 0};
    LnSparkStart(&still, &at, 0.0f, kNoFloor);
    LineSparkRecord& s = Newest();
    LnSparkExec(LineSparkTask);
    EXPECT_FLOAT_EQ(s.points[0].y, 100.0f - 0.08f);
    EXPECT_FLOAT_EQ(s.points[1].y, 100.0f - 0.08f + (-0.08f * 0.98f * 0.97f - 0.08f));
    LnSparkExec(LineSparkTask);
    EXPECT_FLOAT_EQ(s.velocity.y, -0.08f * 0.98f - 0.08f);
    EXPECT_LT(s.points[1].y, s.points[0].y);
    EXPECT_EQ(s.points[1].x, 0.0f);
}

// The first step would take the spark to y = -0.08, under the floor at 5. It is put on the floor
// instead, and its fall of 0.08 turns into a rise of 0.056, seven tenths of it. The point ahead
// must not dip below the floor either.
TEST_F(LineSparks, AFloorAboveTheStartBouncesTheSparkAtOnce) {
    const qzVector still = {0, 0, 0}, at = {0, 0, 0};
    LnSparkStart(&still, &at, 0.0f, 5.0f);
    LineSparkRecord& s = Newest();
    LnSparkExec(LineSparkTask);
    EXPECT_EQ(s.points[0].y, 5.0f);
    EXPECT_FLOAT_EQ(s.velocity.y, 0.08f * 0.7f);
    EXPECT_GE(s.points[1].y, 5.0f);
}

TEST_F(LineSparks, TheRingDropsItsOldestAndEmptiesAfterEightyFrames) {
    const qzVector still = {0, 0, 0};
    // One spark more than the ring holds. Each start has its own x, so an oldest x of 1 shows that
    // the spark at 0 was the one dropped.
    for (int i = 0; i <= kSparkLive; ++i) {
        const qzVector at = {static_cast<float>(i), 0, 0};
        LnSparkStart(&still, &at, 0.0f, kNoFloor);
    }
    EXPECT_EQ(LineSparkRingData->count, 254);
    EXPECT_EQ(LineSparkRingData->sparks[LineSparkRingData->oldest].points[0].x, 1.0f);
    // The sparks were all started before the first step, so they run out together: all 254 are
    // still there after 79 steps and the 80th ends them. That step only sets exec to TaskDelete;
    // the task still has to be run once more, by TaskRunLevel.
    for (int i = 0; i < 79; ++i) LnSparkExec(LineSparkTask);
    EXPECT_EQ(LineSparkRingData->count, 254);
    LnSparkExec(LineSparkTask);
    EXPECT_EQ(LineSparkTask->exec, TaskDelete);
    TaskRunLevel(2);
}

// Sideways at speed 1: x moves by 0.98 and the point ahead 0.9506 of that on.
TEST_F(LineSparks, ASidewaysSparkSlowsAndItsPointRunsAStepAhead) {
    const qzVector sideways = {1, 0, 0}, at = {10, 50, -4};
    LnSparkStart(&sideways, &at, 0.0f, kNoFloor);
    LineSparkRecord& s = Newest();
    LnSparkExec(LineSparkTask);
    EXPECT_FLOAT_EQ(s.points[0].x, 10.98f);
    EXPECT_FLOAT_EQ(s.points[1].x, 10.98f + 0.98f * 0.9506f);
    EXPECT_FLOAT_EQ(s.points[1].z, -4.0f);
    // One step has used up one of the 80 frames of life.
    EXPECT_EQ(s.life, 79);
}

// Each live spark is one segment from the spark to its point ahead, in the
// blended line kind (2) and the orange of the spark's head.
TEST_F(LineSparks, EachSparkIsOneOrangeSegmentInTheBlendedLineBatch) {
    const qzVector still = {0, 0, 0};
    const qzVector a = {1, 2, 3}, b = {-7, 8, 9};
    LnSparkStart(&still, &a, 0.0f, kNoFloor);
    LnSparkStart(&still, &b, 0.0f, kNoFloor);
    LnSparkExec(LineSparkTask);
    ASSERT_NE(LineSparkTask->display, nullptr);
    LineSparkTask->display(LineSparkTask);
    const LineBatch* batch = nullptr;
    int batches = 0;
    for (int i = 0; i < kLineBatches; ++i) {
        // A batch is in use when its task pointer is set.
        if (!LineBatchTasks[i]) continue;
        ++batches;
        batch = &LineBatches[i];
    }
    ASSERT_EQ(batches, 1);
    EXPECT_EQ(batch->kind, 2);
    EXPECT_EQ(batch->colour, 0xFFFFA030u);
    // Two points for each of the two sparks, in the order they were started, so points[2] is where
    // the second spark begins.
    ASSERT_EQ(batch->count, 4);
    const LineSparkRecord& first = LineSparkRingData->sparks[0];
    EXPECT_EQ(batch->points[0].y, first.points[0].y);
    EXPECT_EQ(batch->points[1].y, first.points[1].y);
    EXPECT_LT(batch->points[1].y, batch->points[0].y) << "the segment points down the fall";
    EXPECT_EQ(batch->points[2].x, -7.0f);
    TaskDeleteAll();
}

class EffectEmitter : public efftest::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        StageState = 0;
        entry_ = {};
        entry_.flags = kPlacementNoClip;
    }
    // The emitter tasks point at entry_, so they are deleted while the fixture still holds it.
    void TearDown() override {
        TaskDeleteAll();
        EffectTest::TearDown();
    }
    // Builds an emitter from its placement values: rot.x packs the kind in the low byte and the
    // chance above it (kind 12 at chance 255 is 0xFF0C), and scale carries bias, spread and size.
    // These must be set before the first exec, which reads them, emits nothing and hands over to
    // EffObjExec. Tests therefore call exec again for the first particle.
    Task* Emitter(int kind, int chance, float bias, float spread, float size, int yaw = 0, int roll = 0) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, EFFOBJ0, "EFFOBJ0");
        t->setEntry = &entry_;
        t->entity->rot = {kind | chance << 8, yaw, roll};
        t->entity->pos = {1, 2, 3};
        t->entity->scale = {bias, spread, size};
        t->exec(t);
        EXPECT_EQ(t->exec, EffObjExec);
        return t;
    }
    PlacementEntry entry_;
};

TEST_F(EffectEmitter, ChanceZeroNeverEmitsAndFullChanceAlwaysDoes) {
    Task* never = Emitter(12, 0, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < 50; ++i) never->exec(never);
    EXPECT_EQ(Count(kEffDust), 0);
    Task* always = Emitter(12, 255, 1.0f, 0.0f, 1.0f);
    for (int i = 0; i < 50; ++i) always->exec(always);
    // Exactly one puff a call, with none from the setup call inside Emitter.
    EXPECT_EQ(Count(kEffDust), 50);
    // Paused: nothing.
    StageState = kStagePause;
    always->exec(always);
    EXPECT_EQ(Count(kEffDust), 50);
}

// With bias 1 and no spread the velocity is exactly (0, 1, 0), with no random part.
TEST_F(EffectEmitter, NoSpreadEmitsAlongTheTurnedUpwardBias) {
    Task* t = Emitter(0, 255, 1.0f, 0.0f, 1.0f);
    t->exec(t);
    ParticleRecord* p = EffKindDescs[kEffSplash].first;
    ASSERT_NE(p, nullptr);
    const qzVector v = ParticleVelocityGet(p);
    EXPECT_FLOAT_EQ(v.y, 1.0f);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(p->pos.z, 3.0f);
    // Rolled a quarter turn: the emission lies along x.
    Task* rolled = Emitter(2, 255, 1.0f, 0.0f, 1.0f, 0, 0x4000);
    rolled->exec(rolled);
    const qzVector w = ParticleVelocityGet(EffKindDescs[kEffSparkle].first);
    // A full turn is 0x10000, so 0x4000 swings the upward velocity wholly onto x. The check
    // accepts either direction along x.
    EXPECT_NEAR(std::fabs(w.x), 1.0f, 1e-5f);
    EXPECT_NEAR(w.y, 0.0f, 1e-5f);
}

// The size 100 becomes 20 and is then multiplied by a random 0.9 to 1.1, so the results lie
// between 18 and 22. Capping after the factor would never exceed 20.
TEST_F(EffectEmitter, SizeIsCappedAtTwentyBeforeItsRandomFactor) {
    Task* t = Emitter(13, 255, 0.0f, 0.0f, 100.0f);
    for (int i = 0; i < 40; ++i) t->exec(t);
    for (ParticleRecord* p = EffKindDescs[kEffSnow].first; p; p = p->next) {
        EXPECT_GE(p->size, 18.0f);
        EXPECT_LT(p->size, 22.0f);
    }
    // A size of 0 still gives a visible particle: 0.05 stands in for it, with the same random
    // factor.
    Task* small = Emitter(11, 255, 0.0f, 0.0f, 0.0f);
    small->exec(small);
    EXPECT_GE(EffKindDescs[kEffFlame].first->size, 0.9f * 0.05f);
    EXPECT_LT(EffKindDescs[kEffFlame].first->size, 1.1f * 0.05f);
}

TEST_F(EffectEmitter, SparkKindsFlashAndUnknownKinds) {
    Task* lines = Emitter(9, 255, 1.0f, 0.0f, 1.0f);
    lines->exec(lines);
    ASSERT_NE(LineSparkRingData, nullptr);
    // The floor lies 0.1 below the emitter, whose y is 2.
    EXPECT_FLOAT_EQ(LineSparkRingData->sparks[0].floor, 2.0f - 0.1f);
    Task* sparks = Emitter(10, 255, 1.0f, 0.0f, 1.0f);
    sparks->exec(sparks);
    ASSERT_NE(SparkRingData, nullptr);
    EXPECT_EQ(SparkRingData->count, 1);
    Task* glow = Emitter(17, 255, 1.0f, 0.0f, 1.0f);
    glow->exec(glow);
    EXPECT_EQ(Count(kEffSnowGlow), 1);
    EXPECT_EQ(EffKindDescs[kEffSnowGlow].first->depthOffset, 0.0f);
    // The earlier emitters have left particles behind, so the totals over all kinds are compared
    // rather than expected to be zero.
    int before = 0;
    for (int k = 0; k < kEffKindCount; ++k) before += Count(k);
    Task* none = Emitter(18, 255, 1.0f, 0.0f, 1.0f);
    none->exec(none);
    int after = 0;
    for (int k = 0; k < kEffKindCount; ++k) after += Count(k);
    EXPECT_EQ(after, before);
}

} // namespace
