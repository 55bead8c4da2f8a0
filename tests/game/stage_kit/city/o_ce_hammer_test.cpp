// The press: the draw-detail flags at their edges, the cycle (a step of 0
// strokes over 0x8000 frames, waits at the ends, the phase), the offset
// along the stroke, and a press whose land record cannot be had still
// cycling while one with land carries its riders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/model/qz_object.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_hammer_test {

TEST(CePress, LodFlagsByDistance) {
    struct Row {
        float d;
        std::uint32_t flags;
    };
    const Row rows[] = {{200.01f, 0u},         {200.0f, 0x20000000u}, {100.01f, 0x20000000u}, {100.0f, 0x40000000u},
                        {30.01f, 0x40000000u}, {30.0f, 0x60000000u},  {0.0f, 0x60000000u}};
    for (const Row& r : rows) EXPECT_EQ(LodFlagsByDistance(r.d), r.flags) << r.d;
}

TEST(CePress, CycleAndOffset) {
    struct Row {
        std::int32_t step, wait, phase;
        std::uint32_t frame;
        std::int32_t count;
        int direction;
        float offset; // of a stroke 100 long, upward
    };
    const Row rows[] = {
        // A step of 0: one end for 0x8000 frames, then the other.
        {0, 0, 0, 0, 0, 0, 100.0f},
        {0, 0, 0, 0x7FFF, 0x7FFF, 0, 100.0f},
        {0, 0, 0, 0x8000, 0, 1, 0.0f},
        {0, 0, 0, 0xFFFF, 0x7FFF, 1, 0.0f},
        {0, 0, 0, 0x10000, 0, 0, 100.0f},
        // Step 0x100: strokes of 128 frames, 10 frames of rest at each end.
        {0x100, 10, 0, 64, 64, 0, 50.0f},
        {0x100, 10, 0, 128, 128, 0, 0.0f},
        {0x100, 10, 0, 129, 0, 1, 0.0f}, // resting at the end
        {0x100, 10, 0, 137, 0, 1, 0.0f},
        {0x100, 10, 0, 138, 0, 1, 0.0f}, // the second leg
        {0x100, 10, 0, 202, 64, 1, 50.0f},
        {0x100, 10, 0, 266, 128, 1, 100.0f},
        {0x100, 10, 0, 267, 0, 0, 100.0f},
        {0x100, 10, 0, 276, 0, 0, 100.0f}, // the next cycle
        // Phase 128 starts half a cycle on; a large frame count keeps its units.
        {0x100, 10, 128, 0, 0, 1, 0.0f},
        {0x100, 10, 0, 276u * 15000000u + 64u, 64, 0, 50.0f},
    };
    for (const Row& r : rows) {
        const CePressPhase at = CePressCycle(r.step, r.wait, r.phase, r.frame);
        const auto where = ::testing::Message() << "step " << r.step << " wait " << r.wait << " phase " << r.phase
                                                << " frame " << r.frame;
        EXPECT_EQ(at.count, r.count) << where;
        EXPECT_EQ(at.direction, r.direction) << where;
        EXPECT_NEAR(CePressOffset(at, r.step, 100.0f, true), r.offset, 0.05f) << where;
        EXPECT_NEAR(CePressOffset(at, r.step, 100.0f, false), -r.offset, 0.05f) << where;
    }
}

class CePressLand : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedFrame_ = FrameCounter;
        std::memset(&template_, 0, sizeof template_);
        auto* node = reinterpret_cast<qzObject*>(template_.node);
        node->evalFlags = 0x17;
        node->scl[0] = node->scl[1] = node->scl[2] = 1.0f;
    }
    void TearDown() override {
        for (qzObject* o : taken_) LandDynamicFree(o);
        FrameCounter = savedFrame_;
        ObjectLandTest::TearDown();
    }
    Task* Press(qzVector at) {
        // Upward, no wait; step 0x100; size 1 (radius sqrt(100² + 625)); stroke 40.
        Task* t = PlaceKept(NullTaskFunc, at, {0.0f, 1.0f, 40.0f}, {0x100, 0, 0x100}, kTaskEntity | kTaskWork3);
        return t;
    }
    LandObjectRecord template_{};
    std::vector<qzObject*> taken_;
    std::uint32_t savedFrame_ = 0;
};

TEST_F(CePressLand, WithoutALandRecordThePressStillCycles) {
    while (qzObject* o = LandDynamicAlloc()) taken_.push_back(o);
    ASSERT_EQ(taken_.size(), static_cast<std::size_t>(kLandObjectPoolSize));
    Task* press = Press({0.0f, 0.0f, 0.0f});
    ASSERT_EQ(CeHammerStart(press, &template_), 1);
    auto* w = static_cast<CeHammerWork*>(press->work4);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->land, nullptr);
    FrameCounter = 64;
    CeHammerExec(press);
    EXPECT_NEAR(w->offset, 20.0f, 0.05f);
}

TEST_F(CePressLand, LandFollowsTheStrokeAndCarriesItsRiders) {
    Task* player = AddPlayer(0, 0, {0.0f, 90.0f, 112.0f}); // r + 10 is 113.08
    Task* press = Press({0.0f, 50.0f, 0.0f});
    ASSERT_EQ(CeHammerStart(press, &template_), 1);
    auto* w = static_cast<CeHammerWork*>(press->work4);
    ASSERT_NE(w->land, nullptr);
    EXPECT_NEAR(w->radius, std::sqrt(100.0f * 100.0f + 625.0f), 1e-3f);
    EXPECT_EQ(w->land->evalFlags, 0x10u) << "evaluation bits 0-2 cleared";
    EXPECT_EQ(w->land->scl[1], 2.0f);
    FrameCounter = 0; // the full stroke up: 40
    CeHammerExec(press);
    EXPECT_FLOAT_EQ(w->land->pos[1], 90.0f);
    auto* carry = static_cast<TaskWork3*>(press->work3);
    EXPECT_FLOAT_EQ(carry->w[5].f, 40.0f);
    EXPECT_FLOAT_EQ(carry->w[12].f, 40.0f);
    EXPECT_EQ(press->entity->flags & 0x100, 0x100) << "a player within r + 10";
    player->entity->pos.z = w->radius + 10.0f + 0.1f;
    CeHammerExec(press);
    EXPECT_EQ(press->entity->flags & 0x100, 0) << "beyond r + 10";
    FrameCounter = 64;
    CeHammerExec(press);
    EXPECT_NEAR(carry->w[5].f, -20.0f, 0.05f);
    CeHammerDestroy(press);
    EXPECT_EQ(press->work4, nullptr);
}

} // namespace o_ce_hammer_test
