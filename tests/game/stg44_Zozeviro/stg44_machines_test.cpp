// The machines' managers of stages 44 and 50: stage 44 keeps two trucks and
// the MadBox, stage 50 one truck; each truck pulls a trailer carrying the hunt
// piece of its set id; a manager with machines makes no more.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/stg44_Zozeviro/stg44.h"
#include "src/stg50_RozErara2D/stg50.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg44_machines_test {

// Checks the tree that each stage's manager builds: the manager's children are the machines, a
// machine's first child is its follower, and the follower carries the hunt piece. The manager's
// exec is called directly instead of through a frame, so whatever is found afterwards was done
// within that one call. A second call with machines present must add none. The last test compares
// the object lists of stages 44 and 50 row by row.
class Stage44ManagerTest : public objecttest::ObjectTest {
protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    // Sibling tasks form a ring, so the count stops on coming back to the first child; a parent
    // without children gives 0.
    static int Children(const Task* parent) {
        int n = 0;
        if (const Task* c = parent->firstChild) {
            do {
                ++n;
                c = c->next;
            } while (c != parent->firstChild);
        }
        return n;
    }
    // Since the ring wraps, a k past the last child comes round to an earlier one instead of
    // giving null. The tests therefore assert the number of children before they index them.
    static Task* Child(Task* parent, int k) {
        Task* c = parent->firstChild;
        for (int i = 0; i < k && c; ++i) c = c->next;
        return c;
    }
};

TEST_F(Stage44ManagerTest, StageFortyFourKeepsTwoTrucksAndTheMadBox) {
    Task* man = TaskCreateWithWork(kTaskEntity, 2, Stage44ObjSetManExec, "ObjSetManExec");
    Stage44ObjSetManExec(man);
    ASSERT_EQ(Children(man), 3);
    struct Want {
        TaskFunc exec;
        int id;
    };
    // Listed in the order of the manager's child ring, which the test fixes together with the set
    // ids.
    const Want want[] = {{MsTruckExec, 3}, {MsTruckExec, 2}, {MadBoxExec, 1}};
    for (int k = 0; k < 3; ++k) {
        Task* machine = Child(man, k);
        EXPECT_EQ(machine->exec, want[k].exec) << "machine " << k << " ran its first exec at once";
        EXPECT_EQ(machine->entity->index, want[k].id) << "machine " << k;
        Task* follower = machine->firstChild;
        ASSERT_NE(follower, nullptr) << "machine " << k;
        EXPECT_EQ(follower->entity->command, 1) << "trailer or second box";
        // The set id is handed down from machine to follower, so the two have to agree.
        EXPECT_EQ(follower->entity->index, want[k].id);
        ASSERT_NE(follower->firstChild, nullptr) << "the hunt piece rides the follower";
        EXPECT_EQ(follower->firstChild->entity->index, 255);
    }
    Stage44ObjSetManExec(man);
    EXPECT_EQ(Children(man), 3) << "with machines the manager makes none";
}

TEST_F(Stage44ManagerTest, StageFiftyKeepsOneTruck) {
    Task* man = TaskCreateWithWork(kTaskEntity, 2, ObjSetMan50Exec, "ObjSetManExec");
    ObjSetMan50Exec(man);
    ASSERT_EQ(Children(man), 1);
    Task* truck = man->firstChild;
    EXPECT_EQ(truck->exec, MsTruckExec);
    EXPECT_EQ(truck->entity->index, 3);
    ASSERT_NE(truck->firstChild, nullptr);
    EXPECT_EQ(truck->firstChild->entity->command, 1);
    ObjSetMan50Exec(man);
    EXPECT_EQ(Children(man), 1);
}

TEST(Stage50ObjectList, StageFortyFoursWithAWiderCat) {
    ASSERT_EQ(Stage50ObjectList.count, 93u);
    for (int i = 0; i < 93; ++i) {
        const ObjectListEntry& a = Stage50ObjectList.rows[i];
        const ObjectListEntry& b = Stage44ObjectList.rows[i];
        EXPECT_STREQ(a.name, b.name) << "row " << i;
        EXPECT_EQ(a.exec, b.exec) << "row " << i;
        EXPECT_EQ(a.workFlags, b.workFlags) << "row " << i;
        // Row 59 is the one that differs, so its flags and range are checked separately below; its
        // name, exec and work flags still have to match.
        if (i == 59) continue;
        EXPECT_EQ(a.flags, b.flags) << "row " << i;
        EXPECT_EQ(a.rangeSq, b.rangeSq) << "row " << i;
    }
    EXPECT_EQ(Stage50ObjectList.rows[59].flags, 0x0004);
    // Ranges are stored squared: 1000000 is a reach of 1000, against 416260, about 645, for the
    // same row in stage 44.
    EXPECT_EQ(Stage50ObjectList.rows[59].rangeSq, 1000000.0f);
}

} // namespace stg44_machines_test
