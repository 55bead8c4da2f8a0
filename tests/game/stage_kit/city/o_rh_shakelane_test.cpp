// The highway's shaking lanes: the four-term sine sum, the column table
// (first column of a slot wins, freed with the last), the mode a lane of
// each kind takes, and the fall that ends exactly its depth lower.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/task.h"
#include "src/stage_kit/city/o_rh_shakelane.h"
#include "tests/game/task_fixture.h"

namespace o_rh_shakelane_test {

TEST(RhShakeLane, SumSineTerms4WrapsAtSixteenBitsAndStartsAtZero) {
    const SineTerm4 table[4] = {{11261, 0.4f}, {2048, 0.19f}, {408, 0.3f}, {105, 0.2f}};
    EXPECT_EQ(SumSineTerms4(0, table), 0.0f);
    for (const std::int32_t t : {1, 57, 1000, 40000, 65535}) {
        EXPECT_EQ(SumSineTerms4(t, table), SumSineTerms4(t + 65536, table)) << t;
        EXPECT_LE(std::fabs(SumSineTerms4(t, table)), 1.09f + 1e-5f) << t;
    }
    // A quarter turn of the second row alone: t x 2048 = 0x4000 at t = 8.
    const SineTerm4 one[4] = {{0, 0.0f}, {2048, 0.19f}, {0, 0.0f}, {0, 0.0f}};
    EXPECT_NEAR(SumSineTerms4(8, one), 0.19f, 1e-6f);
}

TEST(RhShakeLane, TriggeredModeByKind) {
    const std::uint8_t modes[6] = {kRhLaneAboutToFall, kRhLaneAboutToFall, kRhLaneTilting,
                                   kRhLaneSeesaw,      kRhLaneAboutToFall, kRhLaneWaiting};
    for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(RhLaneTriggeredMode(kind), modes[kind]) << kind;
}

class RhColumnTableTest : public tasktest::TaskTest {
protected:
    void TearDown() override {
        for (Task& t : columns_) RhColumnRelease(&t);
        TaskTest::TearDown();
    }
    Task columns_[3]{};
};

TEST_F(RhColumnTableTest, FirstColumnOfASlotWinsAndTheLastOneFreesTheTable) {
    EXPECT_FALSE(RhColumnTableExists());
    EXPECT_EQ(RhColumnAt(4), nullptr);
    EXPECT_EQ(RhColumnRegister(&columns_[0], 4), 1);
    EXPECT_TRUE(RhColumnTableExists());
    EXPECT_EQ(RhColumnRegister(&columns_[1], 4), 0) << "a second column on one slot is not registered";
    EXPECT_EQ(RhColumnAt(4), &columns_[0]);
    EXPECT_EQ(RhColumnRegister(&columns_[2], 15), 1);
    EXPECT_EQ(RhColumnRegister(&columns_[2], 16), 0);
    EXPECT_EQ(RhColumnRegister(&columns_[2], -1), 0);
    // The unregistered column's leaving changes nothing.
    RhColumnRelease(&columns_[1]);
    EXPECT_EQ(RhColumnAt(4), &columns_[0]);
    RhColumnRelease(&columns_[0]);
    EXPECT_EQ(RhColumnAt(4), nullptr);
    EXPECT_TRUE(RhColumnTableExists()) << "slot 15 is still held";
    RhColumnRelease(&columns_[2]);
    EXPECT_FALSE(RhColumnTableExists());
}

// Falls run to the bottom; the end state follows the depth's sign.
TEST(RhShakeLane, FallEndsExactlyItsDepthLowerAndItsSignPicksTheEnd) {
    struct Row {
        float start, depth;
        bool stays;
        int frames; // frames until it lands
    };
    const Row rows[] = {
        {0.0f, 100.0f, true, 0}, {37.3f, 100.0f, true, 0}, {37.3f, -100.0f, false, 0},
        {-12.5f, 0.0f, false, 2}, {5.0f, 0.01f, true, 2},  {5.0f, 0.5f, true, 0},
    };
    for (const Row& r : rows) {
        RhLaneFall f = {0.0f, r.depth, r.start, r.start, r.depth};
        RhLaneFallStep step{};
        float moved = 0.0f;
        int n = 0;
        while (n < 1000) {
            const float before = f.y;
            step = RhLaneFallFrame(f);
            ++n;
            EXPECT_NEAR(step.dy, f.y - before, 1e-4f) << r.depth << " frame " << n;
            moved += step.dy;
            if (step.landed) break;
            EXPECT_LE(std::fabs(f.depth), std::fabs(r.depth)) << r.depth;
        }
        ASSERT_TRUE(step.landed) << r.depth;
        // The riders are carried down the whole fall, no more.
        EXPECT_NEAR(moved, -std::fabs(r.depth), 1e-3f) << r.depth;
        EXPECT_EQ(f.y, r.start - std::fabs(r.depth)) << "start " << r.start << " depth " << r.depth;
        EXPECT_EQ(step.stays, r.stays) << r.depth;
        EXPECT_EQ(f.depth, 0.0f) << r.depth;
        if (r.frames) {
            EXPECT_EQ(n, r.frames) << r.depth;
        }
    }
}

// The fall's speed: each frame v = (v - 0.07) x 0.99, the step taken before.
TEST(RhShakeLane, FallStepsFollowTheDrag) {
    RhLaneFall f = {0.0f, 1000.0f, 0.0f, 0.0f, 1000.0f};
    float v = 0.0f;
    for (int n = 0; n < 20; ++n) {
        const RhLaneFallStep step = RhLaneFallFrame(f);
        EXPECT_EQ(step.dy, v) << n;
        v = (v - 0.07f) * 0.99f;
        EXPECT_EQ(f.velocity, v) << n;
    }
}

} // namespace o_rh_shakelane_test
