// Explosion flashes and the spark ring: the flash's sprite and its 17 frames
// of sparks, the ring's size limit, the sparks' bounce and their expiry; and
// the earthquake sources with the shake manager handing offsets to cameras.
#include "tests/game/effect/effect_fixture.h"

#include "platform/crt/crt_rand.h"
#include "src/camera/camera.h"
#include "src/effect/ef_earthshake.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"

#include <cmath>
#include <vector>

using namespace tasktest;

namespace {

class Sparks : public efftest::EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        g_hookCalls = 0;
    }
    void TearDown() override {
        EffectTest::TearDown();
        EXPECT_EQ(SparkTask, nullptr);
        EXPECT_EQ(SparkRingData, nullptr);
    }
    static int ExplosionSprites() { return Count(kEffExplosionSprite); }
    static inline int g_hookCalls;
    static void Hook(const qzVector*, const qzVector*, float, float) { ++g_hookCalls; }
};

TEST_F(Sparks, BasicFlashShowsOneSpriteAndThrowsThreeSparksOnSeventeenFrames) {
    ExplosionHook = Hook;
    FlashWork* w = FlashStartBasic(1, 2, 3, 10.0f);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(g_hookCalls, 1);
    TaskRunLevel(3);
    EXPECT_EQ(ExplosionSprites(), 1);
    EXPECT_EQ(SparkTask, nullptr);
    std::vector<int> counts;
    for (int frame = 0; frame < 19; ++frame) {
        TaskRunLevel(3);
        counts.push_back(SparkRingData ? SparkRingData->count : 0);
    }
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[16], 51); // 17 frames of three
    EXPECT_EQ(counts[17], 51); // the timer passed 7.0: no more
    EXPECT_EQ(g_hookCalls, 1);
}

// Seed 1: the sprite's rotation takes 41; the first spark's velocity takes
// 18467, 6334 and 26500 (its spread of 0 the next three). Scale 10:
// x = (0.563568 x 5.5 - 2.75) x 10 x 0.05 = 0.174812,
// y = (0.193298 x 5.5 - 2) x 10 x 0.05 = -0.468430,
// z = (0.808716 x 5.5 - 2.75) x 10 x 0.05 = 0.848969.
TEST_F(Sparks, FlashSparksAreThrownByTheScale) {
    FlashStartBasic(1, 2, 3, 10.0f);
    TaskRunLevel(3);
    TaskRunLevel(3);
    ASSERT_NE(SparkRingData, nullptr);
    ASSERT_EQ(SparkRingData->count, 3);
    const SparkRecord& s = SparkRingData->sparks[SparkRingData->oldest];
    EXPECT_NEAR(s.velocity.x, 0.174812f, 1e-6f);
    EXPECT_NEAR(s.velocity.y, -0.468430f, 1e-6f);
    EXPECT_NEAR(s.velocity.z, 0.848969f, 1e-6f);
    EXPECT_EQ(s.points[5].y, 2.0f);
    EXPECT_EQ(s.floor, -100000.0f);
    EXPECT_EQ(s.life, 80);
}

TEST_F(Sparks, SimpleFlashWithNoSparksShowsOnlyTheSprite) {
    FlashStartSimple(0, 0, 0, 1.0f, 0);
    for (int frame = 0; frame < 25; ++frame) TaskRunLevel(3);
    EXPECT_EQ(ExplosionSprites(), 1);
    EXPECT_EQ(SparkTask, nullptr);
    EXPECT_EQ(TaskLevelHeads[3], nullptr); // the flash ended itself
}

TEST_F(Sparks, AFullRingDropsItsOldestSpark) {
    const qzVector v = {0, 0, 0};
    for (int i = 0; i < kSparkLive; ++i) {
        const qzVector at = {static_cast<float>(i), 0, 0};
        ASSERT_NE(SpSparkStart(&v, &at, 0.0f, kNoFloor), nullptr);
    }
    EXPECT_EQ(SparkRingData->count, 254);
    EXPECT_EQ(SparkRingData->oldest, 0);
    const qzVector at = {1000, 0, 0};
    SparkRecord* s = SpSparkStart(&v, &at, 0.0f, kNoFloor);
    EXPECT_EQ(SparkRingData->count, 254);
    EXPECT_EQ(SparkRingData->oldest, 1);
    EXPECT_EQ(s, &SparkRingData->sparks[254]);
    // The 256th wraps into the slot the first one had.
    SparkRecord* t = SpSparkStart(&v, &at, 0.0f, kNoFloor);
    EXPECT_EQ(t, &SparkRingData->sparks[0]);
    EXPECT_EQ(SparkRingData->sparks[SparkRingData->oldest].points[0].x, 2.0f);
}

// From y = 10 with no speed: vy -0.08, -0.1584, ... -1.1629: the fallen
// heights sum to 9.87 after 16 steps and 11.03 after 17, so the 17th ends below
// 0 and the spark is put on the floor with 0.7 of its speed upward.
TEST_F(Sparks, SparksBounceOffTheirFloor) {
    const qzVector v = {0, 0, 0}, at = {0, 10, 0};
    SparkRecord* s = SpSparkStart(&v, &at, 0.0f, 0.0f);
    float vy = 0.0f, y = 10.0f;
    int steps = 0;
    while (true) {
        vy = vy * 0.98f - 0.08f;
        y += vy;
        ++steps;
        if (y < 0.0f) break;
    }
    EXPECT_EQ(steps, 17);
    for (int i = 0; i < steps; ++i) SpSparkExec(SparkTask);
    EXPECT_EQ(s->points[0].y, 0.0f);
    EXPECT_FLOAT_EQ(s->velocity.y, -vy * 0.7f);
    for (int k = 1; k < 6; ++k) EXPECT_GE(s->points[k].y, 0.0f);
}

TEST_F(Sparks, PredictedPointsFollowTheSlowerStep) {
    const qzVector v = {1, 0, 0}, at = {0, 100, 0};
    SparkRecord* s = SpSparkStart(&v, &at, 0.0f, kNoFloor);
    SpSparkExec(SparkTask);
    EXPECT_FLOAT_EQ(s->points[0].x, 0.98f);
    EXPECT_FLOAT_EQ(s->points[1].x, 0.98f + 0.98f * 0.9506f);
    EXPECT_FLOAT_EQ(s->points[0].y, 100.0f - 0.08f);
    EXPECT_FLOAT_EQ(s->points[1].y, 100.0f - 0.08f + (-0.08f * 0.98f * 0.97f - 0.08f));
    EXPECT_EQ(s->life, 79);
}

TEST_F(Sparks, SparksExpireInTheOrderTheyStarted) {
    const qzVector v = {0, 0, 0}, at = {0, 0, 0};
    SpSparkStart(&v, &at, 0.0f, kNoFloor);
    SpSparkExec(SparkTask);
    SpSparkStart(&v, &at, 0.0f, kNoFloor);
    for (int i = 0; i < 78; ++i) SpSparkExec(SparkTask);
    EXPECT_EQ(SparkRingData->count, 2);
    SpSparkExec(SparkTask); // the first spark's 80th frame
    EXPECT_EQ(SparkRingData->count, 1);
    EXPECT_EQ(SparkRingData->oldest, 1);
    SpSparkExec(SparkTask);
    EXPECT_EQ(SparkRingData->count, 0);
    EXPECT_EQ(SparkTask->exec, TaskDelete);
    TaskRunLevel(2);
}

TEST_F(Sparks, SpreadAddsUpToItsSizeEachWay) {
    const qzVector v = {1, 1, 1}, at = {0, 0, 0};
    // Seed 1: r = 41/32768 for x: (r - 0.5) x 2 x 4 = -3.99.
    SparkRecord* s = SpSparkStart(&v, &at, 4.0f, kNoFloor);
    EXPECT_NEAR(s->velocity.x, 1.0f + (41.0f / 32768.0f - 0.5f) * 8.0f, 1e-5f);
    EXPECT_NEAR(s->velocity.y, 1.0f + (18467.0f / 32768.0f - 0.5f) * 8.0f, 1e-5f);
}

// ---------------------------------------------------------------- earthquakes

class Quakes : public TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        platform::crt::Srand(1);
        for (int c = 0; c < kCameraMax; ++c) {
            views_[c] = {};
            views_[c].position = {1000.0f * static_cast<float>(c + 1), 0, 0};
            savedViews_[c] = CameraViews[c];
            CameraViews[c] = &views_[c];
            CameraShakeOffsetSet(c, nullptr);
        }
        CameraCount = 1;
    }
    void TearDown() override {
        TaskDeleteAll();
        for (int c = 0; c < kCameraMax; ++c) CameraViews[c] = savedViews_[c];
        TaskTest::TearDown();
        EXPECT_EQ(EarthShakeManager, nullptr);
    }
    CameraView views_[kCameraMax];
    CameraView* savedViews_[kCameraMax];
};

// Seed 1: phase step 768 + trunc(41/32768 x 128) = 768, damping 18467/32768 x
// 0.05 = 0.028178. Strength 2: speed 1.96, extent 1.96 on the first frame;
// speed 1.96 x 0.98 - 0.528178 x 1.96 = 0.885571, extent 2.845571 on the
// second. The manager, made during the first frame's pass, first runs on the
// second frame and hands over both frames' sums.
TEST_F(Quakes, ACameraAtTheSourceGetsTheWholeSpring) {
    views_[0].position = {0, 0, 0};
    const qzVector at = {0, 0, 0};
    Task* source = EsShakeRadStart(&at, 100.0f, 2.0f);
    ASSERT_NE(source, nullptr);
    auto* w = static_cast<EarthShakeSource*>(source->work2);
    EXPECT_EQ(w->phaseStep, 768);
    EXPECT_FLOAT_EQ(w->damping, 18467.0f / 32768.0f * 0.05f);
    TaskRunLevel(3);
    EXPECT_FLOAT_EQ(EarthShakeSums[0].y, 1.96f);
    EXPECT_FLOAT_EQ(EarthShakeSums[0].x, 1.96f * 0.35f);
    EXPECT_FLOAT_EQ(EarthShakeSums[0].z, 1.96f * 0.35f);
    TaskRunLevel(3);
    EXPECT_NEAR(CameraShakeOffsetGet(0).y, 1.96f + 2.845571f, 1e-4f);
    EXPECT_EQ(EarthShakeSums[0].y, 0.0f);
    // Third frame, phase 1536 (8.4375 degrees): speed 0.885571 x 0.98 -
    // 0.528178 x 2.845571 = -0.635110, extent 2.210461; h = 0.635110 x 0.35 =
    // 0.222289 turned: x = h (cos + sin) = 0.252499, z = h (cos - sin) = 0.187266.
    TaskRunLevel(3);
    const qzVector o = CameraShakeOffsetGet(0);
    EXPECT_NEAR(o.y, 2.210461f, 1e-4f);
    EXPECT_NEAR(o.x, 0.252499f, 1e-4f);
    EXPECT_NEAR(o.z, 0.187266f, 1e-4f);
}

TEST_F(Quakes, ShakeWeakensWithDistanceAndStopsAtTheRadius) {
    struct Case {
        float distance, share;
    };
    // Closer than the square root of 0.025 (0.158) counts as at the source.
    const Case cases[] = {{0.0f, 1.0f},   {0.15f, 1.0f},  {0.16f, 1.0f - 0.0016f}, {50.0f, 0.5f},
                          {99.0f, 0.01f}, {100.0f, 0.0f}, {150.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        TaskDeleteAll();
        EarthShakeSums[0] = EarthShakeSums[1] = {0, 0, 0};
        views_[0].position = {c.distance, 0, 0};
        const qzVector at = {0, 0, 0};
        EsShakeRadStart(&at, 100.0f, 2.0f);
        TaskRunLevel(3);
        EXPECT_NEAR(EarthShakeSums[0].y, 1.96f * c.share, 1e-5f);
    }
}

TEST_F(Quakes, ZeroStrengthEndsOnItsFirstFrame) {
    views_[0].position = {0, 0, 0};
    const qzVector at = {0, 0, 0};
    Task* source = EsShakeRadStart(&at, 100.0f, 0.0f);
    TaskRunLevel(3);
    EXPECT_EQ(source->exec, TaskDelete);
    // The manager sees nothing summed and ends on its first frame too.
    TaskRunLevel(3);
    ASSERT_NE(EarthShakeManager, nullptr);
    EXPECT_EQ(EarthShakeManager->exec, TaskDelete);
    TaskRunLevel(3);
    EXPECT_EQ(TaskLevelHeads[3], nullptr);
}

TEST_F(Quakes, OnlyTwoCamerasShakeAndCameraTwoAddsIntoCameraOne) {
    CameraCount = 3;
    views_[2].position = {0, 0, 0}; // cameras 0 and 1 far away
    const qzVector at = {0, 0, 0};
    EsShakeRadStart(&at, 100.0f, 2.0f);
    TaskRunLevel(3);
    EXPECT_EQ(EarthShakeSums[0].y, 0.0f);
    EXPECT_FLOAT_EQ(EarthShakeSums[1].y, 1.96f);
    TaskRunLevel(3);
    EXPECT_EQ(CameraShakeOffsetGet(0).y, 0.0f);
    EXPECT_NEAR(CameraShakeOffsetGet(1).y, 1.96f + 2.845571f, 1e-4f);
    EXPECT_EQ(CameraShakeOffsetGet(2).y, 0.0f);
}

TEST_F(Quakes, SourcesAddUpAndTheManagerClearsTheOffsetsWhenItEnds) {
    views_[0].position = {0, 0, 0};
    const qzVector at = {0, 0, 0};
    EsShakeRadStart(&at, 100.0f, 2.0f);
    EsShakeRadStart(&at, 100.0f, 2.0f);
    TaskRunLevel(3);
    // Summed, and handed on already when the manager ran after both.
    EXPECT_FLOAT_EQ(EarthShakeSums[0].y + CameraShakeOffsetGet(0).y, 3.92f);
    int frames = 0;
    while (TaskLevelHeads[3] && frames < 2000) {
        TaskRunLevel(3);
        ++frames;
    }
    EXPECT_LT(frames, 2000);
    const qzVector o = CameraShakeOffsetGet(0);
    EXPECT_EQ(o.x, 0.0f);
    EXPECT_EQ(o.y, 0.0f);
}

} // namespace
