// Stage 30's own objects: the launch pad's steep test and switch lock, the
// burning boulders' recoil and their end past the tunnel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_point_light.h"
#include "platform/fs/host_path.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_switch.h"
#include "src/stg30_RizadUrov/o_fr_burst.h"
#include "src/stg30_RizadUrov/stg30.h"
#include "src/stg30_RizadUrov/stg30_objects.h"
#include "tests/game/object/object_fixture.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace stg30_objects_test {

// --- The launch pad ---

TEST(Stage30Rocket, ATargetJustAboveFortyFiveDegreesIsSteep) {
    const qzVector pad = {0.0f, 0.0f, 0.0f};
    std::int32_t yaw = 0;
    const qzVector level = {0.0f, 0.0f, 100.0f};
    EXPECT_FALSE(StRocketTargetSteep(&pad, &level, &yaw));
    EXPECT_EQ(yaw, 0);
    const qzVector below = {0.0f, 99.0f, 100.0f};
    EXPECT_FALSE(StRocketTargetSteep(&pad, &below, &yaw));
    const qzVector above = {0.0f, 101.0f, 100.0f};
    EXPECT_TRUE(StRocketTargetSteep(&pad, &above, &yaw));
    const qzVector side = {100.0f, 0.0f, 0.0f};
    StRocketTargetSteep(&pad, &side, &yaw);
    EXPECT_EQ(yaw, -16384);
}

class Stage30PadTest : public objecttest::ObjectLandTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectLandTest::TearDown();
    }
};

TEST_F(Stage30PadTest, ALockedPadWaitsForItsSwitchBeforeFuelling) {
    AddPlayer(0, 0, {0.0f, 0.0f, 300.0f});
    struct Case {
        std::int32_t lock;
        bool switchOn;
        int state;
    };
    // Switch 5 (rotation z 0x25 keeps its low five bits); an even lock word
    // does not lock.
    const Case cases[] = {{1, false, 1}, {1, true, 2}, {0, false, 2}, {2, false, 2}, {3, false, 1}};
    for (const Case& c : cases) {
        SwitchStates[5] = c.switchOn ? 1 : 0;
        Task* pad = PlaceKept(ObjectStRocket, {0.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 500.0f}, {c.lock, 0, 0x25});
        Frame(3);
        EXPECT_EQ(pad->entity->action, c.state) << "lock " << c.lock << " switch " << c.switchOn;
        EXPECT_EQ(pad->entity->rot.z, 5);
        EXPECT_NE(pad->firstChild, nullptr) << "the rocket stands ready either way";
        TaskDelete(pad);
        SwitchStates[5] = 0;
    }
}

class Stage30BurstTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        saved_ = Stage30LiveBursts;
        savedStop_ = TimeStopMask;
        TimeStopMask = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        Stage30LiveBursts = saved_;
        TimeStopMask = savedStop_;
        ObjectTest::TearDown();
    }
    std::int32_t saved_{};
    std::uint8_t savedStop_{};
};

TEST_F(Stage30BurstTest, TheLargeBurstRecoilsOnlyWhenRollingTowardThePlayer) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 8100.0f});
    struct Case {
        float vz;
        bool recoils;
    };
    const Case cases[] = {{-2.0f, true}, {0.0f, true}, {1.0f, false}};
    for (const Case& c : cases) {
        const std::int32_t before = Stage30LiveBursts;
        Task* burst = PlaceKept(ObjectBurst, {0.0f, 0.0f, 8000.0f});
        Frame();
        ASSERT_EQ(burst->exec, BurstExec);
        EXPECT_EQ(Stage30LiveBursts, before + 1);
        BurstWork* w = BurstWorkOf(burst);
        burst->entity->action = 1;
        w->velocity = {0.0f, 0.0f, c.vz};
        Touch(burst, player);
        BurstExec(burst);
        const float damped = c.vz * 0.993f;
        if (c.recoils) {
            EXPECT_FLOAT_EQ(w->velocity.z, std::fabs(damped) * 0.2f * 0.9f) << c.vz;
            EXPECT_EQ(w->brakeTimer, 119) << c.vz;
        } else {
            EXPECT_FLOAT_EQ(w->velocity.z, damped * 0.9f) << c.vz;
            EXPECT_GE(w->brakeTimer, 49) << c.vz;
            EXPECT_LE(w->brakeTimer, 78) << c.vz;
        }
        // (The large one may have thrown a small one meanwhile.)
        const std::int32_t live = Stage30LiveBursts;
        TaskDelete(burst);
        EXPECT_EQ(Stage30LiveBursts, live - 1);
    }
}

TEST_F(Stage30BurstTest, BurstsGoOncePlayerOneIsPastTheTunnel) {
    AddPlayer(0, 0, {0.0f, 0.0f, 7499.0f});
    Task* burst = PlaceKept(ObjectBurst, {0.0f, 0.0f, 8000.0f});
    Frame();
    ASSERT_EQ(burst->exec, BurstExec);
    BurstExec(burst);
    EXPECT_EQ(burst->exec, TaskDelete);
    PlayerEntities[0]->pos.z = 7500.0f;
    Task* kept = PlaceKept(ObjectBurst, {0.0f, 0.0f, 8000.0f});
    Frame();
    BurstExec(kept);
    EXPECT_EQ(kept->exec, BurstExec);
}

// The shadow pass renders the boulder into its shadow texture and adds a
// kind-2 light at the boulder, reaching the model's radius + 10 and carrying
// the texture and its projection, so that the land under it takes the
// shadow; a blinking boulder casts none. The demo models are boxes: size 0
// of half side 40 (radius 120), size 1 of 12 (radius 36).
TEST_F(Stage30BurstTest, TheShadowIsCastOnTheLandByAProjectedLight) {
    const std::string savedBase = platform::fs::BaseDirectory();
    testsupport::TempDir dir;
    platform::fs::SetBaseDirectory(dir.path());
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const std::uint32_t savedFrame = FrameCounter;
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState savedStack = qzMatrixStack;
    qzMatrixStackBlock = stack;
    struct Case {
        float size;
        std::uint16_t life;
        std::uint32_t frame;
        bool cast;
        float range;
    };
    // Life 1 to 29 blinks on frames with bit 1 set; life 30 no longer does.
    const Case cases[] = {{0.0f, 0, 2, true, 130.0f},  {1.0f, 0, 0, true, 46.0f},  {0.0f, 29, 2, false, 0.0f},
                          {0.0f, 29, 1, true, 130.0f}, {0.0f, 30, 2, true, 130.0f}, {0.0f, 1, 3, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " life " << c.life << " frame " << c.frame);
        Task* burst = PlaceKept(ObjectBurst, {0.0f, 0.0f, 8000.0f}, {c.size, 0.0f, 0.0f});
        Frame();
        ASSERT_EQ(burst->displayShadow, BurstShadowDisplay);
        const BurstWork* w = BurstWorkOf(burst);
        ASSERT_TRUE(w->shadowMade);
        burst->entity->pos = {5.0f, 20.0f, -100.0f}; // 100 ahead: within the view depth range, for the small one
        burst->entity->counter = c.life;
        FrameCounter = c.frame;
        qzMatrixStackInit();
        qzMtxIdentityTop();
        LightsClear();
        burst->displayShadow(burst);
        if (!c.cast) {
            EXPECT_EQ(LightCount, 0);
        } else {
            ASSERT_EQ(LightCount, 1);
            const LightRecord& light = LightList[0];
            EXPECT_EQ(light.kind, 2u);
            EXPECT_FLOAT_EQ(light.range, c.range);
            EXPECT_FLOAT_EQ(light.position[0], 5.0f);
            EXPECT_FLOAT_EQ(light.position[1], 20.0f);
            EXPECT_FLOAT_EQ(light.position[2], -100.0f);
            EXPECT_EQ(light.texture.texture, w->shadow.texture);
            EXPECT_EQ(light.projection, &w->shadow.projection);
        }
        LightsClear();
        TaskDelete(burst);
    }
    FrameCounter = savedFrame;
    qzMatrixStackBlock = savedBlock;
    qzMatrixStack = savedStack;
    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
}

// A small boulder (size 1, radius 36) is drawn and casts its shadow from 66
// (its radius + 30) behind the camera to 800 ahead of it; the camera sits at
// the origin looking along -z, so view z +66 is 66 behind and -800 is 800
// ahead. Out of range the draw counts the frame (the exec deletes a small
// boulder after more than 10 of them), the shadow pass just skips.
TEST_F(Stage30BurstTest, ASmallBoulderIsSeenFromItsReachBehindToEightHundredAhead) {
    const std::string savedBase = platform::fs::BaseDirectory();
    testsupport::TempDir dir;
    platform::fs::SetBaseDirectory(dir.path());
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    const std::uint32_t savedFrame = FrameCounter;
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* const savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState savedStack = qzMatrixStack;
    qzMatrixStackBlock = stack;
    const struct {
        float z;
        bool seen;
    } rows[] = {
        {66.0f, true},     // 66 behind: the near edge itself
        {66.5f, false},    // just beyond it
        {-20.0f, true},    // just ahead of the camera
        {-800.0f, true},   // the far edge itself
        {-800.5f, false},  // just beyond it
        {300.0f, false},   // well behind
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.z);
        Task* burst = PlaceKept(ObjectBurst, {0.0f, 0.0f, 8000.0f}, {1.0f, 0.0f, 0.0f});
        Frame();
        ASSERT_TRUE(BurstWorkOf(burst)->shadowMade);
        burst->entity->pos = {5.0f, 20.0f, r.z};
        burst->entity->counter = 0;
        FrameCounter = 0;
        burst->spare1.i = 4;
        qzMatrixStackInit();
        qzMtxIdentityTop();
        LightsClear();
        burst->displayShadow(burst);
        EXPECT_EQ(LightCount, r.seen ? 1 : 0);
        qzMatrixStackInit();
        qzMtxIdentityTop();
        BurstDisplay(burst);
        EXPECT_EQ(burst->spare1.i, r.seen ? 0 : 5);
        LightsClear();
        TaskDelete(burst);
    }
    FrameCounter = savedFrame;
    qzMatrixStackBlock = savedBlock;
    qzMatrixStack = savedStack;
    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
}

} // namespace stg30_objects_test
