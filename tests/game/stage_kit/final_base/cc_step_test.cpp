// The final base's floating platforms: the motion profile's frames, the
// least speed, a platform shorter than one frame's travel, the lift's idle
// counter, the heading as the direction of travel and STEP's extra box.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "tests/game/object/object_fixture.h"

namespace cc_step_test {

// Places platforms at the origin and sets FrameCounter or TimeStopMask as needed, restoring both
// afterwards. Riders are faked through StandOn, so no collision pass has to run.
class CcStepTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedFrame_ = FrameCounter;
        savedStop_ = TimeStopMask;
    }
    void TearDown() override {
        TaskDeleteAll();
        FrameCounter = savedFrame_;
        TimeStopMask = savedStop_;
        ObjectTest::TearDown();
    }
    // Runs the entry frame as well. The rotation's x field carries the kind of motion, y the
    // heading, and the parameters give travel, speed and wait.
    Task* Put(TaskFunc entry, qzVector parameters, qzAngle3 rotation) {
        Task* t = PlaceKept(entry, {0.0f, 0.0f, 0.0f}, parameters, rotation, kTaskEntity | kTaskWork3);
        if (t) t->exec(t);
        return t;
    }
    // The ground flag and the object stood on are changed together; null means stepping off. It
    // does nothing if slot 0 has no player.
    static void StandOn(Task* object) {
        if (!PlayerEntities[0] || !PlayerWorks[0]) return;
        if (object) PlayerEntities[0]->flags |= kEntityOnGround;
        else PlayerEntities[0]->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
        PlayerWorks[0]->standingLand = object;
    }
    std::uint32_t savedFrame_{};
    std::uint8_t savedStop_{};
};

TEST_F(CcStepTest, UpAndDownFollowsTheFrameCounterWithItsWaits) {
    struct Row {
        float p1, p2, p3;
        std::uint32_t frame;
        // N is p1 / (p2 + 0.1) plus the wait, and a full cycle is 2N frames with a wait at the
        // start of each half. With wait 3, N = 13: frame 8 is 8 - 3 = 5 units up, frame 16 ends
        // the upper wait at 10, and frame 21 has come down 5 to 5. In the last row N = 10, so
        // frame 50 is 10 frames into its third cycle, at the top.
        float y;
    } const rows[] = {
        // speed 1, wait 0: N = 10.
        {10.0f, 0.9f, 0.0f, 0, 0.0f},   {10.0f, 0.9f, 0.0f, 5, 5.0f},   {10.0f, 0.9f, 0.0f, 10, 10.0f},
        {10.0f, 0.9f, 0.0f, 15, 5.0f},  {10.0f, 0.9f, 0.0f, 19, 1.0f},  {10.0f, 0.9f, 0.0f, 20, 0.0f},
        // speed 1, wait 3: N = 13.
        {10.0f, 0.9f, 3.0f, 0, 0.0f},   {10.0f, 0.9f, 3.0f, 2, 0.0f},   {10.0f, 0.9f, 3.0f, 3, 0.0f},
        {10.0f, 0.9f, 3.0f, 8, 5.0f},   {10.0f, 0.9f, 3.0f, 13, 10.0f}, {10.0f, 0.9f, 3.0f, 15, 10.0f},
        {10.0f, 0.9f, 3.0f, 16, 10.0f}, {10.0f, 0.9f, 3.0f, 21, 5.0f},  {10.0f, 0.9f, 3.0f, 25, 1.0f},
        // Shorter than one frame's travel without a wait: N = 1, jumping end to end.
        {0.5f, 0.9f, 0.0f, 0, 0.0f},    {0.5f, 0.9f, 0.0f, 1, 0.5f},    {0.5f, 0.9f, 0.0f, 2, 0.0f},
        // A speed of -0.1 or below is the least speed 0.01: N = 100; 0.1 on the other side of it.
        {1.0f, -0.1f, 0.0f, 50, 0.5f},  {1.0f, -5.0f, 0.0f, 50, 0.5f},  {1.0f, 0.0f, 0.0f, 5, 0.5f},
        {1.0f, 0.0f, 0.0f, 50, 1.0f},
    };
    for (const Row& row : rows) {
        Task* step = Put(StepBInit, {row.p1, row.p2, row.p3}, {kEeStepUpDown, 0, 0});
        ASSERT_NE(step, nullptr);
        // The height follows from the global frame number alone, so the test can jump to a frame
        // without playing those before it.
        FrameCounter = row.frame;
        step->exec(step);
        EXPECT_NEAR(step->entity->pos.y, row.y, 1e-4f)
            << "p1 " << row.p1 << " p2 " << row.p2 << " p3 " << row.p3 << " frame " << row.frame;
        TaskDelete(step);
    }
}

TEST_F(CcStepTest, SlideTravelsAlongTheHeadingNotRotationZ) {
    struct Row {
        std::int32_t heading, rotZ;
        // At frame 5 and speed 1 the platform has gone 5 units. A heading of 0x8000 is half a turn
        // and reverses x, while 0x4000 in rotation z changes nothing.
        float x;
    } const rows[] = {{0, 0, 5.0f}, {0, 0x4000, 5.0f}, {0x8000, 0, -5.0f}, {0x8000, 0x4000, -5.0f}};
    for (const Row& row : rows) {
        Task* step = Put(StepBInit, {10.0f, 0.9f, 0.0f}, {kEeStepSlide, row.heading, row.rotZ});
        ASSERT_NE(step, nullptr);
        FrameCounter = 5;
        step->exec(step);
        EXPECT_NEAR(step->entity->pos.x, row.x, 1e-3f) << std::hex << row.heading << " " << row.rotZ;
        EXPECT_NEAR(step->entity->pos.z, 0.0f, 1e-3f) << std::hex << row.heading << " " << row.rotZ;
        TaskDelete(step);
    }
}

TEST(CcStepSwing, HalfPeriodForEveryRadius) {
    struct Row {
        float p1, p2;
        // A radius of 50 at speed 1 gives 50 * pi / 2 = 78.5, cut to 78, and the hold is added
        // after. The minimum of 1 applies to the sum: radius 0 gives 1 without a hold but 4 with a
        // hold of 4. A negative radius, or radius 0 at the least speed, falls back to 900 plus the
        // hold.
        int hold, half;
    } const rows[] = {
        {50.0f, 0.9f, 0, 78}, {50.0f, 0.9f, 3, 81}, {0.0f, 0.9f, 0, 1}, {0.0f, 0.9f, 4, 4},
        {0.0f, -0.1f, 0, 900}, {-5.0f, 0.9f, 2, 902},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CcStepHalfPeriodSwing(row.p1, row.p2, row.hold), row.half)
            << "p1 " << row.p1 << " p2 " << row.p2 << " hold " << row.hold;
}

TEST_F(CcStepTest, LiftIdleCounterSaturatesAndARiderStartsIt) {
    Task* player = AddPlayer(0, 0, {0.0f, 5000.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* lift = Put(StepBInit, {30.0f, 9.9f, 0.0f}, {kEeStepLiftUp, 0, 0});
    ASSERT_NE(lift, nullptr);
    // The idle count starts at 120, so it needs only five frames without a rider to reach its
    // ceiling of 125.
    EXPECT_EQ(lift->entity->index, 120);
    StandOn(nullptr);
    for (int i = 0; i < 4; ++i) lift->exec(lift);
    EXPECT_EQ(lift->entity->index, 124);
    lift->exec(lift);
    EXPECT_EQ(lift->entity->index, 125);
    // Ten further frames show that the count stays at 125 and neither wraps nor starts the lift by
    // itself.
    for (int i = 0; i < 10; ++i) lift->exec(lift);
    EXPECT_EQ(lift->entity->index, 125);
    EXPECT_EQ(lift->entity->command, 0);
    StandOn(lift);
    lift->exec(lift);
    EXPECT_EQ(lift->entity->command, kEeLiftMoving);
    // Leaving resets the idle count, so the next start has to wait for it to build up again.
    EXPECT_EQ(lift->entity->index, 0);
    // With p2 9.9 the speed is 10, so 30 units take three frames; the loop stops on the far flag
    // or after five.
    for (int i = 0; i < 5 && !(lift->entity->command & kEeLiftFar); ++i) lift->exec(lift);
    // Compared for equality, so this also shows that the moving flag is gone.
    EXPECT_EQ(lift->entity->command, kEeLiftFar);
    EXPECT_FLOAT_EQ(lift->entity->pos.y, 30.0f);
    // Takes the player off so that he does not go on pointing at the lift once it is deleted.
    StandOn(nullptr);
}

TEST_F(CcStepTest, LiftHumsOnlyWhileTimeFlowsAndOnlyTheRisingOneSounds) {
    // The second argument says whether time is stopped, and -1 in a sound field means no sound.
    // The rising lift loses its hum when time stops; the sinking one has neither hum nor arrival
    // sound even while time runs.
    const EeLiftStyle up = CcStepLiftStyle(kEeStepLiftUp, false);
    EXPECT_EQ(up.hum, 0x11);
    EXPECT_EQ(up.humFrames, 30);
    EXPECT_EQ(up.arrival, 0x12);
    EXPECT_TRUE(up.arrivalAt);
    EXPECT_EQ(up.volume, 50);
    EXPECT_FALSE(up.clunkOut || up.clunkBack || up.vibrate);
    EXPECT_EQ(CcStepLiftStyle(kEeStepLiftUp, true).hum, -1);
    const EeLiftStyle down = CcStepLiftStyle(kEeStepLiftDown, false);
    EXPECT_EQ(down.hum, -1);
    EXPECT_EQ(down.arrival, -1);
}

TEST_F(CcStepTest, StepCarriesOneBoxAtItsBobbingPlaceStepBNone) {
    Task* step = Put(StepInit, {}, {0, 0x2000, 0});
    Task* stepB = Put(StepBInit, {}, {});
    ASSERT_NE(step, nullptr);
    ASSERT_NE(stepB, nullptr);
    EXPECT_EQ(stepB->firstChild, nullptr);
    Task* box = step->firstChild;
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->entity->colli, nullptr);
    EXPECT_EQ(box->entity->colli->shapeCount, 1);
    // The box takes the platform's heading on the entry frame.
    EXPECT_EQ(box->entity->rot.y, 0x2000);
    FrameCounter = 40; // a bob phase away from 0
    // The platform has to run before its box, because the box takes its height from the platform's
    // position and bob of the same frame.
    step->exec(step);
    box->exec(box);
    const auto* w = static_cast<const EeStepWork*>(step->work2);
    // With a bob of 0 the next check would pass even for a box that ignored it.
    EXPECT_NE(w->bob, 0.0f);
    EXPECT_FLOAT_EQ(box->entity->pos.y, step->entity->pos.y + w->bob);
    EXPECT_EQ(kCcStepBox.kind, kShapeBox);
    EXPECT_EQ(kCcStepBox.damage, 0x0C);
    EXPECT_EQ(kCcStepBox.flags, 0x2000u);
    EXPECT_FLOAT_EQ(kCcStepBox.centre.y, -8.5f);
}

} // namespace cc_step_test
