// The highway's shaking lanes: the four-term sine sum, the column table
// (first column of a slot wins, freed with the last), the mode a lane of
// each kind takes, and the fall that ends exactly its depth lower.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "src/core/task.h"
#include "src/stage_kit/city/o_rh_shakelane.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/stg14_highway/rh_city_rows.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"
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

// A highway lane that lands: its dust rises at the height it fell from in
// its last frame, and it ends exactly its depth below the placed height.
class RhLaneLanding : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The dust grid is laid out on the matrix stack.
        savedBlock_ = qzMatrixStackBlock;
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        ParticleCoreTask();
        ParticleTask->exec(ParticleTask); // set-up
    }
    void TearDown() override {
        ParticleCoreDelete();
        ObjectTest::TearDown();
        qzMatrixStackBlock = savedBlock_;
        qzMatrixStackInit();
    }
    static std::vector<float> DustHeights() {
        std::vector<float> ys;
        for (ParticleRecord* p = EffKindDescs[kEffDust].first; p; p = p->next) ys.push_back(p->pos.y);
        return ys;
    }
    qzMatrix stack_[kQzMatrixStackSlots];
    qzMatrix* savedBlock_ = nullptr;
};

TEST_F(RhLaneLanding, DustRisesWhereTheLaneStoodBeforeItsLastStep) {
    Task* column = PlaceKept(RhScolEntry, {0.0f, 100.0f, 0.0f}, {50.0f, 0.0f, 0.0f});
    // Placed at 120 with a depth of 30; it has fallen to 95 (5 left).
    SetEntry placed{};
    placed.position[1] = 120.0f;
    placed.parameters[1] = 30.0f;
    Task* lane = PlaceKept(RhSlaneEntry, {0.0f, 120.0f, 0.0f}, {0.0f, 30.0f, 0.0f});
    lane->setEntry->entry = &placed;
    Frame();
    ASSERT_NE(lane->work2, nullptr);
    ASSERT_TRUE(Alive(column));
    lane->entity->action = kRhLaneFalling;
    lane->entity->pos.y = 95.0f;
    lane->entity->scale.y = 5.0f;
    static_cast<RhLaneWork*>(lane->work2)->fallVelocity = -7.0f; // below -5: it lands
    ASSERT_TRUE(DustHeights().empty());
    RhSlaneExec(lane);
    EXPECT_EQ(lane->entity->action, kRhLaneDown) << "landed with a positive depth: it stays down";
    EXPECT_FLOAT_EQ(lane->entity->pos.y, 90.0f);
    const std::vector<float> ys = DustHeights();
    ASSERT_FALSE(ys.empty());
    for (float y : ys) EXPECT_NEAR(y, 95.0f, 1e-3f);
}

} // namespace o_rh_shakelane_test
