// Stage 25's and 28's drawings on the recording device with the demo data
// library's placeholders: the glow sprite takes each of the library's 64
// pictures from its tables of 32-bit pointers, and the placeholder boxes
// reach the device whole.
#include <gtest/gtest.h>

#include <string>

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/stage_kit/sand/trap_chamber_bg.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace stg25_draw_test {

class Stage25DrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        savedFrame_ = FrameCounter;
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        std::copy(std::begin(CameraViews), std::end(CameraViews), std::begin(savedViews_));
        std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
        CameraViews[0] = &view_;
    }
    void TearDown() override {
        std::copy(std::begin(savedViews_), std::end(savedViews_), std::begin(CameraViews));
        FrameCounter = savedFrame_;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::uint32_t savedFrame_ = 0;
    CameraView* savedViews_[kCameraMax] = {};
    CameraView view_{};
};

TEST_F(Stage25DrawTest, GlowSpriteDrawsEveryPictureOfTheTables) {
    const qzVector at = {10.0f, 20.0f, 30.0f};
    // Both ends of the 64 pictures, the middle where 8-byte reads would run
    // past a table of 4-byte entries, and the wrap back to the first.
    for (const std::uint32_t frame : {0u, 1u, 31u, 32u, 33u, 63u, 64u, 127u}) {
        rec()->ClearCalls();
        FrameCounter = frame;
        GlowSpriteDraw(&at);
        EXPECT_FALSE(Draws().empty()) << "frame " << frame;
    }
}

// A display-list box is one list of its twelve triangles drawn both ways
// (24); a chunk box is one strip of the four sides, each both ways (eight
// strips of four joined by two repeated vertices: 8 * 4 + 7 * 2 - 2 = 44
// triangles), then one of the two caps (4 * 4 + 3 * 2 - 2 = 20).
TEST_F(Stage25DrawTest, PlaceholderBoxesReachTheDeviceWhole) {
    constexpr std::uint32_t kTriangleList = 4, kTriangleStrip = 5;
    for (const char* name : {"stg25_lionhead", "stg25_warp_model", "stg25_bug5", "stg25_map_face2"}) {
        rec()->ClearCalls();
        const auto* model = static_cast<const qzModel*>(DataLibGetSymbol(name));
        ASSERT_NE(model, nullptr) << name;
        qzModelDraw(model);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u) << name;
        EXPECT_EQ(draws[0].args[0], kTriangleList) << name;
        EXPECT_EQ(draws[0].args[1], 24u) << name;
    }
    for (const char* name : {"stg25_sandglass_body", "stg25_glow_box", "pc_block", "stg28_door_leaf19", "pc_keyhole_lamp2"}) {
        rec()->ClearCalls();
        auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol(name));
        ASSERT_NE(model, nullptr) << name;
        qzChunkModelDrawCached(model);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 2u) << name;
        EXPECT_EQ(draws[0].args[0], kTriangleStrip) << name;
        EXPECT_EQ(draws[0].args[1], 44u) << name;
        EXPECT_EQ(draws[1].args[1], 20u) << name;
    }
}

} // namespace stg25_draw_test
