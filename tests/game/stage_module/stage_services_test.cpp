// The program's own stage services that the stage loads and releases call
// for the hook table, the billboard combine flag, the fog colour and the
// common shade list's picture: what
// each leaves behind, run through the frame's steps where a frame stage
// calls it.
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"
#include "src/core/texture.h"
#include "src/effect/ef_shade.h"
#include "src/core/common_hooks.h"
#include "src/object/o_emerald.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_trail.h"
#include "src/effect/particlecore.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/text/ef_message.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/round_shade_writer.h"
#include "tools/demodata/textures/effect_lists_writer.h"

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
    EXPECT_EQ(CommonHookTable.messageOpen, EfMsgWndOpenHook);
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
    EXPECT_EQ(CommonHookTable.messageOpen, EfMsgWndOpenHook);
    EXPECT_EQ(CommonHookTable.trailCreate, TrailCreate);
}

// Stage 08's tail gives the hunt's pieces the stage's look (the radar
// record): flag word 0, the stage's model and list for all three appearances,
// spin step 192 and bob speed 384, the other words as the default; without
// the stage's model and list the default ones stay; the release gives the
// default look back.
int g_pieceModel;
int g_pieceList;
bool g_withPieceData;
TEST_F(StageServicesTest, StageEightGivesThePiecesItsLookUntilTheRelease) {
    StageServices services = StageServicesDefault;
    services.symbol = [](const char* name) -> void* {
        if (!g_withPieceData) return nullptr;
        if (std::strcmp(name, "sh_emerald_model") == 0) return &g_pieceModel;
        if (std::strcmp(name, "texlist_sh_emerald") == 0) return &g_pieceList;
        return nullptr;
    };
    StageServicesCurrent = &services;
    for (const bool withData : {true, false}) {
        SCOPED_TRACE(withData ? "with the stage's model" : "without it");
        g_withPieceData = withData;
        StageLoadStep(Frame(8), kLoadTail, kTailRadar);
        const EmeraldLook& look = EmeraldLookTable;
        EXPECT_EQ(look.flag, 0u);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(look.model[a], withData ? &g_pieceModel : EmeraldLookDefault.model[a]) << a;
            EXPECT_EQ(look.texList[a], withData ? reinterpret_cast<qzTexList*>(&g_pieceList)
                                                : EmeraldLookDefault.texList[a])
                << a;
            EXPECT_EQ(look.highlight[a], EmeraldLookDefault.highlight[a]) << a;
        }
        EXPECT_EQ(look.spinStep, 192);
        EXPECT_EQ(look.bobSpeed, 384);
        EXPECT_EQ(look.bobHeight, EmeraldLookDefault.bobHeight);
        StageReleaseStep(Frame(8), kFreeRadar, 0);
        EXPECT_EQ(EmeraldLookTable.spinStep, EmeraldLookDefault.spinStep);
        EXPECT_EQ(EmeraldLookTable.flag, EmeraldLookDefault.flag);
        EXPECT_EQ(EmeraldLookTable.model[0], EmeraldLookDefault.model[0]);
    }
    // Another frame stage leaves the look alone.
    g_withPieceData = true;
    StageLoadStep(Frame(5), kLoadTail, kTailRadar);
    EXPECT_EQ(EmeraldLookTable.spinStep, EmeraldLookDefault.spinStep);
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

// The common shade list is loaded by its picture's name with the stage's
// textures and released with them: nothing while the picture's archive is
// missing; with it, a texture until the release, a load over a load taking
// no second reference, and every texture gone after each release.
class StageShadeListTest : public textest::TextureTest {};

TEST_F(StageShadeListTest, TheShadeListHoldsItsPictureFromTheTexturesLoadToTheirRelease) {
    ASSERT_TRUE(demodata::WriteEffectLists(DataPath("")));
    const TexlistPair table[] = {{demodata::kCommonEffectList, &EffCommonTexList}, {nullptr, nullptr}};
    const TexlistPair noLists[] = {{nullptr, nullptr}};
    ASSERT_EQ(CommonShadeTexList.count, 1u);
    const qzTexName& shade = CommonShadeTexList.textures.get()[0];
    EXPECT_STREQ(shade.name.get(), demodata::kRoundShadePicture);

    StageServicesDefault.texturesLoad(table, nullptr);
    EXPECT_EQ(shade.texture.get(), nullptr) << "no archive of the picture";
    StageServicesDefault.texturesFree(table, nullptr);
    EXPECT_EQ(qzTexturesInUse, 0);

    ASSERT_TRUE(demodata::WriteRoundShadePicture(DataPath("")));
    for (int loads = 1; loads <= 2; ++loads) {
        SCOPED_TRACE(loads);
        StageServicesDefault.texturesLoad(table, nullptr);
        // A second load (of no lists of the stage's own) over the first.
        if (loads == 2) StageServicesDefault.texturesLoad(noLists, nullptr);
        ASSERT_NE(shade.texture.get(), nullptr);
        EXPECT_EQ(shade.texture.get()->useCount, 1);
        StageServicesDefault.texturesFree(table, nullptr);
        EXPECT_EQ(shade.texture.get(), nullptr);
        EXPECT_EQ(qzTexturesInUse, 0);
    }
}

} // namespace
