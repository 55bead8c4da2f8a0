// Stage 28's drawings on the recording device with the demo data library's
// placeholders: the loose key's body glows in the pulse's grey through the
// renderer's constant colour (whatever its own colour), and the iron bar's
// release-window marker is drawn at once in the window's colour; the
// constant colour is back to zero after each.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/city/o_ce_ironbar.h"
#include "src/stage_kit/sand/o_pc_key.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace stg28_draw_test {

class Stage28DrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        savedFrame_ = FrameCounter;
        savedStage_ = StageNumber;
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        std::copy(std::begin(CameraViews), std::end(CameraViews), std::begin(savedViews_));
        std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
        CameraViews[0] = &view_;
        task_.entity = &entity_;
        task_.spare1.p = &work_;
        work_.next = -1;
        work_.state = kKeyLoose;
        entity_.pos = {0.0f, 0.0f, -60.0f};
        work_.home = entity_.pos; // at home: no second key drawn
    }
    void TearDown() override {
        std::copy(std::begin(savedViews_), std::end(savedViews_), std::begin(CameraViews));
        FrameCounter = savedFrame_;
        StageNumber = savedStage_;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }
    // The material colour register (66) as the device held it at the first
    // draw.
    std::vector<float> MaterialAtFirstDraw() const {
        std::vector<float> held(4, -1.0f);
        for (const auto& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::DrawPrimitiveUP) return held;
            if (c.call != platform::gpu::Call::SetVertexShaderConstantF) continue;
            const std::uint32_t start = c.args[0];
            if (start > 66 || 4 * (66 - start) + 4 > c.data.size()) continue;
            for (int i = 0; i < 4; ++i) held[i] = std::bit_cast<float>(c.data[4 * (66 - start) + i]);
        }
        return held;
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::uint32_t savedFrame_ = 0;
    decltype(StageNumber) savedStage_{};
    CameraView* savedViews_[kCameraMax] = {};
    CameraView view_{};
    Task task_{};
    EntityData entity_{};
    KeyWork work_{};
};

TEST_F(Stage28DrawTest, LooseBodyGlowsInThePulsesGrey) {
    // h = 0.4 + 0.6 p: p = m / 14 rising over m < 15, (59 - m) / 44 after.
    const struct {
        std::uint32_t frame;
        float grey;
    } rows[] = {{0, 0.4f}, {14, 1.0f}, {15, 1.0f}, {37, 0.7f}};
    for (const auto& r : rows) {
        FrameCounter = r.frame;
        rec()->ClearCalls();
        KeyDisplay(&task_);
        ASSERT_FALSE(Draws().empty()) << r.frame;
        const std::vector<float> m = MaterialAtFirstDraw();
        EXPECT_NEAR(m[0], r.grey, 0.01f) << "frame " << r.frame;
        EXPECT_NEAR(m[1], r.grey, 0.01f) << "frame " << r.frame;
        EXPECT_NEAR(m[2], r.grey, 0.01f) << "frame " << r.frame;
        for (const float c : ConstantColor) EXPECT_EQ(c, 0.0f) << "frame " << r.frame;
    }
}

// Inside the release window, at its last angle (t near 1), the marker takes
// the window's full colour 0x70FF0000 on every material and is drawn at once
// after the frame and its spinning part.
TEST_F(Stage28DrawTest, IronBarMarkerDrawsAtOnceInTheWindowsColour) {
    StageNumber = 28;
    EntityData bar{};
    bar.pos = {0.0f, 0.0f, -60.0f};
    bar.action = kCeBarSwinging;
    CeIronBarWork work{};
    work.speed = 1.0f;
    work.release = 0xAAAA; // d = release - swing = 0xAAAA: e = 1
    work.swing = 0;
    Task task{};
    task.entity = &bar;
    task.work2 = &work;
    rec()->ClearCalls();
    CeIronBarDisplay(&task);
    const auto draws = Draws();
    // The frame and the spinning part are chunk boxes of two draws each.
    ASSERT_EQ(draws.size(), 6u) << "frame, spinning part, then the marker";
    const std::vector<float> m = VertexReg(66);
    EXPECT_NEAR(m[0], 1.0f, 0.01f);
    EXPECT_NEAR(m[1], 0.0f, 0.01f);
    EXPECT_NEAR(m[2], 0.0f, 0.01f);
    EXPECT_NEAR(m[3], 0x70 / 255.0f, 0.01f);
    for (const float c : ConstantColor) EXPECT_EQ(c, 0.0f);
}

} // namespace stg28_draw_test
