// The city chase's street objects: the fences' two shapes, the catalogue
// rows a road object takes (modulo the group's count) with its kept matrix
// and the user byte it keeps across visits, and the sign board's face.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/stage_kit/city/o_ce_dobj.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_ce_dobj_test {

// Checks the street objects at three levels: fixed collision and catalogue data, a pure bit
// calculation, and a whole task life. The last places a task with an entry function, runs one
// frame so it sets itself up, then deletes it and looks at the placement entry, which outlives the
// task.
TEST(CeStreet, FenceShapes) {
    struct Row {
        const CollisionShape* shapes;
        float length;
    };
    const Row rows[] = {{CeFenceShortShapes, 20.0f}, {CeFenceLongShapes, 50.0f}};
    for (const Row& r : rows) {
        const CollisionShape& box = r.shapes[0];
        const CollisionShape& rail = r.shapes[1];
        EXPECT_EQ(box.kind, kShapeBox);
        EXPECT_EQ(box.a, r.length);
        EXPECT_EQ(box.b, 15.0f);
        EXPECT_EQ(box.c, 5.0f);
        EXPECT_EQ(box.centre.y, 15.0f);
        EXPECT_EQ(rail.kind, kShapeOrientedCylinder);
        EXPECT_EQ(rail.a, 6.0f);
        EXPECT_EQ(rail.b, r.length);
        EXPECT_EQ(rail.centre.y, 32.0f);
        // A quarter turn, with 0x10000 as the full circle; the rail's length sits in b where the
        // box has it in a.
        EXPECT_EQ(rail.angY, 0x4000);
        for (const CollisionShape* s : {&box, &rail}) {
            EXPECT_EQ(s->contact, 119);
            EXPECT_EQ(s->damage, 0);
            EXPECT_EQ(s->flags, 0x2000u);
        }
    }
    // These counts are the divisors behind the rows expected further down, so changing one shifts
    // those cases.
    EXPECT_EQ(CeRoadObjTable[0].count, 17);
    EXPECT_EQ(CeRoadObjTable[1].count, 8);
    EXPECT_EQ(CeRoadObjTable[2].count, 9);
}

TEST(CeStreet, SignboardFaceKeepsTheHighBits) {
    struct Row {
        std::uint16_t word;
        std::int32_t rotX;
        std::uint16_t face;
    };
    // The top two bits of the word stay and the rest is replaced by 5 plus the low byte of rotX
    // modulo 5: 0x107 gives 7, 7 % 5 = 2, face 7.
    const Row rows[] = {{0x0000, 0, 5}, {0xC003, 4, 0xC009}, {0x4000, 5, 0x4005}, {0x3FFF, 0x107, 7}};
    for (const Row& r : rows) EXPECT_EQ(CeSignboardFace(r.word, r.rotX), r.face) << r.word << " " << r.rotX;
}

class CeRoadObjects : public objecttest::ObjectTest {};

TEST_F(CeRoadObjects, RowModuloTheGroupAndTheUserByteKept) {
    struct Case {
        TaskFunc entry;
        int rotX;
        int row;
        bool shapes;
        bool matrix;
    };
    // Only the low byte of rotX picks the row: 0x102 gives 2, while the whole 258 % 17 would give
    // 3. Signs wrap at 8, so 9 gives 1.
    const Case cases[] = {
        {CeRoadObjEntry, 0, 0, true, false},   {CeRoadObjEntry, 16, 16, false, false},
        {CeRoadObjEntry, 17, 0, true, false},  {CeRoadObjEntry, 0x102, 2, true, false},
        {CeSignsEntry, 9, 1, false, false},    {CeSignsEntry, 7, 7, false, false},
    };
    for (const Case& c : cases) {
        Task* t = PlaceKept(c.entry, {10.0f, 0.0f, 20.0f}, {}, {c.rotX, 0x4000, 0});
        t->setEntry->user = 3;
        // Held separately because t must not be read once TaskDelete has run.
        PlacementEntry* entry = t->setEntry;
        Frame();
        // Stops here if setup did not finish, before work2 is cast below.
        ASSERT_EQ(t->exec, CeRoadObjExec) << c.rotX;
        EXPECT_EQ(t->entity->rot.x, c.row) << c.rotX;
        EXPECT_EQ(t->entity->colli != nullptr, c.shapes) << c.rotX;
        auto* w = static_cast<CeRoadObjWork*>(t->work2);
        EXPECT_EQ(w->ownMatrix, c.matrix) << c.rotX;
        EXPECT_EQ(t->entity->command, 3) << "the user byte, read";
        // Differs from the 3 read in, so the last check can only pass through a write at deletion.
        t->entity->command = 9;
        TaskDelete(t);
        EXPECT_EQ(entry->user, 9) << "and written back";
    }
}

} // namespace o_ce_dobj_test
