// The direction sign's glow on the recording device with the demo data
// library's glow boxes: the glow reaches the device in each colour variant
// and leaves the material colour registers cleared, the fog on and the
// control flags as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "graphics/draw/qz_render_state.h"
#include "graphics/view/qz_view.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_gq_decor.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace o_gq_arrow_draw_test {

// Runs the sign's entry on a task built by hand, then calls the display function it installed and
// inspects the recorded draws and the global drawing state. The fixture supplies what the display
// needs: the vertex work area, the data library, one camera view and a stage number. These are
// process-wide globals, so set-up saves the ones it changes and tear-down puts them back for later
// tests.
class ArrowDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        savedFrame_ = FrameCounter;
        savedStage_ = StageNumber;
        std::copy(std::begin(ConstantColor), std::end(ConstantColor), savedColour_);
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        // The library has to be in the temporary base directory before DataLibraryLoad looks for
        // it.
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        std::copy(std::begin(CameraViews), std::end(CameraViews), std::begin(savedViews_));
        // Emptying the slots first leaves slot 0 as the only view.
        std::fill(std::begin(CameraViews), std::end(CameraViews), nullptr);
        CameraViews[0] = &view_;
        StageNumber = 26;
    }
    void TearDown() override {
        std::copy(std::begin(savedViews_), std::end(savedViews_), std::begin(CameraViews));
        std::copy(std::begin(savedColour_), std::end(savedColour_), ConstantColor);
        FrameCounter = savedFrame_;
        StageNumber = savedStage_;
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    std::uint32_t savedFrame_ = 0;
    std::int16_t savedStage_ = 0;
    float savedColour_[4] = {};
    CameraView* savedViews_[kCameraMax] = {};
    CameraView view_{};
};

TEST_F(ArrowDrawTest, GlowDrawsEachVariantAndClearsTheColourRegisters) {
    for (const float p3 : {0.0f, 1.0f, 2.0f}) {
        EntityData entity{};
        // The third scale float selects the variant, so each pass needs a fresh entity and a new
        // run of the entry.
        entity.scale.z = p3;
        Task task{};
        task.entity = &entity;
        ArrowEntry(&task);
        ASSERT_NE(task.display, nullptr) << p3;
        FrameCounter = 4; // the pulse at its brightest
        // A nonzero start value makes the later check for zero prove that the display cleared the
        // registers.
        for (float& c : ConstantColor) c = 0.5f;
        qzControlFlags = 0x100u;
        FogOnFlag = 1;
        // Dropping earlier calls ties the draws checked below to this variant alone.
        rec()->ClearCalls();
        task.display(&task);
        EXPECT_FALSE(Draws().empty()) << p3;
        for (const float c : ConstantColor) EXPECT_EQ(c, 0.0f) << p3;
        EXPECT_EQ(qzControlFlags, 0x100u) << p3;
        EXPECT_EQ(FogOnFlag, 1) << p3;
    }
}

} // namespace o_gq_arrow_draw_test
