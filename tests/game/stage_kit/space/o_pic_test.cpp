// The carriable "PIC": its look, its place in the carried-object list and
// its hit sphere while held.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "src/core/task.h"
#include "src/object/comobj_physics.h"
#include "src/stage_kit/space/md_objects.h"
#include "tests/game/object/object_fixture.h"

namespace o_pic_test {

// The fraction is cut off toward zero, so 2.9 still gives 2 and -0.5 gives 0. Negative values
// follow their own pattern: -1 gives 0 and -2 gives 2, which neither a wrapping modulo (2 and 1)
// nor the absolute value (1 and 2) would match.
TEST(Stage32Pic, LookIsTheWholePartModThree) {
    const struct {
        float p1;
        int look;
    } cases[] = {{0.0f, 0}, {0.9f, 0}, {1.0f, 1}, {2.0f, 2}, {2.9f, 2}, {3.0f, 0}, {-1.0f, 0}, {-2.0f, 2}, {-0.5f, 0}};
    for (const auto& c : cases) EXPECT_EQ(PicLook(c.p1), c.look) << c.p1;
}

class PicTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The list is global, so its pointers are kept and the slots emptied; slot 0 is then the
        // first free one.
        std::copy(std::begin(CarriedObjectList), std::end(CarriedObjectList), std::begin(saved_));
        std::fill(std::begin(CarriedObjectList), std::end(CarriedObjectList), nullptr);
    }
    void TearDown() override {
        // The tasks must go before the list is restored, because a listed object clears its own
        // slot when it is deleted.
        TaskDeleteAll();
        std::copy(std::begin(saved_), std::end(saved_), std::begin(CarriedObjectList));
        ObjectTest::TearDown();
    }
    const qzVector* saved_[kCarriedObjectSlots]{};
    // Just the addresses of these positions matter: they mark slots as taken.
    qzVector others_[kCarriedObjectSlots]{};
};

TEST_F(PicTest, ListedInTheFirstFreeSlotAndLeavesItWhenGone) {
    CarriedObjectList[0] = &others_[0];
    Task* t = PlaceKept(ObjectCarryPic, {0.0f, 0.0f, 0.0f}, {}, {}, 0x3);
    t->exec(t);
    ASSERT_EQ(t->exec, PicExec);
    EXPECT_EQ(CarriedObjectList[1], &t->entity->pos);
    TaskDelete(t);
    EXPECT_EQ(CarriedObjectList[1], nullptr);
    EXPECT_EQ(CarriedObjectList[0], &others_[0]);
}

// With no slot free, the object must still get its collision and must not overwrite a slot.
TEST_F(PicTest, SeventeenthCarriableIsMadeButNotListed) {
    for (int i = 0; i < kCarriedObjectSlots; ++i) CarriedObjectList[i] = &others_[i];
    Task* t = PlaceKept(ObjectCarryPic, {0.0f, 0.0f, 0.0f}, {}, {}, 0x3);
    t->exec(t);
    EXPECT_EQ(t->exec, PicExec);
    EXPECT_NE(t->entity->colli, nullptr);
    for (int i = 0; i < kCarriedObjectSlots; ++i) EXPECT_EQ(CarriedObjectList[i], &others_[i]) << i;
}

TEST_F(PicTest, HitSphereOffWhileHeldAndBackOnRelease) {
    Task* t = PlaceKept(ObjectCarryPic, {0.0f, 0.0f, 0.0f}, {}, {}, 0x3);
    t->exec(t);
    ASSERT_NE(t->firstChild, nullptr);
    Task* sphere = t->firstChild;
    EXPECT_EQ(sphere->entity->mode, 6) << "a thrown object to what it hits";
    // The flag alone changes nothing on the sphere; the parent's next exec passes it on, hence a
    // call after each change.
    t->entity->flags |= 0x8000;
    t->exec(t);
    EXPECT_EQ(sphere->entity->action, 1);
    t->entity->flags &= static_cast<std::uint16_t>(~0x8000u);
    t->exec(t);
    EXPECT_EQ(sphere->entity->action, 0);
    EXPECT_FLOAT_EQ(sphere->entity->pos.y, t->entity->pos.y);
}

} // namespace o_pic_test
