// The game drawing tests' fixture on real OpenGL (SDL's offscreen driver): the
// recording fixture's set-up on a hidden 640 x 480 window, skipped where no
// OpenGL 3.3 core context can be had, with the view put back afterwards; a
// camera at the origin looking down -z, and the extent of what was drawn.
#pragma once
#include "graphics/screen/qxv_screen.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/gl_test_window.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace drawtest {

class GlDrawTest : public DrawTest {
  protected:
    // Anything drawn differs from this clear colour.
    static constexpr std::uint32_t kClear = 0xFF202080u;
    // The extent in pixels of what differs from the clear colour (right and
    // bottom exclusive).
    struct Box {
        int left = 640, right = 0, top = 480, bottom = 0;
    };

    void SetUp() override {
        DrawTest::SetUp();
        window_ = std::make_unique<gputest::GlTestWindow>();
        if (!window_->Open(640, 480) || !Open(640, 480, platform::gpu::Backend::OpenGL, window_->window()))
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
    }
    void TearDown() override {
        savedView_.Restore();
        DrawTest::TearDown();
        window_.reset();
    }
    // The camera at the origin looking down -z, 60 degrees across the screen's
    // width, no culling and no fog.
    static void LookAhead() {
        qzCamera camera;
        qzCameraInit(&camera);
        qzCameraSet(&camera);
        qzProjectionSetFov(0x2AAA, 640.0f / 480.0f, 1.0f, 100.0f);
        QXVCullModeSet(0);
        QXVFogSet(0, 0, 0, 0);
    }
    void ClearScreen() {
        QXVViewportReset();
        device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, kClear, 1.0f, 0);
    }
    std::vector<std::uint32_t> EndAndRead() {
        device()->EndScene();
        return ReadBackBuffer(640, 480);
    }
    static Box DrawnBox(const std::vector<std::uint32_t>& pixels) {
        Box b;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixels[static_cast<std::size_t>(y) * 640 + x] != kClear) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x + 1);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y + 1);
                }
        return b;
    }

    SavedView savedView_;
    std::unique_ptr<gputest::GlTestWindow> window_;
};

} // namespace drawtest
