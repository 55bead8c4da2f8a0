// Stage 27's lamp and land effects: the followed player's spot lamp, the
// wave of the "uv" pieces, the poison pieces' pictures, and the parts that
// draw from their own few textures bound by name at the load.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/camera_view.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/final_base/o_lc_small.h"
#include "src/stg27_RoreZoridi/stg27.h"
#include "src/stg27_RoreZoridi/stg27_bg.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "tests/game/object/object_fixture.h"

namespace stg27_lamp_test {

// Checks two plain animation formulas, then drives the lamp, the background and several parts and
// reads what they leave in shared render state: light 2, the light enable bits, the fog flag and
// the current material's texture list. The fixture gives the displays a material and a matrix
// stack of its own to write to and puts the globals back afterwards. The last test catches the
// lists that Stage27Load hands to the texture service.
TEST(Stage27LandFx, UvPulseRunsOutWithTheCentresDistanceSum) {
    // The angle is 600 units a count plus 15 for each unit of |x| + |y| + |z|, and the pulse is
    // 0.5 + 0.5 x its sine. With c 10 and a sum of 100 that is 7500 of 65536, a sine of 0.659 and
    // a pulse of 0.829. The last row is near three quarters of a turn, where the pulse is almost
    // 0.
    struct Row {
        std::uint16_t c;
        float centre[3];
        float pulse;
    } const rows[] = {
        {0, {0.0f, 0.0f, 0.0f}, 0.5f},
        {0, {100.0f, 0.0f, 0.0f}, 0.5716578f},       // angle 1500
        {0, {-100.0f, 0.0f, 0.0f}, 0.5716578f},      // the sum is of magnitudes
        {10, {-50.0f, 20.0f, -30.0f}, 0.8293364f},   // 6000 + 1500
        {0, {1092.27f, 0.0f, 0.0f}, 1.0f},           // a quarter turn
        {82, {0.0f, 0.0f, 0.0f}, 0.5f + 0.5f * std::sin(49200.0f / 65536.0f * 6.2831853f)},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(Stage27UvPulse(row.c, row.centre), row.pulse, 0.002f)
            << row.c << " " << row.centre[0] << " " << row.centre[1] << " " << row.centre[2];
}

TEST(Stage27LandFx, PoisonPicturesShowTwoFramesEachThirteenACycle) {
    // The picture is c / 2 modulo 13, a cycle of 26 counts: 25 still shows 12 and 26 is back at 0.
    // The highest count, 65535, shows picture 7.
    struct Row {
        std::uint16_t c;
        int picture;
    } const rows[] = {{0, 0}, {1, 0}, {2, 1}, {24, 12}, {25, 12}, {26, 0}, {27, 0}, {65535, 32767 % 13}};
    for (const Row& row : rows) EXPECT_EQ(Stage27PoisonTexture(row.c), row.picture) << row.c;
}

class Stage27LampTest : public objecttest::ObjectTest {
  protected:
    // The old block and stack state are saved before qzMatrixStackInit runs on stack_. The
    // identity on top keeps the lamp's vectors in world coordinates, as the expected values
    // assume. If the push fails, gtest skips the test body but still runs TearDown.
    void SetUp() override {
        ObjectTest::SetUp();
        savedLight_ = qzLights[2];
        savedBits_ = qzLightEnableBits;
        savedMaterial_ = qzCurrentMaterial;
        material_ = {};
        qzCurrentMaterial = &material_;
        savedBlock_ = qzMatrixStackBlock;
        savedStack_ = qzMatrixStack;
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        ASSERT_TRUE(qzMtxPush());
        qzMtxIdentityTop();
    }
    // Puts back the pointers to material_ and to a test's local StageServices, which would dangle
    // once the test ends.
    void TearDown() override {
        qzMatrixStackBlock = savedBlock_;
        qzMatrixStack = savedStack_;
        qzLights[2] = savedLight_;
        qzLightEnableBits = savedBits_;
        qzCurrentMaterial = savedMaterial_;
        TaskDeleteAll();
        StageServicesCurrent = &StageServicesDefault;
        ObjectTest::TearDown();
    }
    qzMaterialState material_{};

  private:
    static inline qzMatrix stack_[kQzMatrixStackSlots];
    qzMatrix* savedBlock_ = nullptr;
    qzMatrixStackState savedStack_{};
    qzLight savedLight_{};
    std::uint32_t savedBits_ = 0;
    qzMaterialState* savedMaterial_ = nullptr;
};

TEST_F(Stage27LampTest, TheLampShinesAheadOfThePlayerFromBehindHisHead) {
    constexpr float kX = 0.9950372f, kY = 0.0995037f; // (-1, -0.1, 0) made unit
    struct Row {
        std::int32_t turn;
        float dx, dy, dz; // the direction; its magnitude only for z
    } const rows[] = {
        {0, kX, -kY, 0.0f},       // turned half round
        {0x8000, -kX, -kY, 0.0f}, // no turn
        {0x4000, 0.0f, -kY, kX},
    };
    // The base direction is turned by the heading plus half a turn, so heading 0 shines along +x
    // and 0x8000 along -x.
    for (const Row& row : rows) {
        EntityData player{};
        player.pos = {100.0f, 50.0f, -20.0f};
        player.rot.y = row.turn;
        // Bit 0x1 stands for a light already on: the lamp must add its own 0x4 and leave the rest,
        // giving 0x5.
        qzLightEnableBits = 0x1;
        Stage27PlayerLamp(&player);
        const QXVLightRecord& lamp = qzLights[2].record;
        EXPECT_EQ(qzLightEnableBits, 0x5u) << row.turn;
        EXPECT_NEAR(lamp.direction[0], row.dx, 1e-3f) << row.turn;
        EXPECT_NEAR(lamp.direction[1], row.dy, 1e-3f) << row.turn;
        EXPECT_NEAR(std::fabs(lamp.direction[2]), row.dz, 1e-3f) << row.turn;
        // The lamp sits 10 above the player's position and 8 back along its own beam: for heading
        // 0, x is 100 - 7.96 = 92.04 and y is 60 + 0.80 = 60.80. Using the measured direction
        // makes the z check below hold for either sign.
        EXPECT_NEAR(lamp.position[0], 100.0f - 8.0f * lamp.direction[0], 1e-3f) << row.turn;
        EXPECT_NEAR(lamp.position[1], 60.0f + 8.0f * kY, 1e-3f) << row.turn;
        EXPECT_NEAR(lamp.position[2], -20.0f - 8.0f * lamp.direction[2], 1e-3f) << row.turn;
        EXPECT_FLOAT_EQ(lamp.distance[0], 1.0f);
        EXPECT_FLOAT_EQ(lamp.distance[1], 0.0f);
        EXPECT_FLOAT_EQ(lamp.distance[2], 0.0000720165f);
    }
    qzLightEnableBits = 0x1;
    Stage27PlayerLamp(nullptr);
    EXPECT_EQ(qzLightEnableBits, 0x1u) << "no player, no lamp";
}

TEST_F(Stage27LampTest, TheLampIsLitEvenWhereTheBackgroundIsLeftOut) {
    CameraView* const savedCamera = CameraViews[0];
    EntityData* const savedPlayer = PlayerEntities[0];
    const int savedIndex = CameraViewIndex;
    const std::uint8_t savedFog = FogOnFlag;
    CameraView camera{};
    EntityData player{};
    CameraViews[0] = &camera;
    PlayerEntities[0] = &player;
    CameraViewIndex = 0;
    struct Row {
        float x, z;
        bool drawn; // the fog switched off and on around the background
    } const rows[] = {{2500.0f, -2400.0f, false}, {2999.0f, -2400.0f, false}, {3001.0f, -2400.0f, true}};
    // At z -2400 the drawing starts between x 2999 and 3001, yet the lamp bit is expected in each
    // row, so the lamp cannot depend on the background being drawn.
    for (const Row& row : rows) {
        camera.position = {row.x, 0.0f, row.z};
        qzLightEnableBits = 0;
        // 7 is a marker that differs from both off and on: found again afterwards it means the
        // background was skipped, while 1 means the fog was switched back on.
        FogOnFlag = 7;
        Stage27BgDisplay(nullptr);
        EXPECT_EQ(qzLightEnableBits, 0x4u) << row.x;
        EXPECT_EQ(FogOnFlag, row.drawn ? 1 : 7) << row.x;
    }
    PlayerEntities[0] = nullptr;
    qzLightEnableBits = 0;
    Stage27BgDisplay(nullptr);
    EXPECT_EQ(qzLightEnableBits, 0u) << "no player, no lamp";
    // Reached after a failed check too, because EXPECT does not return; an early return would
    // leave the globals pointing at the dead camera and player.
    CameraViews[0] = savedCamera;
    PlayerEntities[0] = savedPlayer;
    CameraViewIndex = savedIndex;
    FogOnFlag = savedFog;
}

TEST_F(Stage27LampTest, SparkAndRedLampsDrawFromTheirOwnLists) {
    ASSERT_EQ(Stage27SparkTexList.count, 12u);
    for (int i = 0; i < 12; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "tx_spark%03d", i + 1);
        EXPECT_STREQ(Stage27SparkTexList.textures.get()[i].name.get(), name);
    }
    ASSERT_EQ(Stage27RedLampTexList.count, 1u);
    EXPECT_STREQ(Stage27RedLampTexList.textures.get()[0].name.get(), "miu128_cg007");

    Task* spark = PlaceKept(ObjectLcSpark, {0.0f, 0.0f, -50.0f}, {0.5f, 1.0f, 0.0f}, {});
    ASSERT_NE(spark, nullptr);
    spark->exec(spark);
    ASSERT_NE(spark->display, nullptr);
    material_.attr = 0x12u;
    spark->display(spark);
    EXPECT_EQ(material_.texList, &Stage27SparkTexList);
    // The display adds 0x94000000 and keeps the 0x12 that was there.
    EXPECT_EQ(material_.attr, 0x94000012u);
}

TEST_F(Stage27LampTest, CamerasAndBridgesDrawFromTheColonysOwnLists) {
    struct Row {
        TaskFunc entry;
        qzTexList* list;
        const char* what;
    } const rows[] = {
        {ObjectLcCamV, &Stage27CamVTexList, "CAMV"},
        {ObjectLcCamH, &Stage27CamHTexList, "CAMH"},
        {ObjectLcBridge, &Stage27BridgeTexList, "BRIDGE"},
    };
    for (const Row& row : rows) {
        Task* t = PlaceKept(row.entry, {0.0f, 0.0f, -50.0f}, {}, {});
        ASSERT_NE(t, nullptr) << row.what;
        t->exec(t);
        ASSERT_NE(t->display, nullptr) << row.what;
        // Emptied so that the list of the row before cannot pass for this one's. The check is on
        // the list still bound when the display returns.
        material_.texList = nullptr;
        t->display(t);
        EXPECT_EQ(material_.texList, row.list) << row.what;
    }
    EXPECT_EQ(Stage27CamVTexList.count, 8u);
    EXPECT_EQ(Stage27CamHTexList.count, 10u);
    EXPECT_STREQ(Stage27CamLampTexList.textures.get()[0].name.get(), "miu32_ee001");
    EXPECT_EQ(Stage27BridgeTexList.count, 6u);
    EXPECT_EQ(Stage27BridgeLampTexList.count, 4u);
}

namespace {
// Kept outside the test because CaptureModels is a plain function and has no other way to report.
// The index follows the order of its lists array.
bool g_bound[7];
// models is a null-ended array of groups, each a null-ended array of lists, and may itself be
// null. Flags are raised here and not lowered, so the result adds up over the calls that one load
// makes.
void CaptureModels(const TexlistPair*, qzTexList* const* const* models) {
    for (qzTexList* const* const* group = models; group && *group; ++group)
        for (qzTexList* const* list = *group; *list; ++list) {
            const qzTexList* const lists[] = {&Stage27SparkTexList,  &Stage27RedLampTexList,  &Stage27CamVTexList,
                                              &Stage27CamHTexList,   &Stage27CamLampTexList,  &Stage27BridgeTexList,
                                              &Stage27BridgeLampTexList};
            for (int i = 0; i < 7; ++i)
                if (*list == lists[i]) g_bound[i] = true;
        }
}
} // namespace

TEST_F(Stage27LampTest, TheLoadBindsThePartListsByName) {
    StageServices services{};
    services.texturesLoad = CaptureModels;
    StageServicesCurrent = &services;
    for (bool& b : g_bound) b = false;
    Stage27Load();
    Stage27Free();
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(g_bound[i]) << i;
}

} // namespace stg27_lamp_test
