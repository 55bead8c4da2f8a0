// The rain drawn: one quad a drop in front of its own camera, a few large
// primitives rather than one a drop, the streak as long as the camera's pitch
// gives, nothing for the other camera or while the view is hidden.
#include <gtest/gtest.h>

#include <utility>

#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/stg04_FogJungle/ef_fg_rain.h"
#include "tests/game/draw_fixture.h"

namespace stg04_rain_draw_test {

class Stage04RainDrawTest : public drawtest::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedTask_ = std::exchange(PlayerTasks[0], &fakePlayer_);
        savedEntity_ = std::exchange(PlayerEntities[0], nullptr);
        for (int i = 0; i < kCameraMax; ++i)
            savedViews_[i] = std::exchange(CameraViews[i], nullptr);
        CameraViews[0] = &view_;
        savedIndex_ = CameraViewIndex;
        CameraViewIndex = 0;
        rain_ = RainStart(0, 1000, nullptr); // 200 a group
        ASSERT_NE(rain_, nullptr);
        rain_->entity->pos = {0.0f, 0.0f, 0.0f};
        auto* work = static_cast<RainWork*>(rain_->work2);
        // 900 drops in front of the camera, 100 behind it.
        for (int i = 0; i < 1000; ++i)
            work->drops[i] = {0.0f, 0.0f, i < 900 ? -50.0f : 50.0f};
    }
    void TearDown() override {
        TaskDelete(rain_);
        PlayerTasks[0] = savedTask_;
        PlayerEntities[0] = savedEntity_;
        for (int i = 0; i < kCameraMax; ++i)
            CameraViews[i] = savedViews_[i];
        CameraViewIndex = savedIndex_;
        PoseDisplayMode = 0;
        DrawTest::TearDown();
    }
    std::uint32_t Triangles() const {
        std::uint32_t n = 0;
        for (const auto& d : Draws())
            n += d.args[1];
        return n;
    }
    Task fakePlayer_{};
    Task* savedTask_ = nullptr;
    EntityData* savedEntity_ = nullptr;
    CameraView* savedViews_[kCameraMax]{};
    int savedIndex_ = 0;
    CameraView view_{};
    Task* rain_ = nullptr;
};

TEST_F(Stage04RainDrawTest, OneQuadADropInFrontInFewPrimitives) {
    RainDisplay(rain_);
    EXPECT_EQ(Triangles(), 2u * 900u);
    EXPECT_LE(Draws().size(), 10u);
    ASSERT_FALSE(Draws().empty());
    // Level: the first corner stands 2.35 above the drop and 0.05 to its left.
    const float* v = Vertices<float>(Draws()[0]);
    EXPECT_NEAR(v[0], -0.05f, 1e-4f);
    EXPECT_NEAR(v[1], 2.35f, 1e-4f);
    EXPECT_NEAR(v[2], -50.0f, 1e-4f);
}

TEST_F(Stage04RainDrawTest, NothingForAnotherCameraOrAHiddenView) {
    struct Case {
        const char* what;
        int view;
        std::uint8_t hide;
        std::uint8_t pause;
    };
    const Case cases[] = {
        {"the other camera", 1, 0, 0},
        {"view 0 hidden", 0, 1, 0},
        {"every view hidden", 0, 3, 0},
        {"paused", 0, 0, 1},
    };
    for (const Case& c : cases) {
        rec()->ClearCalls();
        CameraViewIndex = c.view;
        PoseDisplayMode = c.hide;
        rain_->entity->action = c.pause;
        RainDisplay(rain_);
        EXPECT_EQ(Triangles(), 0u) << c.what;
    }
    // View 1 hidden leaves view 0 its rain.
    rec()->ClearCalls();
    CameraViewIndex = 0;
    PoseDisplayMode = 2;
    rain_->entity->action = 0;
    RainDisplay(rain_);
    EXPECT_EQ(Triangles(), 2u * 900u);
}

} // namespace stg04_rain_draw_test
