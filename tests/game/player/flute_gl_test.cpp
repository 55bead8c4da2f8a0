// The flute drawn for real on OpenGL from the demo library's flute model:
// its vertex alphas, rewritten by the presence each drawn frame, reach the
// pixels whether the model is drawn from its cached strips or the old way,
// and an even alpha the fade took to 0 shows again at full presence.
#include "engine/RenderCore/RenderDevice.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_cache.h"
#include "graphics/model/qz_model.h"
#include "platform/fs/host_path.h"
#include "platform/gpu/gpu_objects.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "tests/game/task_fixture.h"
#include "tests/graphics/chunk_gl_fixture.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/gl_test_window.h"
#include "tools/testing/glue_rig.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {


class FluteGlTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        if (!window_.Open(chunktest::kGlWidth, chunktest::kGlHeight)) GTEST_SKIP() << window_.why();
        if (!rig_.Open(chunktest::kGlWidth, chunktest::kGlHeight, platform::gpu::Backend::OpenGL, window_.window()))
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        baseSet_ = true;
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        PlayerSubAssetsLoad();
        savedMaterial_ = qzCurrentMaterial;
        material_.attr = kMaterialBlendAlpha;
        material_.texId = -1;
        material_.palette = -1;
        qzCurrentMaterial = &material_;
        qzControlFlags = 0;
        // Player 1 (character 0: the plain flute) 12 in front of the camera,
        // facing 0: the flute is turned half a turn about y, so its odd quad
        // (model x < 0) shows on the right and its even quad on the left.
        entity_.pos = {0.0f, 0.0f, -12.0f};
        entity_.scale = {1.0f, 1.0f, 1.0f};
        PlayerEntities[0] = &entity_;
        PlayerWorks[0] = &work_;
        work_.motion.currentEntry = 82;
        work_.motion.frame = 0.0f;
        CreatePsExecuteFlute(0);
        flute_ = TaskLevelHeads[4];
        ASSERT_NE(flute_, nullptr);
        flute_->exec(flute_);
        ASSERT_EQ(static_cast<FluteWork*>(flute_->work2)->playing, 1);
    }
    void TearDown() override {
        PlayerEntities[0] = nullptr;
        PlayerWorks[0] = nullptr;
        TaskDeleteAll();
        qzChunkCacheDrop();
        qzCurrentMaterial = savedMaterial_; // null too: the fixture's material goes with it
        DataLibraryUnload();
        // An empty base is a base too: the tests after this one need it back.
        if (baseSet_) platform::fs::SetBaseDirectory(savedBase_);
        rig_.Close();
        TaskTest::TearDown();
    }

    // The frame with the flute drawn at this presence; its pixels (ARGB, top
    // row first).
    std::vector<std::uint32_t> Frame(float presence, bool cached) {
        static_cast<FluteWork*>(flute_->work2)->presence = presence;
        qzChunkCacheEnabled = cached ? 1 : 0;
        chunktest::LookDownZ();
        rig_.device()->BeginScene();
        rig_.device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, 0xFF000000u, 1.0f, 0);
        qzMtxIdentityTop();
        qzModelDrawSetup();
        flute_->display(flute_);
        rig_.device()->EndScene();
        qzChunkCacheEnabled = 1;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(chunktest::kGlWidth) * chunktest::kGlHeight);
        platform::gpu::Ref<platform::gpu::Surface> back;
        EXPECT_EQ(rig_.gpu()->GetBackBuffer(0, back.Out()), platform::gpu::kOk);
        EXPECT_EQ(rig_.gpu()->ReadSurface(back.Get(), pixels.data(), chunktest::kGlWidth * 4), platform::gpu::kOk);
        return pixels;
    }

    gputest::GlTestWindow window_;
    testsupport::GlueRig rig_;
    testsupport::TempDir dir_;
    std::string savedBase_;
    bool baseSet_ = false;
    qzMaterialState material_{};
    qzMaterialState* savedMaterial_ = nullptr;
    EntityData entity_{};
    PlayerWork work_{};
    Task* flute_ = nullptr;
};

bool Near(std::uint32_t pixel, std::uint32_t rgb) {
    for (int shift : {16, 8, 0}) {
        const int d = static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(rgb >> shift & 0xFF);
        if (d < -2 || d > 2) return false;
    }
    return true;
}

// The largest of a pixel's three colour bytes.
int Brightness(std::uint32_t pixel) {
    return std::max({static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                     static_cast<int>(pixel & 0xFF)});
}

// Pixels inside each quad and one outside both: model x -3.5 (odd) shows at
// view x 3.5, 12 away: column 32 + 3.5 / 12 x 32 = 41; the even quad's
// model x 3.5 at column 22; the gap between the quads at column 32.
constexpr int kRow = chunktest::kGlHeight / 2;
constexpr int kOddColumn = 41, kEvenColumn = 22, kGapColumn = 32;

// The rows run in order, each drawn from the cached strips and the old way
// with the same pixels. Alphas drawn: odd 255, 127, 63, 1 and even 126, 62,
// 30, 0 for presences 1, 0.5, 0.25 and 0. The odd quad at alpha 255 is its
// vertex colour; each quad darkens with the presence to black at alpha 0 (or
// 1); and at full presence after presence 0 the frame is the first one again,
// the even quad included.
TEST_F(FluteGlTest, ThePresenceFadesTheFlutesPixelsByTheirAlphaParity) {
    const float presences[] = {1.0f, 0.5f, 0.25f, 0.0f, 1.0f};
    std::vector<std::vector<std::uint32_t>> frames;
    for (float presence : presences) {
        SCOPED_TRACE(presence);
        const std::vector<std::uint32_t> cached = Frame(presence, true);
        EXPECT_EQ(cached, Frame(presence, false));
        EXPECT_TRUE(Near(cached[static_cast<std::size_t>(kRow) * chunktest::kGlWidth + kGapColumn], 0));
        frames.push_back(cached);
    }
    const auto at = [&](int frame, int column) { return frames[frame][static_cast<std::size_t>(kRow) * chunktest::kGlWidth + column]; };
    EXPECT_TRUE(Near(at(0, kOddColumn), DEMO_FLUTE_ODD & 0xFFFFFFu)) << std::hex << at(0, kOddColumn);
    // The even quad at alpha 126 is neither its full colour nor black.
    EXPECT_LT(Brightness(at(0, kEvenColumn)), Brightness(DEMO_FLUTE_EVEN) - 8) << std::hex << at(0, kEvenColumn);
    for (int column : {kOddColumn, kEvenColumn}) {
        SCOPED_TRACE(column);
        for (int f = 0; f < 3; ++f) EXPECT_GT(Brightness(at(f, column)), Brightness(at(f + 1, column))) << f;
        EXPECT_LE(Brightness(at(3, column)), 2);
    }
    EXPECT_EQ(frames[4], frames[0]);
}

// A blended vertex-coloured strip fades by its vertices' alpha once: over
// black each channel is the vertex colour's times alpha / 255, rounded to the
// nearest byte, not times its square. Worked by hand from the alphas the presence gives: odd
// 0xFF20C040 at 255, 127 and 63; even 0x80C04020 at 126 and 62 (and 0).
TEST_F(FluteGlTest, AFadedQuadsPixelsAreItsColourTimesItsAlphaOnce) {
    struct Row {
        float presence;
        int column;
        std::uint32_t rgb;
    };
    const Row rows[] = {
        {1.0f, kOddColumn, 0x20C040u},  // alpha 255: the colour itself
        {0.5f, kOddColumn, 0x106020u},  // 127: 32, 192, 64 x 127 / 255 = 15.9, 95.6, 31.9
        {0.25f, kOddColumn, 0x082F10u}, // 63: 7.9, 47.4, 15.8 (squared: 2, 12, 4)
        {1.0f, kEvenColumn, 0x5F2010u}, // 126: 192, 64, 32 x 126 / 255 = 94.9, 31.6, 15.8
        {0.5f, kEvenColumn, 0x2F1008u}, // 62: 46.7, 15.6, 7.8
        {0.0f, kEvenColumn, 0x000000u}, // 0
    };
    for (const bool cached : {true, false}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << (cached ? "cached " : "old way ") << r.presence << " column "
                                            << r.column);
            const std::vector<std::uint32_t> frame = Frame(r.presence, cached);
            const std::uint32_t pixel = frame[static_cast<std::size_t>(kRow) * chunktest::kGlWidth + r.column] & 0xFFFFFFu;
            EXPECT_EQ(pixel, r.rgb) << std::hex << pixel << " for " << r.rgb;
        }
    }
}

} // namespace
