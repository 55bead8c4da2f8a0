// Stage 27's riding platform: a lift that holds its rider the whole trip.
#include <gtest/gtest.h>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/o_ee_laststep.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_lc_laststep_test {

class LcLastStepTest : public objecttest::ObjectTest {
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
    static void StandOn(Task* object) {
        if (!PlayerEntities[0] || !PlayerWorks[0]) return;
        if (object) PlayerEntities[0]->flags |= kEntityOnGround;
        else PlayerEntities[0]->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
        PlayerWorks[0]->standingLand = object;
    }
    std::uint32_t savedFrame_{};
};

TEST_F(LcLastStepTest, LiftHoldsItsRiderTheWholeTripAndLetsGoThreeAboveTheDeck) {
    Task* p1 = AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    // A lift up (mode 4) by 10 at 1 a frame (parameter 2 + 0.1).
    Task* ride = PlaceKept(ObjectLcLastStep, {0.0f, 100.0f, 0.0f}, {10.0f, 0.9f, 0.0f}, {4, 0, 0},
                           kTaskEntity | kTaskWork3);
    ASSERT_NE(ride, nullptr);
    ride->exec(ride);
    ASSERT_EQ(ride->exec, LcLastStepExec);
    auto* w = static_cast<EeStepWork*>(ride->work2);
    ASSERT_NE(w, nullptr);
    // The light zone, 5 above, with the deck box under it.
    ASSERT_NE(ride->firstChild, nullptr);
    EXPECT_EQ(ride->firstChild->entity->pos.y, 105.0f);
    ASSERT_NE(ride->firstChild->firstChild, nullptr);
    EntityData* e = ride->entity;
    ride->spare1.i = kEeLiftIdleStart + 1;
    StandOn(ride);
    TakeCommand(0);
    ride->exec(ride);
    ASSERT_NE(e->command & kLastStepCarrying, 0u) << "taken over as the lift starts";
    EXPECT_NE(e->command & kEeLiftMoving, 0u);
    EXPECT_EQ(TakeCommand(0), 9);
    // The rails rise first: the lift waits until the rail counter reaches 30.
    int waited = 0;
    while (e->pos.y == 100.0f && waited < 100) {
        ride->exec(ride);
        ASSERT_NE(e->command & kLastStepCarrying, 0u) << "frame " << waited;
        ++waited;
    }
    EXPECT_EQ(waited, kLcRailWait) << "moved on the frame the rails reached 30";
    // Held on every frame of the trip.
    int trip = 1;
    while ((e->command & kEeLiftMoving) && trip < 100) {
        TakeCommand(0);
        ride->exec(ride);
        ASSERT_NE(e->command & kLastStepCarrying, 0u) << "trip frame " << trip;
        ++trip;
    }
    EXPECT_EQ(e->pos.y, 110.0f);
    EXPECT_EQ(trip, 11);
    EXPECT_EQ(w->ride, kLastStepRideCap) << "stopped: let go next frame";
    // The frame after it stops: the rider stands 3 above the deck (with the bob).
    const float bob = w->bob;
    ride->exec(ride);
    EXPECT_EQ(e->command & kLastStepCarrying, 0u);
    EXPECT_FLOAT_EQ(p1->entity->pos.y, 110.0f + 3.0f + bob);
    EXPECT_EQ(p1->entity->pos.x, 0.0f);
    EXPECT_EQ(TakeCommand(0), 15);
    // The light zone and the box went along.
    EXPECT_EQ(ride->firstChild->entity->pos.y, 115.0f);
}

TEST_F(LcLastStepTest, StandingDoesNotCountWhileTheLiftMovesEmpty) {
    Task* p1 = AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    Task* ride = PlaceKept(ObjectLcLastStep, {0.0f, 100.0f, 0.0f}, {10.0f, 0.9f, 0.0f}, {4, 0, 0},
                           kTaskEntity | kTaskWork3);
    ASSERT_NE(ride, nullptr);
    ride->exec(ride);
    EntityData* e = ride->entity;
    // Sent moving without a rider, then boarded on the way: not taken over.
    e->command = kEeLiftMoving;
    StandOn(ride);
    for (int f = 0; f < 5; ++f) {
        ride->exec(ride);
        EXPECT_EQ(e->command & kLastStepCarrying, 0u) << "frame " << f;
    }
}

// The colony's platform draws its own look: its display, not the engine
// room's, and rails that close in by 6.25 (t - 1) from each side once risen
// (t = rail / 30, at most 2); they rise as the engine room's do.
TEST_F(LcLastStepTest, ColonyPlatformHasItsOwnDisplayAndNarrowerRails) {
    Task* ride = PlaceKept(ObjectLcLastStep, {0.0f, 100.0f, 0.0f}, {10.0f, 0.9f, 0.0f}, {4, 0, 0},
                           kTaskEntity | kTaskWork3);
    ASSERT_NE(ride, nullptr);
    ride->exec(ride);
    EXPECT_EQ(ride->display, LcLastStepDisplay);
    EXPECT_EQ(ride->exec, LcLastStepExec);
    struct Row {
        int rail;
        float x, y;
    };
    const Row rows[] = {
        {15, 10.75f, -2.0f},  // rising: t = 0.5
        {30, 10.75f, 0.0f},   // risen: t = 1
        {31, 10.541667f, 0.0f},
        {45, 7.625f, 0.0f},   // t = 1.5: 10.75 - 3.125
        {60, 4.5f, 0.0f},     // t = 2: 10.75 - 6.25
        {65, 4.5f, 0.0f},     // t stays 2
    };
    for (const Row& row : rows) {
        float x = 0.0f, y = 0.0f;
        LcLastStepRailOffset(row.rail, &x, &y);
        EXPECT_NEAR(x, row.x, 1e-4f) << "rail " << row.rail;
        EXPECT_FLOAT_EQ(y, row.y) << "rail " << row.rail;
    }
}

} // namespace o_lc_laststep_test
