// The final base's unmanned gun: its fire rate (none at 0, held at 100 above
// it), no fire in a time stop while it still turns, and its detection circle
// of range 600 about a centre 250 along its local -x for p3 = 600.25.
#include <gtest/gtest.h>

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/o_ee_drr.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace cc_drr_test {

// Runs the gun by calling its exec directly, so a frame passes only when a test asks for one.
// TimeStopMask is a global that the tests write, so it is saved in SetUp and put back after the
// tasks are gone.
class CcMujinGunTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedTimeStop_ = TimeStopMask;
    }
    void TearDown() override {
        TaskDeleteAll();
        TimeStopMask = savedTimeStop_;
        ObjectTest::TearDown();
    }
    static int NewShots() {
        int n = 0;
        // The level list is a ring, so the walk ends when next comes back to the head; an empty
        // level has a null head and the loop is not entered.
        for (Task* t = TaskLevelHeads[3]; t; t = t->next == TaskLevelHeads[3] ? nullptr : t->next) {
            if (t->exec != DrrTamaExec) continue;
            // A counter of 0 marks a shot not yet counted, and setting it to 1 stops the next call
            // from counting it again. This holds because the tests never run the shots' own exec.
            if (t->entity->counter == 0) ++n;
            t->entity->counter = 1;
        }
        return n;
    }
    // Shots fired over 200 frames with the random sequence from a fixed seed.
    int ShotsOf(float p1, std::uint8_t timeStop) {
        Task* gun = PlaceKept(CcMujinGun, {100.0f, 0.0f, 0.0f}, {p1, 0.5f, 600.0f});
        // A failed placement gives -1, which cannot be mistaken for a gun that fired no shots.
        if (!gun) return -1;
        gun->exec(gun);
        TimeStopMask = timeStop;
        // Seeding after the entry frame starts every call on the same draws, so two rates can be
        // compared shot for shot.
        platform::crt::Srand(7);
        int shots = 0;
        for (int i = 0; i < 200; ++i) {
            gun->exec(gun);
            shots += NewShots();
        }
        TimeStopMask = 0;
        TaskDelete(gun);
        // The head is read afresh after each deletion because the deleted task was the head.
        // Clearing the level keeps leftover shots out of the next call's count.
        for (Task* t = TaskLevelHeads[3]; t; t = TaskLevelHeads[3]) TaskDelete(t);
        return shots;
    }
    std::uint8_t savedTimeStop_ = 0;
};

TEST_F(CcMujinGunTest, FireRateHeldAt100AndNoneAtZeroOrInATimeStop) {
    ASSERT_NE(AddPlayer(0, 6, {0.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(ShotsOf(0.0f, 0), 0);
    const int hundred = ShotsOf(100.0f, 0);
    // About 60 shots are expected, so the bounds of 30 and 90 leave wide room for the fixed
    // sequence.
    EXPECT_GT(hundred, 30) << "30 % of 200 frames";
    EXPECT_LT(hundred, 90);
    EXPECT_EQ(ShotsOf(250.0f, 0), hundred) << "the same draws with the rate held at 100";
    EXPECT_EQ(ShotsOf(100.0f, 1), 0);
}

TEST_F(CcMujinGunTest, TurnsInATimeStop) {
    ASSERT_NE(AddPlayer(0, 6, {100.0f, 0.0f, 300.0f}), nullptr);
    Task* gun = PlaceKept(CcMujinGun, {100.0f, 0.0f, 0.0f}, {100.0f, 0.5f, 600.0f});
    ASSERT_NE(gun, nullptr);
    gun->exec(gun);
    const std::uint16_t before = gun->entity->counter;
    TimeStopMask = 1;
    gun->exec(gun);
    EXPECT_NE(gun->entity->counter, before);
    // The count also covers the entry frame, since nothing has marked shots before this call.
    EXPECT_EQ(NewShots(), 0);
}

TEST_F(CcMujinGunTest, DetectionCircleAboutItsOffsetCentre) {
    // p3 = 600.25: range 600 about (-250, 0, 0) for a gun at the origin facing 0.
    const struct {
        float x, z;
        bool turns;
    } rows[] = {{-849.0f, 10.0f, true}, {-851.0f, 10.0f, false}, {349.0f, 0.0f, true}, {351.0f, 0.0f, false},
                {-250.0f, 599.0f, true}, {-250.0f, 601.0f, false}};
    for (const auto& row : rows) {
        Task* player = AddPlayer(0, 6, {row.x, 0.0f, row.z});
        ASSERT_NE(player, nullptr);
        Task* gun = PlaceKept(CcMujinGun, {0.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 600.25f});
        ASSERT_NE(gun, nullptr);
        gun->exec(gun);
        const std::uint16_t before = gun->entity->counter;
        gun->exec(gun);
        EXPECT_EQ(gun->entity->counter != before, row.turns) << "(" << row.x << ", " << row.z << ")";
        TaskDeleteAll();
        // Zeroed along with the tasks so that placements do not pile up from row to row.
        PlacementCount = 0;
    }
}

} // namespace cc_drr_test
