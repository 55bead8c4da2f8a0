// The block launchers as placed objects: the base and the offset, the tube
// children and their scaled boxes, and when the block carries its riders.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/o_cc_block.h"
#include "tests/game/object/object_fixture.h"

namespace cc_block_test {

// Places the launchers as real tasks at (100, 10, 0) and checks what their entry and frames leave
// in the entity, the collision, the tube children and the carry words. Put runs the entry once;
// after that a test sets FrameCounter and calls exec, because the block's place follows from the
// global frame number and not from how often it ran. FrameCounter must therefore be set before Put
// as well, since the entry already positions the block. The fixture restores the counter after
// each test.
class CcBlockTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedFrame_ = FrameCounter;
    }
    void TearDown() override {
        TaskDeleteAll();
        FrameCounter = savedFrame_;
        ObjectLandTest::TearDown();
    }
    Task* Put(TaskFunc entry, qzVector parameters, qzAngle3 rotation) {
        // The parameters go in as p1 to p3 and the rotation as raw bit fields, so 0x0201 in x
        // means a run of 8 and a wait of 4. The work3 flag is needed by the two carry readers
        // below.
        Task* t = PlaceKept(entry, {100.0f, 10.0f, 0.0f}, parameters, rotation,
                            kTaskEntity | kTaskWork3 | kTaskWork4);
        // The entry is the task's first exec, so one call is enough to set the block up.
        if (t) t->exec(t);
        return t;
    }
    // Words 4 and 5 of work3 hold how far the block moves its riders in x and y on the current
    // frame.
    static float CarryX(Task* t) { return static_cast<TaskWork3*>(t->work3)->w[4].f; }
    static float CarryY(Task* t) { return static_cast<TaskWork3*>(t->work3)->w[5].f; }
    std::uint32_t savedFrame_{};
};

TEST_F(CcBlockTest, TubesAreChildrenUnlessBit12AndTheirBoxesScaleWithTheSize) {
    // Only bit 12 of rotZ (0x1000) leaves the tubes out; 0x100 and 0x0010 sit beside it to show
    // that other bits don't.
    struct Row {
        TaskFunc entry;
        std::int32_t rotZ;
        int tubes;
    } const rows[] = {{BlockInit, 0, 2}, {BlockInit, 0x100, 2}, {BlockInit, 0x1000, 0}, {Block2Init, 0x1000, 0},
                      {Block2Init, 0x0010, 2}};
    for (const Row& row : rows) {
        FrameCounter = 0;
        Task* block = Put(row.entry, {1.0f, 0.0f, 40.0f}, {0x0201, 0, row.rotZ});
        ASSERT_NE(block, nullptr);
        int tubes = 0;
        // Children form a ring that leads back to the first one, so the loop must count before it
        // compares. Without tubes firstChild is null and the ring is never entered.
        if (Task* first = block->firstChild) {
            Task* c = first;
            do {
                ++tubes;
                ASSERT_NE(c->entity->colli, nullptr);
                EXPECT_EQ(c->entity->colli->shapeCount, 6);
                EXPECT_FLOAT_EQ(c->entity->colli->shapes[0].a, 34.0f) << "s = 2";
                EXPECT_EQ(c->entity->colli->shapes[1].damage, 0x22) << "the core hurts";
                c = c->next;
            } while (c != first);
        }
        EXPECT_EQ(tubes, row.tubes) << std::hex << row.rotZ;
        ASSERT_NE(block->entity->colli, nullptr);
        // The block's own box comes out the same for both kinds, with or without tubes, as the
        // size is 2 in every row.
        EXPECT_FLOAT_EQ(block->entity->colli->shapes[0].a, 29.8f);
        TaskDelete(block);
    }
}

TEST_F(CcBlockTest, Block2RisesFromTheLowerTubeAndCarriesOnlyDuringTheRun) {
    // s = 1, gap 40: H = 35; A = 8, B = 4.
    FrameCounter = 0;
    Task* block = Put(Block2Init, {0.0f, 0.0f, 40.0f}, {0x0201, 0, 0x1000});
    ASSERT_NE(block, nullptr);
    // The entry has already applied the phase 0 offset to the placed height: 10 - 35 = -25.
    EXPECT_FLOAT_EQ(block->entity->pos.y, 10.0f - 35.0f);
    // Consecutive frames: 8.75 a frame during the run, nothing while waiting
    // at the top or on the frame of the jump back down.
    for (std::uint32_t frame = 1; frame <= 13; ++frame) {
        FrameCounter = frame;
        block->exec(block);
        const std::uint32_t t = frame % 12;
        // Phase 1 gives -25 + 8.75 = -16.25 and phase 7 gives 36.25. The wait stands at 10 + 35 =
        // 45, and frame 12 is phase 0 again, back at -25.
        const float y = t < 8 ? 10.0f - 35.0f + 8.75f * static_cast<float>(t) : 45.0f;
        // Phase 8 is left out although the block still rises from 36.25 to 45 there: the carry
        // belongs to phases 1 to 7 only.
        const float carry = t > 0 && t < 8 ? 8.75f : 0.0f;
        EXPECT_FLOAT_EQ(block->entity->pos.y, y) << "frame " << frame;
        EXPECT_FLOAT_EQ(CarryY(block), carry) << "frame " << frame;
    }
}

TEST_F(CcBlockTest, WithoutARunTheBlockWaitsInTheFirstTubeAndNeverCarries) {
    FrameCounter = 3;
    // The run byte is 0 and the wait is 5 * 4 = 20 frames. The low byte of 0x4000 is 0, so no
    // phase is added.
    Task* block = Put(BlockInit, {0.0f, 0.0f, 40.0f}, {0x0005, 0x4000, 0x1000});
    ASSERT_NE(block, nullptr);
    // The range crosses frame 20, where the cycle of 20 frames starts over, so the restart must
    // not move the block either.
    for (std::uint32_t frame = 3; frame < 30; ++frame) {
        FrameCounter = frame;
        block->exec(block);
        // The base of 100 plus the held half span of 50.
        EXPECT_NEAR(block->entity->pos.x, 150.0f, 1e-3f) << "frame " << frame;
        EXPECT_FLOAT_EQ(CarryX(block), 0.0f) << "frame " << frame;
    }
}

TEST_F(CcBlockTest, EachKindDrawsItsMouthGlowInASecondPass) {
    struct Row {
        TaskFunc entry;
        TaskFunc display, glow;
    } const rows[] = {{BlockInit, BlockDisplay, BlockGlowDisplay}, {Block2Init, Block2Display, Block2GlowDisplay}};
    for (const Row& row : rows) {
        FrameCounter = 0;
        Task* block = Put(row.entry, {0.0f, 0.0f, 40.0f}, {0x0201, 0, 0});
        ASSERT_NE(block, nullptr);
        // The entry must fill both display slots: the solid model goes in the plain one and the
        // glow in the sorted one, and each kind has its own pair.
        EXPECT_EQ(block->display, row.display);
        EXPECT_EQ(block->displaySorted, row.glow);
        TaskDelete(block);
    }
}

TEST_F(CcBlockTest, TheShadowFloorIsMeasuredOnceAndOnlyUnderAShadowPlacement) {
    // No land here: a measure finds no floor. A floor already measured (5)
    // is kept by every later display.
    struct Row {
        std::int32_t rotZ;
        // The third row starts unmeasured under a shadow bit and ends unmeasured, because there is
        // no ground to find. The last two rows have no shadow bit and must leave the value alone.
        float before, after;
    } const rows[] = {{0x1, 5.0f, 5.0f}, {0x4, 5.0f, 5.0f}, {0x1, -1000000.0f, -1000000.0f},
                      {0x0, 5.0f, 5.0f}, {0x2, 5.0f, 5.0f}};
    for (const Row& row : rows) {
        FrameCounter = 0;
        Task* block = Put(BlockInit, {0.0f, 0.0f, 40.0f}, {0x0201, 0, row.rotZ});
        ASSERT_NE(block, nullptr);
        // -1000000 is the mark for a floor not measured yet, which the display tests before it
        // measures.
        EXPECT_FLOAT_EQ(block->spare1.f, -1000000.0f) << "not measured at set-up";
        block->spare1.f = row.before;
        // Two displays in a row: a second measure on either of them would find no floor and
        // overwrite the 5.
        block->display(block);
        block->display(block);
        EXPECT_FLOAT_EQ(block->spare1.f, row.after) << std::hex << row.rotZ;
        TaskDelete(block);
    }
}

} // namespace cc_block_test
