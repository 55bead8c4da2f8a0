// The lens flare drawn on OpenGL (SDL's offscreen driver): the light's sprite
// lands on the sun's screen point, the chain runs through the screen centre
// and beyond it, and the rest of the screen stays dark.
#include "tests/game/draw_fixture.h"
#include "tests/graphics/qxv_screen_fixture.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_geometry.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/view/qz_view.h"
#include "src/camera/camera.h"
#include "src/effect/ef_lensf.h"
#include "src/stage/stage_setup.h"
#include "tools/testing/gl_test_window.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

class LensFlareGlTest : public screentest::ScreenFixture {
  protected:
    void TearDown() override {
        RestoreView();
        CameraViews[0] = nullptr;
        qzCurrentMaterial = saved_;
        Close();
        window_.reset();
    }
    bool OpenWindow() {
        window_ = std::make_unique<gputest::GlTestWindow>();
        if (!window_->Open(640, 480)) return false;
        if (!Open(640, 480, platform::gpu::Backend::OpenGL, window_->window())) return false;
        saved_ = qzCurrentMaterial;
        material_ = {};
        material_.attr = kMaterialBlendAlpha;
        material_.texId = -1;
        material_.palette = -1;
        qzCurrentMaterial = &material_;
        view_ = {};
        CameraViews[0] = &view_;
        CameraViewIndex = 0;
        SplitScreen = 0;
        qzProjectionSetFov(0x2AAA, 640.0f / 480.0f, 1.0f, 10000.0f);
        qzMtxIdentityTop();
        return true;
    }

    std::unique_ptr<gputest::GlTestWindow> window_;
    qzMaterialState material_{};
    qzMaterialState* saved_ = nullptr;
    drawtest::SavedView savedView_;
    void RestoreView() { savedView_.Restore(); }
    CameraView view_{};
};

std::uint32_t Grey(std::uint32_t argb) { return argb & 0xFF; }

TEST_F(LensFlareGlTest, TheFlareRunsFromTheSunThroughTheScreenCentre) {
    if (!OpenWindow()) GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    QXVCullModeSet(0);
    QXVViewportReset();
    device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, kBlack, 1.0f, 0);
    // 20 degrees to the right and 10 up: t = 0.9254, k = (0.3254 x 3)^4 = 0.9085.
    const float yaw = 20.0f * 3.14159265f / 180.0f, pitch = 10.0f * 3.14159265f / 180.0f;
    const qzVector sun = {1000.0f * std::sin(yaw) * std::cos(pitch), 1000.0f * std::sin(pitch),
                          -1000.0f * std::cos(yaw) * std::cos(pitch)};
    QXVViewportSet(0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f);
    float at[2];
    qzPointToScreen(at, &sun);
    ASSERT_GT(at[0], 400.0f);
    ASSERT_LT(at[1], 200.0f);
    LensFlareDraw(&sun);
    device()->EndScene();

    const std::vector<std::uint32_t> pixels = ReadBackBuffer(640, 480);
    const auto px = [&](float x, float y) {
        return pixels[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
    };
    EXPECT_EQ(px(at[0], at[1]), kWhite) << "the light, added at full alpha";
    // Beside the light's 32 units only the last link (factor 0, size
    // 4 x (1 - 2 x (1 - k)) = 3.27, so 52 units to a side; alpha 0.4 k = 0.363) adds.
    EXPECT_NEAR(static_cast<double>(Grey(px(at[0] + 20.0f, at[1]))), 0.363 * 255, 4.0);
    EXPECT_EQ(px(at[0] + 60.0f, at[1]), kBlack) << "past the last link";
    // Link 4 (factor 1.0, size 1.2 x (1 + 0.3 x 0.0915), alpha 0.7 k = 0.636) sits on the centre.
    EXPECT_GT(Grey(px(320, 240)), 120u);
    // Link 8 (factor 1.8, size 1.5, alpha 0.636) beyond the centre, mirrored.
    const float x8 = at[0] + 1.8f * (320.0f - at[0]), y8 = at[1] + 1.8f * (240.0f - at[1]);
    EXPECT_GT(Grey(px(x8, y8)), 120u);
    EXPECT_EQ(px(8, 8), kBlack);
    EXPECT_EQ(px(630, 470), kBlack);
}

} // namespace
