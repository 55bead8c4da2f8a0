// Textures end to end on OpenGL (a hidden window, SDL's offscreen driver
// under CTest): console textures decoded and pictures loaded inside loading
// jobs, so on the job's worker thread, then drawn on the main thread as the
// 2D drawing draws pictures; the pixels read back show the texels landed
// where the decoders put them.
#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/texture/texture_decode.h"
#include "platform/fs/host_path.h"
#include "port/loading_jobs.h"
#include "port/qxv_file.h"
#include "tests/graphics/qxv_screen_fixture.h"
#include "tools/demodata/picture_writer.h"
#include "tools/demodata/textures/console_texture_writer.h"
#include "tools/demodata/textures/picture_pak_writer.h"
#include "tools/testing/gl_test_window.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using Magic::RenderCore::Texture;

constexpr int kWindowWidth = 640, kWindowHeight = 480;
constexpr std::uint32_t kQuadRed = 0xFFFF0000u, kQuadGreen = 0xFF00FF00u, kQuadBlue = 0xFF0000FFu, kQuadWhite = 0xFFFFFFFFu;

// 8 x 8 texels, one colour a 4 x 4 quadrant: red, green / blue, white.
std::vector<std::uint32_t> Quadrants() {
    std::vector<std::uint32_t> p(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p[y * 8 + x] = y < 4 ? (x < 4 ? kQuadRed : kQuadGreen) : (x < 4 ? kQuadBlue : kQuadWhite);
    return p;
}

struct DecodeJob {
    qzTextureDesc* desc;
    const demodata::Bytes* texels;
    std::thread::id worker;
};

void DecodeOnWorker(void* data) {
    auto* job = static_cast<DecodeJob*>(data);
    job->worker = std::this_thread::get_id();
    GvrTextureDecode(job->desc, job->texels->data(), job->texels->size());
}

class TextureGlTest : public screentest::ScreenFixture {
  protected:
    void SetUp() override {
        window_ = std::make_unique<gputest::GlTestWindow>();
        if (!window_->Open(kWindowWidth, kWindowHeight)) GTEST_SKIP() << window_->why();
        if (!Open(kWindowWidth, kWindowHeight, platform::gpu::Backend::OpenGL, window_->window()))
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        LoadingMode = 1;
    }

    void TearDown() override {
        // A loading job leaves its overlay up for the frames after it.
        LoadingOverlayActive = 0;
        LoadingPresentCount = 0;
        platform::fs::SetBaseDirectory("");
        Close();
        window_.reset();
    }

    // The texture over the whole virtual screen, as the 2D drawing draws pictures.
    void Draw(Texture* texture) {
        QXVTexBinding binding;
        QXVTexBindingInit(&binding, texture, 0, 0, 0);
        QXVCullModeSet(0);
        QXVViewportReset();
        device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, 0xFF000000u, 1.0f,
                        0);
        QXVDrawSprite2D(&binding, 0, 0, kWindowWidth, kWindowHeight, 0.0f, 0, 0, 1, 1, 0xFFFFFFFFu);
        device()->EndScene();
    }

    void ExpectQuadrants(const char* what) {
        const std::vector<std::uint32_t> pixels = ReadBackBuffer(kWindowWidth, kWindowHeight);
        const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kWindowWidth + x]; };
        EXPECT_EQ(at(160, 120), kQuadRed) << what;
        EXPECT_EQ(at(480, 120), kQuadGreen) << what;
        EXPECT_EQ(at(160, 360), kQuadBlue) << what;
        EXPECT_EQ(at(480, 360), kQuadWhite) << what;
    }

    std::unique_ptr<gputest::GlTestWindow> window_;
    testsupport::TempDir dir_;
};

TEST_F(TextureGlTest, ConsoleTexturesDecodedOnAWorkerAreSampledRight) {
    struct Case {
        const char* name;
        std::uint32_t kind;
        demodata::Bytes texels;
    } cases[] = {{"RGB5A3", demodata::kGvrRgb5a3, demodata::EncodeRgb5a3(Quadrants(), 8, 8)},
                 {"CMPR", demodata::kGvrCmpr, demodata::EncodeCmprSolid(Quadrants(), 8, 8)}};
    for (const Case& c : cases) {
        qzTextureDesc desc{0, 0, c.kind, 8, 8, 0, 0, nullptr};
        DecodeJob job{&desc, &c.texels, {}};
        QXVLoadingJobRun(DecodeOnWorker, &job);
        ASSERT_NE(desc.texture, nullptr) << c.name;
        EXPECT_NE(job.worker, std::this_thread::get_id()) << c.name;
        Draw(desc.texture);
        ExpectQuadrants(c.name);
        qzTextureDestroy(&desc);
    }
}

TEST_F(TextureGlTest, PictureLoadedInsideAJobIsSampledRight) {
    ASSERT_TRUE(demodata::WritePicturePak(dir_ / "resource/gd_PC/QXV/pics.pak",
                                          {{"pics\\quadrants.png", demodata::PngFile(Quadrants(), 8, 8)}}));
    QXVPakOpen("\\QXV\\pics.pak");
    QXVTexBinding* picture = nullptr;
    QXVPakTextureLoad("pics\\quadrants.png", &picture);
    QXVPakClose();
    ASSERT_NE(picture, nullptr);
    Draw(picture->texture);
    ExpectQuadrants("PNG");
    QXVPictureRelease(picture);
}

} // namespace
