// The final base's sliding door: its doorway reaches further out in front
// than the engine room's, a player there opens it and leaving closes it
// slowly, and the wall fills the doorway while it is shut.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/final_base/ee_shutter_open.h"
#include "src/stage_kit/final_base/o_ee_shutter.h"
#include "src/stage_kit/final_base/o_cc_shutter.h"
#include "tests/game/object/object_fixture.h"

namespace cc_shutter_test {

// Deletes the tasks before the base fixture is torn down; these tests change no other globals that
// need saving.
class CcShutterTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
};

TEST_F(CcShutterTest, DoorwayReachesFrom150InFrontTo80Behind) {
    Task* player = AddPlayer(0, 0, {0.0f, 10.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* shutter = PlaceKept(ShutterInit, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 3}, kTaskEntity);
    ASSERT_NE(shutter, nullptr);
    struct Row {
        float z;
        // Both ranges leave out their ends. The final base's door accepts z between -150 and 80,
        // the engine room's between -80 and 150, so one mirrors the other: at -80.0 only the first
        // answers 1, at 80.0 only the second.
        int finalBase, engineRoom;
    } const rows[] = {{-150.0f, 0, 0}, {-149.9f, 1, 0}, {-80.0f, 1, 0}, {-79.9f, 1, 1},
                      {79.9f, 1, 1},   {80.0f, 0, 1},   {149.9f, 0, 1}, {150.0f, 0, 0}};
    for (const Row& row : rows) {
        // One player is moved from row to row, and the two tests are called directly without
        // running the shutter.
        PlayerEntities[0]->pos = {0.0f, 10.0f, row.z};
        EXPECT_EQ(ShutterCondition(shutter), row.finalBase) << "z " << row.z;
        EXPECT_EQ(ShutterOpenTest(shutter), row.engineRoom) << "z " << row.z;
    }
}

TEST_F(CcShutterTest, PlayerInFrontOpensItAndLeavingClosesItSlowly) {
    // At z -120 the player is within this door's reach but outside the engine room's, so the door
    // opens only if it uses its own range.
    Task* player = AddPlayer(0, 0, {0.0f, 10.0f, -120.0f});
    ASSERT_NE(player, nullptr);
    Task* shutter = PlaceKept(ShutterInit, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 3}, kTaskEntity);
    ASSERT_NE(shutter, nullptr);
    shutter->exec(shutter); // the entry
    ASSERT_NE(shutter->work2, nullptr);
    // The entry frame leaves the door closed although the player is already there; the range is
    // acted on from the next frame.
    EXPECT_EQ(shutter->entity->action, kEeShutterClosed);
    shutter->exec(shutter);
    EXPECT_EQ(shutter->entity->action, kEeShutterUnlocking);
    int frames = 0;
    while (shutter->entity->action != kEeShutterOpen && frames < 200) {
        shutter->exec(shutter);
        ++frames;
    }
    // Checked again because the loop also ends at its cap of 200 frames.
    EXPECT_EQ(shutter->entity->action, kEeShutterOpen);
    PlayerEntities[0]->pos = {0.0f, 10.0f, -400.0f};
    shutter->exec(shutter);
    EXPECT_EQ(shutter->entity->action, kEeShutterClosing);
    frames = 0;
    // The cap is higher than for opening, to allow for the slower closing.
    while (shutter->entity->action != kEeShutterClosed && frames < 300) {
        shutter->exec(shutter);
        ++frames;
    }
    EXPECT_EQ(shutter->entity->action, kEeShutterClosed);
    // The wall is looked for one frame after the door reads closed, not on the closing frame
    // itself.
    shutter->exec(shutter);
    EXPECT_NE(shutter->firstChild, nullptr) << "the doorway wall is back";
}

} // namespace cc_shutter_test
