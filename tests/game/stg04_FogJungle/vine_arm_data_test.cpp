// The vine arms' collision: the two tables the arm reads from the data
// library (a count, then the shapes), refused when the count is out of
// range, and the two children they give, standing at the arm's base unturned.
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/stg04_FogJungle/vine_arm.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/testing/data_dll.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vine_arm_data_test {

// Checks the arm's table reading at two levels. The plain test hands VineArmShapesOf a table built
// in memory, so it needs no library. The fixture test loads a real data library first, then runs
// VineArmEntry for both arm kinds and inspects the child tasks it leaves under the arm.
TEST(VineArmShapeTables, TheCountMustBeOneToEight) {
    // Laid out as the cast below needs: the count, then the shapes. Nine shapes keep the refused
    // count of 9 within the array.
    struct {
        std::int32_t count;
        CollisionShape shapes[9];
    } table{};
    const struct {
        std::int32_t count;
        int used;
    } rows[] = {{-1, 0}, {0, 0}, {1, 1}, {8, 8}, {9, 0}};
    for (const auto& row : rows) {
        table.count = row.count;
        const CollisionShape* shapes = nullptr;
        EXPECT_EQ(VineArmShapesOf(reinterpret_cast<const VineArmShapeTable*>(&table), &shapes), row.used) << row.count;
        if (row.used) {
            // The result points into the table itself, not at a copy.
            EXPECT_EQ(shapes, table.shapes) << row.count;
        }
    }
    // With no table the null output pointer must not be written either.
    EXPECT_EQ(VineArmShapesOf(nullptr, nullptr), 0);
}

class VineArmDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        TaskDeleteAll();
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
    }
    void TearDown() override {
        // Tasks go while the library whose tables they were built from is still loaded.
        TaskDeleteAll();
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(VineArmDemoData, EachArmStandsTwoCollisionChildrenAtItsBase) {
    for (const VineArmKind* kind : {&kYokoTutaKind, &kTateTutaKind}) {
        SCOPED_TRACE(kind->name);
        for (const char* table : kind->shapeTables) {
            const CollisionShape* shapes = nullptr;
            EXPECT_EQ(VineArmShapes(table, &shapes), 1) << table;
        }
        Task* arm = TaskCreateWithWork(kTaskEntity, 2, TaskDelete, kind->name);
        ASSERT_NE(arm, nullptr);
        arm->entity->pos = {30.0f, 5.0f, -70.0f};
        // Every angle is nonzero, so a child that inherited the arm's turn would fail the zero
        // checks.
        arm->entity->rot = {0x1000, 0x2000, 0x300};
        VineArmEntry(arm, *kind);
        int children = 0;
        const Task* head = arm->firstChild;
        // The siblings form a ring: the walk stops when next is the head again, and an arm without
        // children counts 0.
        for (const Task* c = head; c; c = c->next == head ? nullptr : c->next) {
            ++children;
            EXPECT_FLOAT_EQ(c->entity->pos.x, 30.0f);
            EXPECT_FLOAT_EQ(c->entity->pos.z, -70.0f);
            EXPECT_EQ(c->entity->rot.x, 0);
            EXPECT_EQ(c->entity->rot.y, 0);
            EXPECT_EQ(c->entity->rot.z, 0);
            ASSERT_NE(c->entity->colli, nullptr);
            EXPECT_EQ(c->entity->colli->shapeCount, 1);
        }
        EXPECT_EQ(children, 2);
        TaskDelete(arm);
        TaskDeleteAll();
    }
}

} // namespace vine_arm_data_test
