// The final base's riding platform: the lift waits while its rails are half
// raised, lets its rider go the frame after the far end, takes a player
// touching its deck box, travels at 0.01 for p2 <= -0.1, and closes its
// rails in by 6.25.
#include <gtest/gtest.h>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/ee_step_motion.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/o_ee_laststep.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"
#include "src/stage_kit/final_base/o_cc_lastasiba.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace cc_lastasiba_test {

// Works the platform as a lift with one player, whose standing state is faked through StandOn.
// FrameCounter is restored afterwards because it is global.
class CcLastStepTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedFrame_ = FrameCounter;
    }
    void TearDown() override {
        TaskDeleteAll();
        FrameCounter = savedFrame_;
        ObjectTest::TearDown();
    }
    // Passing null takes the player off: the ground flag is cleared and the object stood on
    // becomes null. Without a player in slot 0 it does nothing.
    static void StandOn(Task* object) {
        if (!PlayerEntities[0] || !PlayerWorks[0]) return;
        if (object) PlayerEntities[0]->flags |= kEntityOnGround;
        else PlayerEntities[0]->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
        PlayerWorks[0]->standingLand = object;
    }
    // A lift up (mode 4) by 10 at 1 a frame about y 100.
    Task* Lift() {
        // The player starts far above the deck, so he does not board by touching its box and only
        // StandOn puts him aboard.
        if (!AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f})) return nullptr;
        Task* ride = PlaceKept(CcLastStep, {0.0f, 100.0f, 0.0f}, {10.0f, 0.9f, 0.0f}, {4, 0, 0},
                               kTaskEntity | kTaskWork3);
        if (ride) ride->exec(ride);
        return ride;
    }
    std::uint32_t savedFrame_{};
};

TEST_F(CcLastStepTest, LiftWaitsWhileTheRailsAreHalfRaised) {
    const struct {
        bool carrying;
        int railBefore; // the counter before the frame (a carrying frame adds 1 first)
        // The lift waits while the counter, once stepped, is between 1 and 29. Carrying, 28
        // becomes 29 and waits, while 29 becomes 30 and moves. The other rows fit the same band if
        // the counter first drops by 1: 2 and 30 wait, 1 and 31 move.
        bool moves;
    } rows[] = {{true, 0, false}, {true, 28, false}, {true, 29, true}, {true, 40, true},
                {false, 0, true},  {false, 1, true},   {false, 2, false}, {false, 30, false}, {false, 31, true}};
    for (const auto& row : rows) {
        Task* ride = Lift();
        ASSERT_NE(ride, nullptr);
        ASSERT_EQ(ride->exec, CcLastStepExec);
        auto* w = static_cast<EeStepWork*>(ride->work2);
        EntityData* e = ride->entity;
        // Writing the command directly skips boarding and the idle wait, so the single frame below
        // tests the rails alone.
        e->command = static_cast<std::uint8_t>(kEeLiftMoving | (row.carrying ? kLastStepCarrying : 0));
        w->rail = row.railBefore;
        ride->exec(ride);
        EXPECT_EQ(e->pos.y != 100.0f, row.moves) << "carrying " << row.carrying << " rail " << row.railBefore;
        TaskDeleteAll();
        PlacementCount = 0;
    }
}

TEST_F(CcLastStepTest, RiderIsLetGoTheFrameAfterTheFarEnd) {
    Task* ride = Lift();
    ASSERT_NE(ride, nullptr);
    auto* w = static_cast<EeStepWork*>(ride->work2);
    EntityData* e = ride->entity;
    ASSERT_NE(ride->firstChild, nullptr) << "the deck box";
    // Puts the idle count just past its threshold, so the lift can leave on the first frame with a
    // rider.
    ride->spare1.i = kEeLiftIdleStart + 1;
    StandOn(ride);
    // Takes out any command already waiting for the player, so the 9 read below comes from the
    // boarding frame.
    TakeCommand(0);
    ride->exec(ride);
    ASSERT_NE(e->command & kLastStepCarrying, 0u);
    EXPECT_EQ(TakeCommand(0), 9);
    int frames = 0;
    // The trip is the wait for the rails plus 10 units at 1 a frame, well under the cap of 200.
    while ((e->command & kEeLiftMoving) && frames < 200) {
        ride->exec(ride);
        ++frames;
    }
    EXPECT_EQ(e->pos.y, 110.0f);
    EXPECT_EQ(w->ride, kLastStepRideCap);
    // Kept before the release frame because that frame moves the bob on. The rider is set down
    // using this old value, while the deck box is checked against the new one.
    const float bob = w->bob;
    ride->exec(ride);
    EXPECT_EQ(e->command & kLastStepCarrying, 0u);
    EXPECT_FLOAT_EQ(PlayerEntities[0]->pos.y, 110.0f + 3.0f + bob);
    EXPECT_EQ(TakeCommand(0), 15);
    EXPECT_EQ(ride->firstChild->entity->pos.y, 110.0f + w->bob) << "the deck box follows";
    // Still standing at the far end: it does not leave before the idle count passes 30.
    StandOn(ride);
    // Runs one frame more than the threshold itself, since the count has to go beyond it before
    // the lift may start.
    for (int i = 0; i <= kEeLiftIdleStart; ++i) {
        ride->exec(ride);
        EXPECT_EQ(e->command & kEeLiftMoving, 0u) << "idle frame " << i;
    }
}

TEST(CcLastStepMotion, SpeedIsAtLeastOneHundredthAndRailsCloseInBySixAndAQuarter) {
    const struct {
        float p1, p2;
        int hold;
        // The speed is p2 + 0.1 but at least 0.01, and the half period is p1 over the speed plus
        // the hold. With p2 0.9 and hold 3, 1 / 1 + 3 = 4; with p1 0.5 the quotient drops to 0 and
        // is raised to 1.
        int halfPeriod;
    } rows[] = {{1.0f, -0.1f, 0, 100}, {1.0f, -5.0f, 0, 100}, {1.0f, 0.0f, 0, 10}, {1.0f, 0.9f, 3, 4},
                {0.5f, 0.9f, 0, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(EeStepHalfPeriodLinear(row.p1, row.p2, row.hold), row.halfPeriod)
            << "p1 " << row.p1 << " p2 " << row.p2 << " hold " << row.hold;
    const struct {
        int rail;
        // Up to 30 the rails rise from -4 by 4/30 a count; from 30 to 60 they close in. At 45,
        // halfway, x is 10.75 - 6.25 / 2 = 7.625. Past 60 they stay where they are.
        float x, y;
    } rails[] = {{1, 10.75f, -4.0f + 4.0f / 30.0f}, {30, 10.75f, 0.0f}, {45, 7.625f, 0.0f}, {60, 4.5f, 0.0f},
                 {65, 4.5f, 0.0f}};
    for (const auto& row : rails) {
        float x = 0.0f, y = 0.0f;
        CcLastStepRailOffset(row.rail, &x, &y);
        EXPECT_FLOAT_EQ(x, row.x) << "rail " << row.rail;
        EXPECT_FLOAT_EQ(y, row.y) << "rail " << row.rail;
    }
}

} // namespace cc_lastasiba_test
