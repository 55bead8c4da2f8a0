// Stage 26's warp zone: a touch by player 2 starts the warp, but player 1 is
// moved (at frame 75, facing by the arrival angle); the HUD is hidden and
// pausing locked until frame 116, when a player still touching starts the
// next warp.
#include <gtest/gtest.h>

#include "src/camera/camera_work.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stg26_GrvQuarter/stg26_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_gq_warp_test {

class WarpColiTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedPause = PauseBlock;
        savedCamera = CameraWorking.position;
    }
    void TearDown() override {
        PauseBlock = savedPause;
        CameraWorking.position = savedCamera;
        HudVisible = 1;
        HudTimer = 0;
        ObjectTest::TearDown();
    }
    std::uint8_t savedPause = 0;
    qzVector savedCamera{};
};

TEST_F(WarpColiTest, PlayerTwoStartsItPlayerOneIsMoved) {
    Task* p1 = AddPlayer(0, 5, {0.0f, 0.0f, 0.0f});
    Task* p2 = AddPlayer(1, 5, {100.0f, 0.0f, 0.0f});
    Task* zone = PlaceKept(WarpColiEntry, {100.0f, 0.0f, 0.0f}, {300.0f, 20.0f, -40.0f}, {0, 0, 0x1000});
    zone->exec(zone);
    ASSERT_EQ(zone->exec, WarpColiExec);
    EXPECT_EQ(zone->entity->rot.z, 0);
    HudTimer = 9;
    Touch(zone, p2);
    zone->exec(zone);
    EXPECT_EQ(zone->spare1.i, 1);
    EXPECT_EQ(HudVisible, 0);
    EXPECT_EQ(PauseBlock, 1);
    EXPECT_EQ(HudTimer, 0) << "cleared by the start";
    CameraWorking.position = {-7.0f, -8.0f, -9.0f};
    for (int t = 2; t < kWarpColiMoveFrame; ++t) zone->exec(zone);
    HudTimer = 9;
    zone->exec(zone);
    EXPECT_EQ(HudTimer, 0) << "cleared with the black cut";
    EXPECT_FLOAT_EQ(CameraWorking.position.x, 300.0f) << "the camera snapped to the destination";
    EXPECT_EQ(zone->spare1.i, kWarpColiMoveFrame);
    EXPECT_FLOAT_EQ(p1->entity->pos.x, 300.0f);
    EXPECT_FLOAT_EQ(p1->entity->pos.z, -40.0f);
    EXPECT_EQ(p1->entity->rot.y, 0x3000);
    EXPECT_FLOAT_EQ(p2->entity->pos.x, 100.0f);
    for (int t = kWarpColiMoveFrame + 1; t < kWarpColiEndFrame; ++t) zone->exec(zone);
    EXPECT_EQ(HudVisible, 0);
    Touch(zone, p2); // still touching at the last frame
    zone->exec(zone);
    EXPECT_EQ(zone->spare1.i, 1);
    EXPECT_EQ(PauseBlock, 1);
}

} // namespace o_gq_warp_test
