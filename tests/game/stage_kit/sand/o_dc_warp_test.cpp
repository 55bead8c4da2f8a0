// Stage 25's warp holes: the size by rotation x, the floor hole's start moves
// against the wall hole's, and the floor hole's box.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_dc_warp.h"
#include "src/stage_kit/sand/trap_chamber_objects.h"
#include "src/stage_kit/sand/warp_step.h"
#include "tests/game/object/object_fixture.h"

namespace o_dc_warp_test {

using TrapWarpTest = objecttest::ObjectTest;

// The first two tests call plain functions with fixed rows, while the last places real tasks and
// runs their entry once. The sizes are tied together: the 40 and 50 that the size function gives
// come back in the placed holes as box half widths, scaled by 10 / 60.
TEST(TrapWarp, SizeByTheMagnitudeOfRotationX) {
    struct Row {
        int rotation, size;
    };
    // The rows fit the magnitude modulo three: -4 gives 4, remainder 1, size 50, and 16 also
    // leaves 1. The value 3 leaves 0 and returns to 60.
    const Row rows[] = {{0, 60}, {1, 50}, {2, 40}, {3, 60}, {-4, 50}, {-2, 40}, {-3, 60}, {16, 50}};
    for (const Row& r : rows) EXPECT_EQ(TrapWarpSize(r.rotation), r.size) << r.rotation;
}

TEST(TrapWarp, FloorHoleStartsFromItsOwnMoves) {
    struct Row {
        int action;
        float frame;
        bool floor, wall;
    };
    // The limit is inclusive for action 78: frame 0.5 starts the floor hole and 0.49 does not.
    const Row rows[] = {{78, 0.5f, true, false},  {78, 0.49f, false, false}, {61, 0.5f, true, false},
                        {63, 3.0f, true, false},  {64, 3.0f, false, false},  {60, 3.0f, false, false},
                        {65, 10.0f, false, true}, {67, 10.0f, false, true},  {61, 10.0f, true, false}};
    for (const Row& r : rows) {
        EXPECT_EQ(Warp2Starts(r.action, r.frame), r.floor) << r.action << " at " << r.frame;
        EXPECT_EQ(CanyonWarpStarts(r.action, r.frame), r.wall) << r.action << " at " << r.frame;
    }
}

TEST_F(TrapWarpTest, HolesKeepTheirSizeArrivalAndBox) {
    struct Row {
        TaskFunc entry;
        int rotationX;
        float half, centreY;
    };
    // The wall hole's centre is lowered by its own half width, 50 / 60 * 10 = 8.33, while the
    // floor hole's stays at 0.
    const Row rows[] = {{Warp2Entry, 2, 40.0f / 60.0f * 10.0f, 0.0f}, {WarpEntry, -4, 50.0f / 60.0f * 10.0f, -50.0f / 60.0f * 10.0f}};
    for (const Row& r : rows) {
        Task* t = PlaceKept(r.entry, {0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {r.rotationX, 0x100, 0x1234});
        t->exec(t);
        ASSERT_NE(t->entity->colli, nullptr);
        const CollisionShape& box = t->entity->colli->shapes[0];
        EXPECT_FLOAT_EQ(box.a, r.half) << r.rotationX;
        EXPECT_FLOAT_EQ(box.c, r.half) << r.rotationX;
        EXPECT_FLOAT_EQ(box.centre.y, r.centreY) << r.rotationX;
        // Rotation x only carried the size, so it must not remain as a tilt; rotation z moves to
        // the counter.
        EXPECT_EQ(t->entity->rot.x, 0);
        EXPECT_EQ(t->entity->rot.z, 0);
        EXPECT_EQ(t->entity->counter, 0x1234);
        TaskDeleteAll();
    }
}

} // namespace o_dc_warp_test
