// The block launchers' cycle: phase, offsets across the gap, carrying and the
// flash of the tube mouths.
#include <gtest/gtest.h>

#include "src/stage_kit/final_base/cc_block_cycle.h"

namespace cc_block_cycle_test {

// Checks the timing sums of the block launchers as pure functions, without tasks or placed
// objects. CcBlockCycleOf turns the raw placement angles and floats into a cycle, and the phase,
// offset, carry and flash functions then work out their answer from that cycle and a frame number.
// Nothing is kept between calls, so a row can ask for any frame in any order.
struct PlacementRow {
    std::int32_t rotX, rotY;
    float p1, p2, p3;
};

// The two low bytes of rotX count in steps of four frames: 0x0203 gives a run of 2 * 4 = 8 and a
// wait of 3 * 4 = 12. Only the low byte of rotY is the phase, and the size is p1 + 1, so 1.5 gives
// 2.5.
TEST(CcBlockCycle, PlacementFieldsBecomeTheCycle) {
    const CcBlockCycle c = CcBlockCycleOf(0x0203, 0x7F40, 1.5f, -3.5f, 40.0f);
    EXPECT_EQ(c.run, 8);
    EXPECT_EQ(c.wait, 12);
    EXPECT_EQ(c.phaseByte, 0x40);
    EXPECT_FLOAT_EQ(c.size, 2.5f);
    EXPECT_TRUE(c.reversed);
    EXPECT_FLOAT_EQ(c.gap, 40.0f);
    // The direction is the lowest bit of p2 once its fraction is cut off: 2.9 becomes 2, even and
    // forward, while -1.5 becomes -1, odd and reversed.
    struct Row {
        float p2;
        bool reversed;
    } const rows[] = {{0.0f, false}, {0.9f, false}, {1.0f, true}, {2.9f, false}, {3.0f, true}, {-1.5f, true}, {-2.0f, false}};
    for (const Row& row : rows)
        EXPECT_EQ(CcBlockCycleOf(0x0201, 0, 0.0f, row.p2, 1.0f).reversed, row.reversed) << "p2 " << row.p2;
}

// The phase byte is a share of the period in 256ths: with run 8 and wait 4 the period is 12, so
// 0x40 starts 12 * 64 / 256 = 3 frames early and frame 9 already wraps to 0. With run and wait
// both 0 the phase stays 0, whatever the byte and the frame, so there is no division by a zero
// period.
TEST(CcBlockCycle, PhaseFollowsTheFrameAndStartsEarlyByThePhaseByte) {
    struct Row {
        std::int32_t rotX, rotY;
        std::uint32_t frame;
        int phase;
    } const rows[] = {
        {0x0201, 0x00, 0, 0},   {0x0201, 0x00, 11, 11}, {0x0201, 0x00, 12, 0}, {0x0201, 0x00, 13, 1},
        {0x0201, 0x40, 0, 3},   {0x0201, 0x40, 8, 11},  {0x0201, 0x40, 9, 0},  {0x0201, 0x80, 0, 6},
        {0x0005, 0x00, 21, 1},  {0x0000, 0x00, 7, 0},   {0x0000, 0xFF, 12345, 0},
    };
    for (const auto& row : rows) {
        const CcBlockCycle c = CcBlockCycleOf(row.rotX, row.rotY, 0.0f, 0.0f, 40.0f);
        EXPECT_EQ(BlockCyclePhase(c, row.frame), row.phase) << std::hex << row.rotX << " " << row.rotY << std::dec
                                                            << " frame " << row.frame;
    }
}

TEST(CcBlockCycle, BlockRunsFromTheFirstTubeToTheSecondThenWaitsInTheFirst) {
    // s = 1, gap 40: BLOCK spans 100 (H 50), BLOCK2 spans 70 (H 35); A = 8, B = 4.
    struct Row {
        // At phase t of the run BLOCK stands at 50 - 100 * t / 8 and BLOCK2 at -35 + 70 * t / 8,
        // so phase 1 gives 37.5 and -26.25. From phase 8 on BLOCK is already back at its start,
        // while BLOCK2 waits at its far end and jumps back at phase 0.
        std::uint32_t frame;
        float block, block2;
        // Carrying is off at phase 0 and through the whole wait, so neither block's jump back to
        // its start drags a rider along.
        bool carries;
    } const rows[] = {
        {0, 50.0f, -35.0f, false}, {1, 37.5f, -26.25f, true}, {4, 0.0f, 0.0f, true},
        {7, -37.5f, 26.25f, true}, {8, 50.0f, 35.0f, false},  {11, 50.0f, 35.0f, false},
        {12, 50.0f, -35.0f, false}, {13, 37.5f, -26.25f, true},
    };
    const CcBlockCycle forward = CcBlockCycleOf(0x0201, 0, 0.0f, 0.0f, 40.0f);
    // An odd p2 only mirrors the path: each offset is the forward one with its sign turned, on the
    // same frames.
    const CcBlockCycle back = CcBlockCycleOf(0x0201, 0, 0.0f, 1.0f, 40.0f);
    for (const Row& row : rows) {
        EXPECT_FLOAT_EQ(BlockOffset(forward, row.frame), row.block) << "frame " << row.frame;
        EXPECT_FLOAT_EQ(Block2Offset(forward, row.frame), row.block2) << "frame " << row.frame;
        EXPECT_FLOAT_EQ(BlockOffset(back, row.frame), -row.block) << "frame " << row.frame;
        EXPECT_FLOAT_EQ(Block2Offset(back, row.frame), -row.block2) << "frame " << row.frame;
        EXPECT_EQ(BlockCarries(forward, row.frame), row.carries) << "frame " << row.frame;
    }
    // The size scales both blocks' widths into the span: s = 2 gives 160 and 100.
    const CcBlockCycle big = CcBlockCycleOf(0x0201, 0, 1.0f, 0.0f, 40.0f);
    // Half the span each time: 40 + 2 * 60 = 160 gives 80, and 40 + 2 * 30 = 100 gives 50 for
    // BLOCK2.
    EXPECT_FLOAT_EQ(BlockOffset(big, 0), 80.0f);
    EXPECT_FLOAT_EQ(Block2Offset(big, 0), -50.0f);
}

TEST(CcBlockCycle, WithoutARunTheBlockHoldsAtTheFirstTubeAndNeverCarries) {
    // A zero high byte in rotX means no run. The held offset is still half the span, on the side
    // that p2 chooses.
    struct Row {
        std::int32_t rotX;
        float p2;
        float held;
    } const rows[] = {{0x0005, 0.0f, 50.0f}, {0x0005, 1.0f, -50.0f}, {0x0000, 0.0f, 50.0f}, {0x0000, 3.0f, -50.0f}};
    for (const Row& row : rows) {
        const CcBlockCycle c = CcBlockCycleOf(row.rotX, 0x20, 0.0f, row.p2, 40.0f);
        // The last frame number is too large for a signed 32-bit integer, so the frame has to stay
        // unsigned all the way through.
        for (std::uint32_t frame : {0u, 1u, 7u, 19u, 20u, 4000000000u}) {
            EXPECT_FLOAT_EQ(BlockOffset(c, frame), row.held) << std::hex << row.rotX << std::dec << " frame " << frame;
            EXPECT_FALSE(BlockCarries(c, frame)) << std::hex << row.rotX << std::dec << " frame " << frame;
        }
    }
}

TEST(CcBlockCycle, FlashUnitIsAtLeastOneFrameAndSurvivesANoGapPlacement) {
    // The rows fit 30 * size * run / gap, with signs ignored and the fraction dropped: 30 * 1 * 8
    // / 40 = 6, and p1 = -3 gives a size of -2 and so 12. A gap of 300 gives 0.8, which is raised
    // to 1; a run of 0 and a gap of 0 also end at 1.
    struct Row {
        std::int32_t rotX;
        float p1, p3;
        int unit;
    } const rows[] = {
        {0x0201, 0.0f, 40.0f, 6},   {0x0201, 0.0f, -40.0f, 6}, {0x0201, -3.0f, 40.0f, 12}, {0x0201, 0.0f, 300.0f, 1},
        {0x0001, 0.0f, 40.0f, 1},   {0x0201, 0.0f, 0.0f, 1},   {0x0201, 0.0f, 4.0f, 60},
    };
    for (const Row& row : rows)
        EXPECT_EQ(BlockFlashUnit(CcBlockCycleOf(row.rotX, 0, row.p1, 0.0f, row.p3)), row.unit)
            << std::hex << row.rotX << std::dec << " p1 " << row.p1 << " p3 " << row.p3;
}

TEST(CcBlockCycle, FlashRisesHoldsAndFallsFromItsStartFrame) {
    // Unit 60: rise e = 6 frames, hold f = 18 frames, fall 6 frames.
    const CcBlockCycle c = CcBlockCycleOf(0x0201, 0, 0.0f, 0.0f, 4.0f);
    // The rise follows 0.9 * t / 6, so frame 3 gives 0.45, and the level then jumps to 1 for the
    // hold. The fall starts at 0.9 and reaches 0.15 on frame 29. -1 means no flash, which differs
    // from a level of 0 on the first frame. The pattern repeats every unit: frame 63 equals frame
    // 3.
    struct Row {
        int start;
        std::uint32_t frame;
        float level;
    } const rows[] = {
        {0, 0, 0.0f},    {0, 3, 0.45f},  {0, 5, 0.75f},  {0, 6, 1.0f},   {0, 23, 1.0f},  {0, 24, 0.9f},
        {0, 29, 0.15f},  {0, 30, -1.0f}, {0, 59, -1.0f}, {0, 63, 0.45f}, {24, 23, -1.0f}, {24, 24, 0.0f},
        {24, 30, 1.0f},  {24, 53, 0.15f}, {24, 54, -1.0f},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(BlockFlashLevel(c, row.start, row.frame), row.level, 1e-5f)
            << "start " << row.start << " frame " << row.frame;
    // A unit of one frame never leaves room for the flash.
    EXPECT_FLOAT_EQ(BlockFlashLevel(CcBlockCycleOf(0x0201, 0, 0.0f, 0.0f, 0.0f), 0, 5), 0.0f);
}

} // namespace cc_block_cycle_test
