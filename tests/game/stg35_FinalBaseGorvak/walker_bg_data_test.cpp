// The walker backgrounds and the goal door find their pieces in the demo
// data library by the names they look up: stage 35 draws in its first zone
// and nothing outside every zone, stage 36 draws its machinery trees in any
// zone and more in its first one, and every look of the door is there.
#include <gtest/gtest.h>

#include <string>

#include "graphics/model/qz_chunk_model.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/stage_kit/final_base/o_cc_balkandoor.h"
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/stg36_FinalBaseKitso/stg36.h"
#include "src/world/land.h"
#include "tests/game/draw_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace walker_bg_data_test {

class WalkerBgData : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        savedView_ = LandViewMask[0];
        savedFrame_ = FrameCounter;
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        LandViewMask[0] = savedView_;
        FrameCounter = savedFrame_;
        DrawTest::TearDown();
    }
    std::size_t Drawn(void (*display)(Task*), std::uint32_t bits) {
        LandViewMask[0] = bits;
        rec()->ClearCalls();
        display(nullptr);
        return Draws().size();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    std::uint32_t savedView_ = 0;
    std::uint32_t savedFrame_ = 0;
};

TEST_F(WalkerBgData, EachStageDrawsItsZonesPiecesFromTheData) {
    FrameCounter = 30;
    EXPECT_GT(Drawn(Stage35BgDisplay, 0x2), 0u);
    EXPECT_EQ(Drawn(Stage35BgDisplay, 0x100000), 0u);
    const std::size_t trees = Drawn(Stage36BgDisplay, 0x1000);
    EXPECT_GT(trees, 0u);
    EXPECT_GT(Drawn(Stage36BgDisplay, 0x2), trees);
}

TEST_F(WalkerBgData, TheGoalDoorsLooksAndDebrisSetsAreThere) {
    const BalkanLooks looks = BalkanLooksGet();
    EXPECT_NE(looks.door, nullptr);
    EXPECT_NE(looks.damaged[0], nullptr);
    EXPECT_NE(looks.damaged[1], nullptr);
    EXPECT_NE(looks.light, nullptr);
    for (int set = kBalkanSetPlates0; set <= kBalkanSetFrames; ++set) EXPECT_NE(BalkanDebrisSet(set), nullptr) << set;
    EXPECT_EQ(BalkanDebrisSet(kBalkanSetFrames + 1), nullptr);
    EXPECT_EQ(BalkanDebrisSet(-1), nullptr);
}

} // namespace walker_bg_data_test
