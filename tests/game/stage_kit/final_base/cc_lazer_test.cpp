// The final base's laser barrier: the slab's size with the beam count held
// to its limit, trackers for present players only, and nothing harmful while
// the countdown holds time.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "graphics/draw/qz_render_state.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/lazer_barrier.h"
#include "src/stage_kit/final_base/o_cc_lazer.h"
#include "tests/game/object/object_fixture.h"

namespace cc_lazer_test {

// Starts each test with time running, because the barrier drops its trackers while time is held,
// and puts the old mask back at the end.
class CcLazerTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedStop_ = TimeStopMask;
        TimeStopMask = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        TimeStopMask = savedStop_;
        ObjectTest::TearDown();
    }
    std::uint8_t savedStop_{};
};

TEST_F(CcLazerTest, SlabHeightCountsAtMostTheLimitOfBeams) {
    struct Row {
        float p3;
        // Half the slab's height is checked as 15 per beam. The count drops its fraction and is at
        // least 1, so 1.9 gives one beam and 15, while 2.0 gives two and 30. Zero and negative
        // values also give one beam.
        float b;
    } const rows[] = {{0.0f, 15.0f}, {-3.0f, 15.0f}, {1.9f, 15.0f}, {2.0f, 30.0f},
                      {64.0f, 15.0f * kLazerRowsMax}, {65.0f, 15.0f * kLazerRowsMax}, {1e9f, 15.0f * kLazerRowsMax}};
    for (const Row& row : rows) {
        // The 1 in the rotation's first field picks the slab; the other tests leave it at 0 and
        // get a beam with trackers.
        Task* slab = PlaceKept(LazerInit, {0.0f, 0.0f, 0.0f}, {50.0f, 20.0f, row.p3}, {1, 0, 0}, kTaskEntity);
        ASSERT_NE(slab, nullptr);
        slab->exec(slab);
        ASSERT_NE(slab->entity->colli, nullptr) << row.p3;
        EXPECT_FLOAT_EQ(slab->entity->colli->shapes[0].a, 50.0f) << row.p3;
        EXPECT_FLOAT_EQ(slab->entity->colli->shapes[0].b, row.b) << row.p3;
        // A slab carries no trackers, even after its entry frame.
        EXPECT_EQ(slab->firstChild, nullptr);
        EXPECT_NE(slab->work2, nullptr);
        TaskDelete(slab);
    }
}

TEST_F(CcLazerTest, TrackersGoWhileTimeStandsAndComeBackAfter) {
    ASSERT_NE(AddPlayer(0, 0, {30.0f, 100.0f, 0.0f}), nullptr);
    Task* beam = PlaceKept(LazerInit, {0.0f, 0.0f, 0.0f}, {50.0f, 20.0f, 1.0f}, {}, kTaskEntity);
    ASSERT_NE(beam, nullptr);
    beam->exec(beam);
    ASSERT_NE(beam->firstChild, nullptr);
    // Children form a ring, so a child whose next is itself is the only one.
    EXPECT_EQ(beam->firstChild->next, beam->firstChild) << "one tracker for the one player";
    // A second frame lets the tracker take up the player's position: x follows him, but his height
    // of 100 is cut to the beam's limit.
    beam->exec(beam);
    EXPECT_FLOAT_EQ(beam->firstChild->entity->pos.x, 30.0f);
    EXPECT_FLOAT_EQ(beam->firstChild->entity->pos.y, 2.5f) << "one beam: held to 2.5";
    TimeStopMask = 2;
    beam->exec(beam);
    EXPECT_EQ(beam->firstChild, nullptr);
    TimeStopMask = 0;
    // A single frame with time running is enough to create the trackers again.
    beam->exec(beam);
    EXPECT_NE(beam->firstChild, nullptr);
}

TEST_F(CcLazerTest, BeamPassPutsTheStateBackAsTheAdditiveDrawsDo) {
    Task* beam = PlaceKept(LazerInit, {0.0f, 0.0f, 0.0f}, {50.0f, 20.0f, 1.0f}, {}, kTaskEntity);
    ASSERT_NE(beam, nullptr);
    beam->exec(beam);
    ASSERT_NE(beam->displaySorted, nullptr);
    // The fixture does not cover the render globals, so they are saved here. This comes after the
    // last ASSERT, so no early return can leave them changed.
    const std::uint32_t flags = qzControlFlags;
    std::uint32_t words[3];
    std::copy(std::begin(RenderStateWords), std::end(RenderStateWords), words);
    float colour[4];
    std::copy(std::begin(ConstantColor), std::end(ConstantColor), colour);
    qzMaterialState* const material = qzCurrentMaterial;
    // The current material will point at this local, so the old pointer must be put back before
    // the test returns.
    qzMaterialState own{};
    own.attr = 0x08000123u;
    qzCurrentMaterial = &own;
    qzControlFlags = 0x2400u;
    // Each word gets a different value, so one that was overwritten or swapped shows up.
    RenderStateWords[0] = 0x33u;
    RenderStateWords[1] = 0x44u;
    RenderStateWords[2] = 0x55u;
    ConstantColor[1] = 0.5f;
    beam->displaySorted(beam);
    EXPECT_EQ(qzControlFlags, 0x2400u);
    // Not everything returns to what it was: word 0 ends at 0x2500 instead of the 0x33 set above,
    // and the constant colour ends at zero, whereas the control flags and the other two words keep
    // their values.
    EXPECT_EQ(RenderStateWords[0], 0x2500u);
    EXPECT_EQ(RenderStateWords[1], 0x44u);
    EXPECT_EQ(RenderStateWords[2], 0x55u);
    for (float c : ConstantColor) EXPECT_EQ(c, 0.0f);
    EXPECT_EQ(own.attr, 0x94000123u) << "alpha blending, the other bits kept";
    qzCurrentMaterial = material;
    qzControlFlags = flags;
    std::copy(std::begin(words), std::end(words), RenderStateWords);
    std::copy(std::begin(colour), std::end(colour), ConstantColor);
    TaskDelete(beam);
}

} // namespace cc_lazer_test
