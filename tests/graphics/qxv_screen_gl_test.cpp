// The virtual screen end to end on OpenGL (SDL's offscreen driver under
// CTest): a picture drawn at a known place of the 640 x 480 screen lands on
// the expected pixels of the window, the screen capture drawn back covers the
// window exactly, and the frame's present clears it away.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "platform/gpu/gpu_device.h"
#include "tests/graphics/qxv_screen_fixture.h"
#include "tools/testing/gl_test_window.h"

namespace {

namespace gpu = platform::gpu;
using Magic::RenderCore::Texture;

constexpr std::uint32_t kPictureGreen = 0xFF20C040u;
constexpr std::uint32_t kScreenBlack = 0xFF000000u;

class ScreenGlTest : public screentest::ScreenFixture {
  protected:
    // Opens a window of that size with the glue on it; false (skip) without OpenGL.
    bool OpenWindow(int width, int height) {
        Close();
        picture_.reset();
        window_ = std::make_unique<gputest::GlTestWindow>();
        if (!window_->Open(width, height)) {
            why_ = window_->why();
            return false;
        }
        if (!Open(width, height, gpu::Backend::OpenGL, window_->window())) {
            why_ = "no OpenGL 3.3 core context on this machine";
            return false;
        }
        width_ = width;
        height_ = height;
        return true;
    }

    void TearDown() override {
        picture_.reset();
        Close();
        window_.reset();
    }

    // A 4 x 4 picture of one colour, bound as the loaders bind pictures.
    QXVTexBinding* Picture(std::uint32_t argb) {
        picture_ = SolidTexture(4, argb);
        QXVTexBindingInit(&binding_, picture_.get(), 1, 1, 0);
        return &binding_;
    }

    std::vector<std::uint32_t> BackBuffer() { return ReadBackBuffer(width_, height_); }

    std::unique_ptr<gputest::GlTestWindow> window_;
    std::unique_ptr<Texture> picture_;
    QXVTexBinding binding_ = {};
    std::string why_;
    int width_ = 0, height_ = 0;
};

struct PlacementCase {
    int width, height;
    // Where the quad at virtual (200, 100), 80 x 60, lands in pixels: the 2D
    // drawing keeps its proportions, scaled by height / 480 about the centre.
    int left, top, right, bottom; // right and bottom exclusive
};

TEST_F(ScreenGlTest, PictureLandsOnTheExpectedPixels) {
    const PlacementCase cases[] = {
        {1280, 720, 460, 150, 580, 240},
        {800, 600, 250, 125, 350, 200},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        if (!OpenWindow(c.width, c.height)) GTEST_SKIP() << why_;
        QXVTexBinding* picture = Picture(kPictureGreen);

        QXVCullModeSet(0); // as game start leaves it: the quads' winding does not matter
        QXVViewportReset();
        device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, kScreenBlack, 1.0f, 0);
        QXVDrawSprite2D(picture, 200, 100, 80, 60, 0.0f, 0, 0, 1, 1, 0xFFFFFFFFu);
        device()->EndScene();

        const std::vector<std::uint32_t> pixels = BackBuffer();
        const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * c.width + x]; };
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        EXPECT_EQ(at(midX, midY), kPictureGreen);
        EXPECT_EQ(at(c.left + 1, c.top + 1), kPictureGreen);
        EXPECT_EQ(at(c.right - 2, c.bottom - 2), kPictureGreen);
        EXPECT_EQ(at(c.left - 2, midY), kScreenBlack);
        EXPECT_EQ(at(c.right + 1, midY), kScreenBlack);
        EXPECT_EQ(at(midX, c.top - 2), kScreenBlack);
        EXPECT_EQ(at(midX, c.bottom + 1), kScreenBlack);

        // Captured and drawn back as the backdrop, the frame covers the
        // whole window again: the picture stays where it was.
        QXVScreenCaptureCreate();
        QXVScreenCapture();
        device()->BeginScene();
        device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, kScreenBlack, 1.0f, 0);
        QXVScreenCaptureDraw(255);
        device()->EndScene();
        const std::vector<std::uint32_t> again = BackBuffer();
        const auto before = [&](int x, int y) { return again[static_cast<std::size_t>(y) * c.width + x]; };
        EXPECT_EQ(before(midX, midY), kPictureGreen);
        EXPECT_EQ(before(c.left + 1, c.top + 1), kPictureGreen);
        EXPECT_EQ(before(c.right - 2, c.bottom - 2), kPictureGreen);
        EXPECT_EQ(before(c.left - 2, midY), kScreenBlack);
        EXPECT_EQ(before(c.right + 1, midY), kScreenBlack);

        // The present shows the frame and leaves a black one behind.
        QXVFramePresent();
        EXPECT_EQ(BackBuffer()[static_cast<std::size_t>(midY) * c.width + midX], kScreenBlack);
    }
}

} // namespace
