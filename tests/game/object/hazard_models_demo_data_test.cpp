// The models of the pulley, the crushing weight, the spinning iron balls, the
// dynamite and the skull in the demo data library: a stage's object set-up
// finds them under the names the objects look up, and the reel's and the
// block's land is sized on its land model.
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/object/o_bunchin.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_ironball2.h"
#include "src/object/o_skull.h"
#include "src/object/o_udreel.h"
#include "src/stage_module/stage_services.h"
#include "src/world/set.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace hazard_models_demo_data_test {

class PulleyDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        PulleyModels = {};
    }
    void TearDown() override {
        if (StageServicesDefault.setObjectDelete) StageServicesDefault.setObjectDelete();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        PulleyModels = {};
        BunchinModels = {};
        IronBallModels = {};
        DynamiteModels = {};
        SkullModel = nullptr;
        SkullTexList = nullptr;
        DataLibraryUnload();
        TextureTest::TearDown();
    }
    void LoadLibrary() {
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
};

// The stage's object set-up is where the pulley's models come from: before
// it nothing is there to draw or to stand on.
TEST_F(PulleyDemoData, TheStageObjectSetUpFindsTheReelRopeHandleAndLand) {
    LoadLibrary();
    ASSERT_EQ(PulleyModels.reel, nullptr);
    static const ObjectList empty{};
    ASSERT_NE(StageServicesDefault.placementSet, nullptr);
    StageServicesDefault.placementSet(&empty, nullptr);
    EXPECT_NE(PulleyModels.reel, nullptr);
    EXPECT_NE(PulleyModels.rope, nullptr);
    EXPECT_NE(PulleyModels.handle, nullptr);
    EXPECT_NE(PulleyModels.texList, nullptr);
    ASSERT_NE(PulleyModels.reelNode, nullptr);
    const auto* land = static_cast<const qzBasicModel*>(PulleyModels.reelNode->model.get());
    ASSERT_NE(land, nullptr);
    // The reel's land plate: 10 each way, radius 15 (its reach 20 picks the
    // smallest size class).
    EXPECT_FLOAT_EQ(PulleyModels.reelRadius, 15.0f);
    EXPECT_EQ(land->meshSetCount, 1);
    // The rope is 20 long, so its scale (W + 8) / 20 gives the rope W + 8.
    EXPECT_GT(PulleyModels.rope->radius, 0.0f);
}

// The weight, the spinner, the dynamite and the skull are drawn from models
// the same set-up finds; the weight's block of one size step is 40 across.
TEST_F(PulleyDemoData, TheStageObjectSetUpFindsTheOtherHazardsModels) {
    LoadLibrary();
    ASSERT_EQ(BunchinModels.frame, nullptr);
    ASSERT_EQ(SkullModel, nullptr);
    static const ObjectList empty{};
    StageServicesDefault.placementSet(&empty, nullptr);
    EXPECT_NE(BunchinModels.frame, nullptr);
    EXPECT_NE(BunchinModels.warning[0], nullptr);
    EXPECT_NE(BunchinModels.warning[1], nullptr);
    EXPECT_NE(BunchinModels.top, nullptr);
    EXPECT_NE(BunchinModels.texList, nullptr);
    ASSERT_NE(BunchinModels.blockNode, nullptr);
    EXPECT_NEAR(BunchinModels.modelRadius, 28.3f, 0.01f);
    EXPECT_NE(IronBallModels.hub, nullptr);
    EXPECT_NE(IronBallModels.bar, nullptr);
    EXPECT_NE(IronBallModels.ball, nullptr);
    EXPECT_NE(IronBallModels.texList, nullptr);
    EXPECT_NE(DynamiteModels.body, nullptr);
    EXPECT_NE(DynamiteModels.fuse, nullptr);
    EXPECT_NE(DynamiteModels.texList, nullptr);
    EXPECT_NE(SkullModel, nullptr);
    EXPECT_NE(SkullTexList, nullptr);
}

// Without the names nothing is taken: a second load after the library is gone
// leaves no pointer into it.
TEST_F(PulleyDemoData, WithoutTheLibraryTheSetIsEmptied) {
    LoadLibrary();
    PulleyModelsLoad();
    ASSERT_NE(PulleyModels.reel, nullptr);
    DataLibraryUnload();
    PulleyModelsLoad();
    EXPECT_EQ(PulleyModels.reelNode, nullptr);
    EXPECT_EQ(PulleyModels.reel, nullptr);
    EXPECT_EQ(PulleyModels.rope, nullptr);
    EXPECT_EQ(PulleyModels.handle, nullptr);
    EXPECT_EQ(PulleyModels.texList, nullptr);
    EXPECT_EQ(PulleyModels.reelRadius, 0.0f);
}

} // namespace hazard_models_demo_data_test
