// Stage 34's electric columns: their blocking cylinders, the block-only exec
// and the electricity sequence started at a random point.
#include <gtest/gtest.h>

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/object/stage_object_services.h"
#include "src/stg34_FinalBaseVexon/o_cc_elepil.h"
#include "tests/game/object/object_fixture.h"

namespace cc_elepil_test {

class CcElepilTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        // Tasks go before the base fixture is torn down, and the reseed keeps one test's random
        // sequence from reaching the next.
        TaskDeleteAll();
        platform::crt::Srand(1); // the runtime's first seed
        ObjectTest::TearDown();
    }
};

TEST_F(CcElepilTest, ColumnsBlockWithTheirCylinderAndNeverHurt) {
    struct Row {
        TaskFunc entry;
        float radius, height;
    } const rows[] = {{ElepilInit, 10.0f, 350.0f}, {Elepil2Init, 25.0f, 700.0f}};
    for (const Row& row : rows) {
        Task* column = PlaceKept(row.entry, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity);
        ASSERT_NE(column, nullptr);
        // The entry function is the task's first exec. Calling it once by hand builds the
        // collision and replaces exec with the block-only one, so the checks below must follow
        // this call.
        column->exec(column);
        EXPECT_EQ(column->exec, ClipCollideExec);
        ASSERT_NE(column->entity->colli, nullptr);
        const CollisionShape& s = column->entity->colli->shapes[0];
        EXPECT_EQ(s.kind, kShapeCylinder);
        EXPECT_FLOAT_EQ(s.a, row.radius);
        EXPECT_FLOAT_EQ(s.b, row.height);
        EXPECT_EQ(s.damage, 0x0C) << "defence only";
        EXPECT_EQ(column->entity->colli->type, 4);
        TaskDelete(column);
    }
}

TEST_F(CcElepilTest, ThickColumnStartsItsSequenceAtARandomPoint) {
    // A fixed seed makes the eight starting points repeatable, so the check that they differ
    // cannot fail by chance.
    platform::crt::Srand(7);
    int phases[8];
    for (int& phase : phases) {
        Task* column = PlaceKept(Elepil2Init, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity);
        ASSERT_NE(column, nullptr);
        column->exec(column);
        // The init leaves the starting point in spare1, and it must be a valid index into the
        // sequence, from 0 up to kElepil2Frames - 1.
        phase = column->spare1.i;
        EXPECT_GE(phase, 0);
        EXPECT_LT(phase, kElepil2Frames);
        TaskDelete(column);
    }
    bool differ = false;
    for (int phase : phases) differ = differ || phase != phases[0];
    EXPECT_TRUE(differ) << "columns placed together animate out of step";
    // The entry is phase plus frame, wrapped at 30: 12 + 20 = 32 gives 2. In the last row 5 +
    // 4294967295 wraps to 4 in 32 bits, while a 64-bit sum would give 20.
    struct Row {
        int phase;
        unsigned frame;
        int entry;
    } const rows[] = {{0, 0, 0}, {0, 29, 29}, {0, 30, 0}, {29, 1, 0}, {12, 20, 2}, {5, 4294967295u, 4}}; // the 32-bit sum wraps
    for (const Row& row : rows)
        EXPECT_EQ(Elepil2Frame(row.phase, row.frame), row.entry) << row.phase << " " << row.frame;
}

} // namespace cc_elepil_test
