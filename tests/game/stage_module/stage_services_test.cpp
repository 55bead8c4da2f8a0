// The program's own stage services that the stage loads and releases call
// for the hook table, the billboard combine flag and the fog colour: what
// each leaves behind, run through the frame's steps where a frame stage
// calls it.
#include "graphics/view/qz_view.h"
#include "src/core/common_hooks.h"
#include "src/effect/ef_trail.h"
#include "src/effect/particlecore.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/text/ef_message.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void Stray() {}
int StrayStatus() { return 7; }

class StageServicesTest : public ::testing::Test {
protected:
    void SetUp() override { StageServicesCurrent = &StageServicesDefault; }
    void TearDown() override {
        CommonHookTableClear();
        BillboardSmokeMode = 0;
        qzFogAverageOff();
        qzFog.colour = 0;
    }
    StageModule Frame(int stage) {
        StageModule m{};
        m.stage = stage;
        m.slots = &slots_;
        return m;
    }
    StageModuleSlots slots_{};
};

TEST_F(StageServicesTest, TheCallbacksGiveTheMessageAndTrailSlotsAndEmptyTheTenAfter) {
    // Every slot holds something the load must not leave behind.
    CommonHookTable.messageOpen = nullptr;
    for (auto& slot : CommonHookTable.stageHooks) slot = Stray;
    CommonHookTable.moviePause = [](int) {};
    CommonHookTable.movieStatus = StrayStatus;
    CommonHookTable.movieStop = Stray;
    CommonHookTable.empty = Stray;
    ASSERT_NE(StageServicesDefault.callbacksSet, nullptr);
    StageServicesDefault.callbacksSet();
    EXPECT_EQ(CommonHookTable.messageOpen, EfMsgWndOpenSimple);
    EXPECT_EQ(CommonHookTable.trailCreate, TrailCreate);
    EXPECT_EQ(CommonHookTable.trailUpdate, TrailUpdate);
    EXPECT_EQ(CommonHookTable.trailFree, TrailFree);
    CommonHookSlots rest = CommonHookTable;
    rest.messageOpen = nullptr;
    rest.trailCreate = nullptr;
    rest.trailUpdate = nullptr;
    rest.trailFree = nullptr;
    const CommonHookSlots empty{};
    EXPECT_EQ(std::memcmp(&rest, &empty, sizeof empty), 0) << "the ten slots after the trails";
}

TEST_F(StageServicesTest, TheFrameStagesCallbackStepFillsTheTable) {
    CommonHookTableClear();
    StageLoadStep(Frame(3), kLoadCallbacks, 0);
    EXPECT_EQ(CommonHookTable.messageOpen, EfMsgWndOpenSimple);
    EXPECT_EQ(CommonHookTable.trailCreate, TrailCreate);
}

TEST_F(StageServicesTest, StageElevenSetsTheBillboardCombineFlagForItsStayOnly) {
    struct Case {
        int stage;
        std::uint8_t loaded;   // after the land-map step of the load
        std::uint8_t released; // set before the release's last step
    };
    const Case cases[] = {{11, 1, 0}, {9, 0, 1}, {7, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        BillboardSmokeMode = 0;
        StageLoadStep(Frame(c.stage), kLoadLandMap, 0);
        EXPECT_EQ(BillboardSmokeMode, c.loaded);
        BillboardSmokeMode = 1;
        StageReleaseStep(Frame(c.stage), kFreeStageEnd, 0);
        EXPECT_EQ(BillboardSmokeMode, c.released);
    }
}

TEST_F(StageServicesTest, StageNinesFogColourGoesToItsPrisonLightAndBackToBlack) {
    qzFogAverageOn();
    qzFog.colour = 0x12345678u;
    Stage09FogColourExec(nullptr);
    EXPECT_EQ(qzFog.colour, 0xFF250D00u);
    StageReleaseStep(Frame(9), kFreeStageEnd, 0);
    EXPECT_EQ(qzFog.colour, 0u);
    // Another stage's release leaves the colour alone.
    qzFog.colour = 0x12345678u;
    StageReleaseStep(Frame(11), kFreeStageEnd, 0);
    EXPECT_EQ(qzFog.colour, 0x12345678u);
}

} // namespace
