// The goal pieces: the clear switch sinks under player 1 only and is solid
// only while a player is near; the goal door waits for it, holds player 1 on
// it and reports the clear, and never reads a switch that has gone.
#include <gtest/gtest.h>

#include <cmath>

#include "src/collision/c_colli.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/final_base/o_cc_clearswitch.h"
#include "src/stage_kit/final_base/o_cc_goaldoor.h"
#include "tests/game/object/object_fixture.h"

namespace cc_goal_test {

// StageClearHook is a plain function pointer and can carry no state, so the recorder writes to a
// global. It holds one entry per reported clear, the player's slot number.
std::vector<int> g_clears;
void RecordClear(int player) { g_clears.push_back(player); }

// Replaces the clear hook with the recorder and drives the switch and the door by hand. The two
// share the global ClearSwitchTask, which the switch sets on its entry, so a test that needs both
// creates the switch before running the door.
class CcGoalTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedHook_ = StageClearHook;
        StageClearHook = RecordClear;
        // The list outlives each fixture, so clears from an earlier test would otherwise end a
        // later test's wait at once.
        g_clears.clear();
        savedControl_[0] = PlayerControlEnabled[0];
        savedControl_[1] = PlayerControlEnabled[1];
        // Both players start with control on, so a 0 seen later was written by the object under
        // test.
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
    }
    void TearDown() override {
        TaskDeleteAll();
        // The tasks have just been deleted; a pointer left here would lead the next test's door to
        // a switch that no longer exists.
        ClearSwitchTask = nullptr;
        StageClearHook = savedHook_;
        PlayerControlEnabled[0] = savedControl_[0];
        PlayerControlEnabled[1] = savedControl_[1];
        ObjectTest::TearDown();
    }
    // Runs the entry frame too, so callers get a switch that is already registered. The work3
    // block is requested because CarryY reads from it.
    Task* PutSwitch() {
        Task* sw = PlaceKept(ObjectClearSwitch, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
        if (sw) sw->exec(sw);
        return sw;
    }
    // Fakes a landing by setting both the ground flag and the object stood on. The player in slot
    // n must already exist, as neither pointer is checked.
    static void StandOn(int n, Task* object) {
        PlayerEntities[n]->flags |= kEntityOnGround;
        PlayerWorks[n]->standingLand = object;
    }
    // Reads the vertical movement the switch hands to whoever stands on it, per frame: -0.6 while
    // it sinks and 0 once it rests.
    static float CarryY(Task* sw) { return static_cast<TaskWork3*>(sw->work3)->w[5].f; }
    void (*savedHook_)(int){};
    std::uint8_t savedControl_[2]{};
};

TEST_F(CcGoalTest, SwitchSinksUnderPlayer1InFiveFramesAndReadsPressedTheFrameAfter) {
    ASSERT_NE(AddPlayer(0, 5, {0.0f, 0.0f, 0.0f}), nullptr);
    Task* sw = PutSwitch();
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(ClearSwitchTask, sw);
    EXPECT_EQ(sw->entity->mode, kClearSwitchKind);
    EXPECT_EQ(ClearSwitchState(sw), 0);
    StandOn(0, sw);
    sw->exec(sw); // sees player 1 on it
    // The frame that notices the player does not move the button yet; sinking starts on the next
    // one.
    EXPECT_EQ(ClearSwitchState(sw), 0);
    const auto* w = static_cast<const ClearSwitchWork*>(sw->work4);
    // Five steps of 0.6 make the full 3.0. The state is still 1 on the frame that reaches the
    // bottom, and turns to 2 only on the frame after.
    const float depths[] = {-0.6f, -1.2f, -1.8f, -2.4f, -3.0f};
    for (int i = 0; i < 5; ++i) {
        sw->exec(sw);
        EXPECT_EQ(ClearSwitchState(sw), 1) << "pressing frame " << i + 1;
        EXPECT_NEAR(w->depth, depths[i], 1e-5f) << "pressing frame " << i + 1;
        EXPECT_NEAR(CarryY(sw), -0.6f, 1e-5f) << "pressing frame " << i + 1;
    }
    EXPECT_FLOAT_EQ(w->depth, -3.0f);
    sw->exec(sw);
    EXPECT_EQ(ClearSwitchState(sw), 2);
    EXPECT_FLOAT_EQ(CarryY(sw), 0.0f);
    TaskDelete(sw);
    // Deleting the switch clears the global as well, which is how the door can tell that it has
    // gone.
    EXPECT_EQ(ClearSwitchTask, nullptr);
}

TEST_F(CcGoalTest, Player2DoesNotPressButKeepsTheButtonSolid) {
    Task* p2 = AddPlayer(1, 5, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(p2, nullptr);
    Task* sw = PutSwitch();
    ASSERT_NE(sw, nullptr);
    StandOn(1, sw);
    // Ten frames is more than the seven player 1 needs to reach state 2: one to be seen, five to
    // sink and one to read as pressed.
    for (int i = 0; i < 10; ++i) sw->exec(sw);
    EXPECT_EQ(ClearSwitchState(sw), 0);
    EXPECT_NE(sw->entity->flags & 0x100, 0);
    // The player's sphere centre at 23.0 and at 23.2 from the button.
    qzVector c;
    CollisionShapeWorldCenter(PlayerEntities[1], &PlayerEntities[1]->colli->shapes[0], &c);
    const float dy = c.y - PlayerEntities[1]->pos.y;
    struct Row {
        float distance;
        bool live;
    } const rows[] = {{23.0f, true}, {23.2f, false}, {200.0f, false}};
    for (const Row& row : rows) {
        const float dx = std::sqrt(row.distance * row.distance - dy * dy);
        PlayerEntities[1]->pos = {dx - (c.x - PlayerEntities[1]->pos.x), 0.0f, 0.0f};
        sw->exec(sw);
        EXPECT_EQ((sw->entity->flags & 0x100) != 0, row.live) << "distance " << row.distance;
    }
}

TEST_F(CcGoalTest, DoorWithoutASwitchStaysClosed) {
    ASSERT_NE(AddPlayer(0, 5, {0.0f, 0.0f, 0.0f}), nullptr);
    Task* door = PlaceKept(ObjectGoalDoor, {0.0f, 0.0f, -100.0f}, {}, {}, kTaskEntity);
    ASSERT_NE(door, nullptr);
    // The full sequence takes 539 frames after the press, so a door that had wrongly started would
    // have finished within 700.
    for (int i = 0; i < 700; ++i) door->exec(door);
    EXPECT_EQ(static_cast<const GoalDoorWork*>(door->work4)->state, 0);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
    EXPECT_TRUE(g_clears.empty());
}

TEST_F(CcGoalTest, DoorOpensAfterThePressHoldsPlayer1AndClearsOnce539FramesLater) {
    Task* p1 = AddPlayer(0, 5, {0.0f, 0.0f, 0.0f});
    Task* p2 = AddPlayer(1, 5, {50.0f, 0.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    Task* sw = PutSwitch();
    Task* door = PlaceKept(ObjectGoalDoor, {0.0f, 0.0f, -100.0f}, {}, {}, kTaskEntity);
    ASSERT_NE(door, nullptr);
    door->exec(door); // the entry
    // The press is forced by writing the state directly. The switch's exec is not run again, so
    // nothing overwrites it.
    static_cast<ClearSwitchWork*>(sw->work4)->state = 2;
    door->exec(door); // sees the press
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    EXPECT_EQ(PlayerControlEnabled[1], 1);
    const auto* w = static_cast<const GoalDoorWork*>(door->work4);
    int frames = 0;
    // The count starts on the frame after the press was seen. The cap of 1000 turns a clear that
    // never comes into a failed count instead of an endless loop.
    while (g_clears.empty() && frames < 1000) {
        door->exec(door);
        ++frames;
        // Player 1 began at y 0, so 15 on each frame shows the door placing him again and again,
        // not only once.
        EXPECT_FLOAT_EQ(PlayerEntities[0]->pos.y, 15.0f) << "frame " << frames;
    }
    // 120 frames held, 299 of the motion, then 120 more.
    EXPECT_EQ(frames, 120 + 299 + 120);
    EXPECT_EQ(w->state, 2);
    EXPECT_EQ(g_clears.front(), 0);
    EXPECT_FLOAT_EQ(PlayerEntities[1]->pos.x, 50.0f);
}

TEST_F(CcGoalTest, DoorNeverReadsASwitchThatHasGone) {
    ASSERT_NE(AddPlayer(0, 5, {0.0f, 0.0f, 0.0f}), nullptr);
    Task* sw = PutSwitch();
    Task* door = PlaceKept(ObjectGoalDoor, {0.0f, 0.0f, -100.0f}, {}, {}, kTaskEntity);
    door->exec(door);
    static_cast<ClearSwitchWork*>(sw->work4)->state = 2;
    door->exec(door);
    door->exec(door);
    EXPECT_EQ(static_cast<const GoalDoorWork*>(door->work4)->state, 1);
    // A place the door would not choose. If it still held the player by the deleted switch, x
    // would be pulled away from 7.
    PlayerEntities[0]->pos = {7.0f, 8.0f, 9.0f};
    TaskDelete(sw);
    // Enough frames for the door to reach its last state, which shows that the sequence goes on
    // without the switch.
    for (int i = 0; i < 600; ++i) door->exec(door);
    EXPECT_FLOAT_EQ(PlayerEntities[0]->pos.x, 7.0f);
    EXPECT_EQ(static_cast<const GoalDoorWork*>(door->work4)->state, 2);
}

} // namespace cc_goal_test
