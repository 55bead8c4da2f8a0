// Hit and dizzy stars: six hit stars from the collision centre, each with a
// speed-2 velocity of its own that leaves the entity's collision pointer
// alone, moving 10 frames and ending in the 11th; dizzy stars circling the
// head while the dizzy timer runs.
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/player.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace playertest {
namespace {

using StarTest = CommonEffectTest;

TEST_F(StarTest, SixHitStarsStartAtTheCollisionCentreWithSpeedTwo) {
    CollisionShape shape{};
    shape.centre = {5.0f, 6.0f, 7.0f};
    CollisionInfo info{};
    info.shapeCount = 1;
    info.shapes = &shape;
    player_->entity->colli = &info;
    CreateCrashStar(0);
    player_->entity->colli = nullptr;
    const std::vector<Task*> stars = All(CrashStar);
    ASSERT_EQ(stars.size(), 6u);
    for (Task* s : stars) {
        EXPECT_FLOAT_EQ(s->entity->pos.x, 5.0f);
        EXPECT_FLOAT_EQ(s->entity->pos.z, 7.0f);
        // The velocity has a block of its own; the collision pointer stays empty.
        EXPECT_EQ(s->entity->colli, nullptr);
        ASSERT_NE(s->work2, nullptr);
        const qzVector& v = static_cast<CrashStarWork*>(s->work2)->velocity;
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 2.0f, 1e-5f);
    }
    // Draw 41: yaw 0, tilt 15, variant 0; a tilt about X leaves (2, 0, 0) alone.
    const qzVector& v0 = static_cast<CrashStarWork*>(stars[0]->work2)->velocity;
    EXPECT_NEAR(v0.x, 2.0f, 1e-6f);
    EXPECT_NEAR(v0.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v0.z, 0.0f, 1e-6f);
    EXPECT_EQ(stars[0]->entity->rot.y, 0);
    EXPECT_EQ(stars[0]->entity->rot.x, 0x10000 - 15);
    EXPECT_EQ(stars[0]->entity->index, 0);
    // Draw 18467: yaw 18 x 0x800 (202.5 degrees), tilt 6925, variant 36 & 1 = 0;
    // the tilt keeps x = 2 cos(yaw).
    const qzVector& v1 = static_cast<CrashStarWork*>(stars[1]->work2)->velocity;
    EXPECT_EQ(stars[1]->entity->rot.y, 18 * 0x800);
    EXPECT_EQ(stars[1]->entity->rot.x, 0x10000 - 6925);
    EXPECT_NEAR(v1.x, 2.0f * std::cos(202.5 * M_PI / 180.0), 1e-3);
    EXPECT_NE(v1.y, 0.0f);
}

TEST_F(StarTest, AHitStarMovesTenFramesAndEndsInTheEleventh) {
    player_->entity->pos = {1.0f, 2.0f, 3.0f};
    CreateCrashStar(0);
    Task* first = All(CrashStar).at(0);
    const qzVector v = static_cast<CrashStarWork*>(first->work2)->velocity;
    Run(10);
    ASSERT_EQ(All(CrashStar).size(), 6u);
    EXPECT_NEAR(first->entity->pos.x, 1.0f + 10.0f * v.x, 1e-4f);
    EXPECT_EQ(first->entity->rot.z, 10 * 0x1000);
    Run(1);
    EXPECT_TRUE(All(CrashStar).empty());
    DeferredReleaseTick(1);
}

TEST_F(StarTest, NoStarsWithoutAPlayerAndAFailedAllocationStops) {
    CreateCrashStar(3);
    EXPECT_TRUE(All(CrashStar).empty());
    // Room for one task (task, entity) and not for its velocity block.
    FailAllocationsAfter(2);
    CreateCrashStar(0);
    AllocatorInstall();
    EXPECT_TRUE(All(CrashStar).empty());
}

TEST_F(StarTest, DizzyStarsCircleTheHeadWhileTheTimerRuns) {
    work_->nodePoints[6] = {10.0f, 20.0f, 30.0f}; // the lead hero's head point
    work_->inputTwistTimer = 1;
    CreateConfuStar(0);
    const std::vector<Task*> stars = All(ConfuStar);
    ASSERT_EQ(stars.size(), 3u);
    Run(1);
    // The first star's yaw is 0: the orbit point (3, 3, 0) lies straight off the head.
    EXPECT_NEAR(stars[0]->entity->pos.x, 13.0f, 1e-5f);
    EXPECT_NEAR(stars[0]->entity->pos.y, 23.0f, 1e-5f);
    EXPECT_NEAR(stars[0]->entity->pos.z, 30.0f, 1e-5f);
    EXPECT_EQ(stars[0]->entity->rot.y, 0x800);
    EXPECT_EQ(stars[0]->display, CrashStarDisplay);
    struct Row {
        int timer;
        std::size_t left;
    };
    for (const Row row : {Row{1, 3u}, Row{0, 0u}}) {
        work_->inputTwistTimer = static_cast<std::uint16_t>(row.timer);
        Run(1);
        EXPECT_EQ(All(ConfuStar).size(), row.left) << row.timer;
    }
}

TEST_F(StarTest, DizzyStarsEndWithTheirPlayer) {
    work_->inputTwistTimer = 100;
    CreateConfuStar(0);
    TaskDelete(player_);
    Run(1);
    EXPECT_TRUE(All(ConfuStar).empty());
}

} // namespace
} // namespace playertest
