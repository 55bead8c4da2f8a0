// The final base's capsule bomb: a target only in the middle stretch, one
// frame at the end with hold 0, the blast's damage sphere, and a capsule
// placed again after its blast back after 182 frames.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/collision/c_colli.h"
#include "src/stage_kit/final_base/o_ee_capsulebomb.h"
#include "src/stage_kit/final_base/o_ee_dmgcol.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace cc_capsulebomb_test {

// Runs the final base's capsule bomb through its travel, its fuse and its return after the blast,
// one exec call per frame. Capsule adds a player, places the bomb, writes the exploded byte and
// runs the entry, in that order; the tests then change the position or the command of the entity
// and watch its action, counter and height. The homing target is seen as the capsule's child task,
// and the blast as a damage task in the level 3 list.
class CcCapsuleTest : public objecttest::ObjectTest {
  protected:
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    Task* Capsule(qzVector at, qzVector params, bool exploded = false) {
        AddPlayer(0, 7, {0.0f, 0.0f, 0.0f});
        Task* t = PlaceKept(CcCapsuleBomb, at, params);
        if (!t) return nullptr;
        // Set before the entry runs, because the entry reads it to choose between a travelling
        // capsule and one that is waiting to return.
        t->setEntry->user = exploded ? 1 : 0;
        t->exec(t);
        return t;
    }
    static int SpheresAlive() {
        int n = 0;
        // The level's list is a ring, so the step turns its head into null to end the loop; an
        // empty list is null from the start.
        for (Task* t = TaskLevelHeads[3]; t; t = t->next == TaskLevelHeads[3] ? nullptr : t->next)
            if (t->exec == DmgColExec) ++n;
        return n;
    }
    static bool LiveTarget(const Task* capsule) {
        // A child whose exec is TaskDelete is already on its way out but may still be linked, so
        // it counts as no target.
        return capsule->firstChild && capsule->firstChild->exec != TaskDelete;
    }
};

TEST_F(CcCapsuleTest, TargetOnlyInTheMiddleStretchOnBothWaysOfTravel) {
    // Half length 10 about y 50 (the sign of p2 ignored), run 20 to 80.
    const struct {
        float speed, halfParam;
        float from; // where the capsule is put before the frame
        float after;
        bool target;
    } rows[] = {
        {2.0f, 10.0f, 56.0f, 58.0f, true},   {2.0f, 10.0f, 58.0f, 60.0f, false},
        {2.0f, -10.0f, 56.0f, 58.0f, true},  {-2.0f, 10.0f, 44.0f, 42.0f, true},
        {-2.0f, 10.0f, 42.0f, 40.0f, false}, {-2.0f, 10.0f, 60.0f, 58.0f, true},
    };
    for (const auto& row : rows) {
        Task* capsule = Capsule({20.0f, 50.0f, 0.0f}, {row.speed, row.halfParam, 0.0f});
        ASSERT_NE(capsule, nullptr);
        capsule->entity->pos.y = row.from;
        // The capsule moves first and the target is judged at the new height: from 56 with speed 2
        // it reaches 58 and keeps the target, from 58 it reaches 60 and loses it. Travelling down,
        // 42 keeps it and 40 loses it.
        capsule->exec(capsule);
        EXPECT_EQ(capsule->entity->pos.y, row.after) << "speed " << row.speed << " from " << row.from;
        EXPECT_EQ(LiveTarget(capsule), row.target) << "speed " << row.speed << " from " << row.from;
        TaskDeleteAll();
        // Clears the placement count too, so each row's capsule is placed into an empty set.
        PlacementCount = 0;
    }
}

TEST_F(CcCapsuleTest, HoldZeroKeepsOneFrameAtTheEnd) {
    Task* capsule = Capsule({20.0f, 50.0f, 0.0f}, {2.0f, 10.0f, 0.0f});
    ASSERT_NE(capsule, nullptr);
    EntityData* e = capsule->entity;
    while (e->pos.y < 80.0f) capsule->exec(capsule);
    // The loop ended on the frame that reached 80. This further frame is the hold: the height
    // stays and the counter goes to 1.
    capsule->exec(capsule);
    EXPECT_EQ(e->pos.y, 80.0f);
    EXPECT_EQ(e->counter, 1);
    // With a hold of 0, a counter of 1 is already past it, so the capsule jumps to the start and
    // the counter returns to 0.
    capsule->exec(capsule);
    EXPECT_EQ(e->pos.y, 20.0f) << "back at the start of the run";
    EXPECT_EQ(e->counter, 0);
}

TEST_F(CcCapsuleTest, HitBlowsItUpWithItsDamageSphereOnTheTwentySecondFuseFrame) {
    Task* capsule = Capsule({20.0f, 100.0f, 0.0f}, {1.0f, 40.0f, 0.0f});
    ASSERT_NE(capsule, nullptr);
    EntityData* e = capsule->entity;
    ASSERT_EQ(e->colli->shapeCount, 3);
    // Shapes 1 and 2 sit at the two ends of the middle stretch, at 100 + 40 and 100 - 40, in world
    // heights.
    EXPECT_EQ(e->colli->shapes[1].centre.y, 140.0f);
    EXPECT_EQ(e->colli->shapes[2].centre.y, 60.0f);
    // A command of 1 stands for the hit. The frame that takes it only switches to the fuse and
    // isn't among the 22 counted below.
    e->command = 1;
    capsule->exec(capsule);
    ASSERT_EQ(e->action, kCapsuleFuse);
    int fuse = 0;
    // The limit of 100 keeps the test from hanging if the fuse never ends.
    while (e->action == kCapsuleFuse && fuse < 100) {
        capsule->exec(capsule);
        ++fuse;
    }
    EXPECT_EQ(fuse, 22);
    // The sphere is there as soon as the fuse state is left, and there is exactly one.
    EXPECT_EQ(SpheresAlive(), 1);
}

TEST_F(CcCapsuleTest, PlacedAgainAfterItsBlastReturnsAfter182Frames) {
    Task* capsule = Capsule({20.0f, 100.0f, 0.0f}, {1.0f, 40.0f, 0.0f}, true);
    ASSERT_NE(capsule, nullptr);
    EntityData* e = capsule->entity;
    // The entry goes straight to the exploded state, without a fuse or a new blast.
    EXPECT_EQ(e->action, kCapsuleExploded);
    int frames = 0;
    while (e->action == kCapsuleExploded && frames < 400) {
        capsule->exec(capsule);
        ++frames;
    }
    EXPECT_EQ(frames, 182);
    // The run starts at 100 - 40 - 20 = 40, and the frame that brings the capsule back also moves
    // it by its speed of 1, giving 41.
    EXPECT_EQ(e->pos.y, 100.0f - 60.0f + 1.0f);
}

} // namespace cc_capsulebomb_test
