// The stage objects' shared drawing services: the screen window of a view
// point on both sides of each edge, a point at depth 0, the radius of a
// scaled draw put back, and the random point of an upright column.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "src/object/stage_draw_services.h"
#include "src/object/stage_object_services.h"
#include "tests/game/task_fixture.h"

namespace stage_draw_services_test {

class StageDrawServicesTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedFov_ = qzProjectionFov;
        qzProjectionFov = 0x4000; // 90 degrees: k = 320
    }
    void TearDown() override {
        qzProjectionFov = savedFov_;
        platform::crt::Srand(1);
        TaskTest::TearDown();
    }

private:
    std::int32_t savedFov_ = 0;
};

TEST_F(StageDrawServicesTest, ViewToScreenScalesByTheFieldOfView) {
    qzVector v = {10.0f, 5.0f, -100.0f};
    float x = 0.0f, y = 0.0f;
    EXPECT_EQ(ViewToScreen(&v, &x, &y), 1);
    EXPECT_NEAR(x, -32.0f, 1e-3f);
    EXPECT_NEAR(y, 16.0f, 1e-3f);
    qzVector behind = {10.0f, 5.0f, 100.0f};
    EXPECT_EQ(ViewToScreen(&behind, &x, &y), 0);
    // A depth of 0 becomes 0.001 in the caller's point: no division by zero.
    qzVector flat = {1.0f, 0.0f, 0.0f};
    EXPECT_EQ(ViewToScreen(&flat, &x, &y), 0);
    EXPECT_FLOAT_EQ(flat.z, 0.001f);
    EXPECT_TRUE(std::isfinite(x));
    qzProjectionFov = 0x2000; // 45 degrees: k = 320 / tan(22.5)
    qzVector w = {1.0f, 0.0f, -1.0f};
    ViewToScreen(&w, &x, &y);
    EXPECT_NEAR(x, -320.0f / std::tan(0.3926991f), 1e-2f);
}

TEST_F(StageDrawServicesTest, OnScreenWithinTheDepthAndWindowOnly) {
    // Through the identity view at depth 100 a screen unit is 0.3125 of x.
    struct Row {
        qzVector p;
        int expected;
    } const rows[] = {
        {{0.0f, 0.0f, -100.0f}, 1},
        {{0.0f, 0.0f, -15.0f}, 0},    {{0.0f, 0.0f, -15.01f}, 1}, // depth 15 open
        {{0.0f, 0.0f, -450.0f}, 0},   {{0.0f, 0.0f, -449.9f}, 1}, // depth 450 open
        {{0.0f, 0.0f, 100.0f}, 0},                                 // behind
        {{87.4f, 0.0f, -100.0f}, 1},  {{87.5f, 0.0f, -100.0f}, 0}, // |x| < 280
        {{-87.4f, 0.0f, -100.0f}, 1}, {{-87.5f, 0.0f, -100.0f}, 0},
        {{0.0f, -62.49f, -100.0f}, 1}, {{0.0f, -62.6f, -100.0f}, 0}, // y from -200 down the screen
        {{0.0f, 49.9f, -100.0f}, 1},  {{0.0f, 50.0f, -100.0f}, 0},  // y below 160 up it
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsPointOnScreen(&r.p), r.expected) << r.p.x << " " << r.p.y << " " << r.p.z;
}

TEST_F(StageDrawServicesTest, ScaledTintedDrawsPutTheRadiusBack) {
    // A model without chunks: the draw does nothing but the radius comes back.
    qzChunkModel model{};
    model.radius = 3.0f;
    ASSERT_TRUE(qzMtxPush());
    ModelDrawScaledTinted(0x80FFFFFFu, &model, 2.5f);
    qzMatrix top;
    qzMtxGet(&top);
    EXPECT_FLOAT_EQ(top.m[0], 2.5f) << "the top is scaled";
    qzMtxPop();
    EXPECT_EQ(model.radius, 3.0f);
    ASSERT_TRUE(qzMtxPush());
    const qzVector scale = {1.0f, 4.0f, 2.0f};
    DrawChunkModelScaledTinted(&scale, 0xFFFFFFFFu, &model);
    qzMtxGet(&top);
    EXPECT_FLOAT_EQ(top.m[5], 4.0f);
    EXPECT_FLOAT_EQ(top.m[10], 2.0f);
    qzMtxPop();
    EXPECT_EQ(model.radius, 3.0f);
}

TEST(ColumnRandomPointTest, AngleThenDistanceThenHeight) {
    for (const unsigned seed : {1u, 5u, 99u}) {
        platform::crt::Srand(seed);
        const float a = static_cast<float>(platform::crt::Rand()) / 32768.0f * 65536.0f;
        const float u = static_cast<float>(platform::crt::Rand()) / 32768.0f;
        const float v = static_cast<float>(platform::crt::Rand()) / 32768.0f;
        platform::crt::Srand(seed);
        qzVector p;
        ColumnRandomPoint(&p, 300.0f, 50.0f);
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), u * 50.0f * 0.8f, 1e-3f) << seed;
        EXPECT_NEAR(p.y, v * 300.0f, 1e-3f) << seed;
        EXPECT_NEAR(p.x, qzCosAng(static_cast<std::int32_t>(a)) * u * 40.0f, 1e-3f) << seed;
    }
    platform::crt::Srand(1);
}

} // namespace stage_draw_services_test
