// Stage 28's chimneys: a lighting's body frames two frames each, its end
// after 20 frames, the size factor on the collision, and stage 54's field of
// background chimneys lighting 11 frames apart.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_pc_chimney.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_pc_chimney_test {

// Checks the lighting cycle, the collision size and the background timing of the chimneys. The
// lighting test starts a cycle by setting mode to 1 and spare2 to 0, then steps the global
// FrameCounter and ChimneyExec together, since the step in spare2 advances on even frames. The
// field test needs no task, as ChimneyBgStep works from an index and a frame. The fixture puts
// FrameCounter back after the base teardown.
class PcChimney : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedFrame_ = FrameCounter;
    }
    void TearDown() override {
        ObjectTest::TearDown();
        FrameCounter = savedFrame_;
    }
    std::uint32_t savedFrame_ = 0;
};

TEST_F(PcChimney, LightingShowsEachBodyFrameForTwoFramesThenIdles) {
    Task* chimney = PlaceKept(ChimneyInit, {0.0f, 0.0f, 0.0f});
    Frame();
    ASSERT_EQ(chimney->exec, ChimneyExec);
    chimney->entity->mode = 1;
    chimney->spare2.i = 0;
    FrameCounter = 0; // the next frame is odd and keeps step 0
    const int expected[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0};
    // The picture is read before each run, so step 0 shows at f = 0 and 1 and step 9 at f = 18 and
    // 19; the run with the counter at 20 ends the lighting.
    for (int f = 0; f < 20; ++f) {
        ASSERT_EQ(chimney->entity->mode, 1) << f;
        EXPECT_EQ(kChimneyBodyFrames[chimney->spare2.i], expected[f]) << f;
        ++FrameCounter;
        ChimneyExec(chimney);
    }
    EXPECT_EQ(chimney->entity->mode, 0) << "a lighting lasts 20 frames";
    EXPECT_EQ(chimney->spare2.i, 0);
}

TEST_F(PcChimney, SizeFactorScalesTheShape) {
    struct Row {
        float p1;
        float y, a, b;
    };
    // The factor is 1 + p1, so p1 = 1 doubles the centre height and both sizes.
    const Row rows[] = {{0.0f, -190.0f, 25.0f, 300.0f}, {1.0f, -380.0f, 50.0f, 600.0f}};
    for (const Row& r : rows) {
        Task* chimney = PlaceKept(ChimneyInit, {0.0f, 0.0f, 0.0f}, {r.p1, 0.0f, 0.0f});
        Frame();
        ASSERT_NE(chimney->entity->colli, nullptr) << r.p1;
        const CollisionShape& s = chimney->entity->colli->shapes[0];
        EXPECT_FLOAT_EQ(s.centre.y, r.y) << r.p1;
        EXPECT_FLOAT_EQ(s.a, r.a) << r.p1;
        EXPECT_FLOAT_EQ(s.b, r.b) << r.p1;
    }
}

TEST(PcChimneyField, ChimneyIFlashesWhileFramePlusElevenIModThreeHundredIsBelowTen) {
    struct Row {
        int i;
        std::uint32_t f;
        int step;
    };
    // A step of -1 means not lit. Chimney 1 on frame 298 gives (298 + 11) mod 300 = 9, the last
    // lit step; on frame 299 it gives 10 and is dark.
    const Row rows[] = {
        {0, 0, 0},    {0, 9, 9},     {0, 10, -1},  {0, 299, -1}, {0, 300, 0},
        {1, 289, 0},  {1, 298, 9},   {1, 299, -1}, {2, 278, 0},  {3, 0, -1},
        {30, 270, 0}, {27, 3, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(ChimneyBgStep(r.i, r.f), r.step) << r.i << " " << r.f;
}

} // namespace o_pc_chimney_test
