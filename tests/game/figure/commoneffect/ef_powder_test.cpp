// Powder, muzzle flashes, foot trails and speed lines: colours and lives by
// stage and index, the life boundaries, gravity, the flash's aim and frames,
// the trails' fade and closing edge, and lines of zero velocity.
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/player.h"
#include "tests/game/figure/commoneffect/commoneffect_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace playertest {
namespace {

// Creates effects through their create functions, finds the resulting tasks with All by their
// update function, and reads each task's work block through work2. Run moves time on one update a
// frame, so a life is pinned down from both sides: the last update after which the task is still
// there, and the one that removes it. StageNumber is a global that selects powder colours and
// lives, so the fixture saves it after the base set-up and restores it before the base tear-down.
// Effects that depend on the player's body points or running speed read them from work_, which a
// test fills before creating the effect.
class PowderTest : public CommonEffectTest {
protected:
    void SetUp() override {
        CommonEffectTest::SetUp();
        savedStage_ = StageNumber;
    }
    void TearDown() override {
        StageNumber = savedStage_;
        CommonEffectTest::TearDown();
    }
    // The cast is unchecked: W has to be the work type that belongs to the effect which made the
    // task.
    template <typename W> static W* Work(Task* t) { return static_cast<W*>(t->work2); }
    std::int16_t savedStage_ = 0;
};

// Five dots against four table entries show the index wrapping: dot 4 takes entry 0 again, so on
// stage 5 the lives run 14, 30, 14, 60, 14.
TEST_F(PowderTest, ColoursAndLivesByStageAndIndex) {
    struct Row {
        int stage;
        std::uint32_t colours[4];
        int lives[4];
    };
    const Row rows[] = {
        {52, {0xffe0e0e0u, 0xffd8d8f0u, 0xffe0e0e0u, 0xffe0d8e8u}, {44, 60, 44, 90}},
        {3, {0xff046010u, 0xff008010u, 0xff046010u, 0xff003000u}, {14, 30, 14, 60}},
        {4, {0xff046010u, 0xff008010u, 0xff046010u, 0xff003000u}, {14, 30, 14, 60}},
        {5, {0xffff9060u, 0xffff9070u, 0xffff9060u, 0xffffa090u}, {14, 30, 14, 60}},
    };
    const qzVector at = {0.0f, 0.0f, 0.0f};
    const qzVector still = {0.0f, 0.0f, 0.0f};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        StageNumber = static_cast<std::int16_t>(row.stage);
        CreatePowderExecute(5, &at, 0, &still);
        const std::vector<Task*> dots = All(PowderExecute);
        ASSERT_EQ(dots.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Work<PowderWork>(dots[i])->colour, row.colours[i & 3]) << i;
            EXPECT_EQ(Work<PowderWork>(dots[i])->life, row.lives[i & 3]) << i;
            const qzVector& p = Work<PowderWork>(dots[i])->position;
            // The dots were asked for at the origin, so the position itself is the random scatter,
            // at most a quarter unit either way.
            EXPECT_LE(std::fabs(p.x), 0.25f);
            EXPECT_LE(std::fabs(p.y), 0.25f);
        }
        // All would otherwise find these dots again in the next row, and the count of five would
        // fail.
        for (Task* t : dots) TaskDelete(t);
    }
}

TEST_F(PowderTest, ADotOfLifeFourteenRunsFourteenFramesAndFallsWithGravity) {
    StageNumber = 5;
    const qzVector at = {0.0f, 10.0f, 0.0f};
    const qzVector still = {0.0f, 0.0f, 0.0f};
    CreatePowderExecute(1, &at, 0, &still);
    Task* dot = All(PowderExecute).at(0);
    PowderWork* w = Work<PowderWork>(dot);
    // Copies, because Run changes the work block in place.
    const qzVector p0 = w->position, v0 = w->velocity;
    Run(1);
    // The dot moves by its old velocity and gravity is taken off afterwards; the other order would
    // put it 0.04 lower here.
    EXPECT_FLOAT_EQ(w->position.y, p0.y + v0.y);
    EXPECT_FLOAT_EQ(w->velocity.y, v0.y - 0.04f); // gravity straight down
    EXPECT_FLOAT_EQ(w->velocity.x, v0.x);
    // This makes 14 updates in all, and the dot is still there; the fifteenth removes it.
    Run(13);
    EXPECT_EQ(All(PowderExecute).size(), 1u);
    Run(1);
    EXPECT_TRUE(All(PowderExecute).empty());
}

TEST_F(PowderTest, NoDotsForACountOfZeroAndDotsEndWithTheirPlayer) {
    const qzVector at = {0.0f, 0.0f, 0.0f};
    CreatePowderExecute(0, &at, 0, &at);
    // A negative count has to behave like zero.
    CreatePowderExecute(-3, &at, 0, &at);
    EXPECT_TRUE(All(PowderExecute).empty());
    CreatePowderExecute(2, &at, 0, &at);
    TaskDelete(player_);
    Run(1);
    EXPECT_TRUE(All(PowderExecute).empty());
}

TEST_F(PowderTest, FlashesFaceTheirDirectionAndLiveThreeFramesOrOne) {
    const qzVector at = {1.0f, 2.0f, 3.0f};
    const qzVector east = {1.0f, 0.0f, 0.0f};
    const qzVector up = {0.0f, 2.0f, 0.0f};
    CreateGunfire(&east, &at);
    CreateGunfireSmall(&up, &at);
    CreateGunfireBurst(&at);
    // The checks below rely on All returning the flashes in the order they were made: east, up,
    // burst.
    const std::vector<Task*> flashes = All(GunfireExecute);
    ASSERT_EQ(flashes.size(), 3u);
    EXPECT_EQ(flashes[0]->entity->rot.y, 16384); // atan2(1, 0) in angle units
    EXPECT_EQ(flashes[0]->entity->rot.x, 0);
    // The vector is two units long, so its height is divided by its length before the arc sine; a
    // quarter turn is 16384.
    EXPECT_EQ(flashes[1]->entity->rot.x, 16384); // asin(2 / 2)
    EXPECT_LT(flashes[0]->entity->command, 4);
    EXPECT_EQ(flashes[2]->entity->command, 4);
    EXPECT_GE(flashes[0]->entity->scale.x, 0.7f);
    EXPECT_LT(flashes[0]->entity->scale.x, 1.2f);
    EXPECT_GE(flashes[1]->entity->scale.y, 0.5f);
    EXPECT_LT(flashes[1]->entity->scale.y, 0.9f);
    struct Row {
        int frames;
        std::size_t left;
    };
    // Two of the three flashes are gone after one frame and the last goes on the third. The counts
    // alone don't tell which one stays.
    for (const Row r : {Row{1, 1u}, Row{2, 1u}, Row{3, 0u}}) {
        Run(1);
        EXPECT_EQ(All(GunfireExecute).size(), r.left) << r.frames;
    }
}

TEST_F(PowderTest, FootTrailsFadeAndTheirFarEdgeClosesIn) {
    work_->nodePoints[2] = {10.0f, 0.0f, 0.0f};
    work_->nodePoints[3] = {-10.0f, 0.0f, 0.0f};
    work_->nodePoints[4] = {0.0f, 10.0f, 0.0f};
    CreateWaveExecute(0);
    const std::vector<Task*> trails = All(WaveExecute);
    ASSERT_EQ(trails.size(), 2u);
    WaveWork* a = Work<WaveWork>(trails[0]);
    WaveWork* b = Work<WaveWork>(trails[1]);
    // The starting state tells the two trails apart: 0 is built from node point 2, 1 from node
    // point 3.
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(b->state, 1);
    // Point 1 lies 30 % of the way from node point 2 to node point 4: x = 0.7 x 10 = 7, y = 0.3 x
    // 10 = 3.
    EXPECT_FLOAT_EQ(a->points[1].x, 7.0f);
    EXPECT_FLOAT_EQ(a->points[1].y, 3.0f);
    EXPECT_FLOAT_EQ(b->points[0].x, -10.0f);
    EXPECT_GE(a->size, 0.7f);
    EXPECT_LT(a->size, 1.2f);
    Run(1);
    EXPECT_EQ(a->colour, 0xe0908080u);
    // Released (as after its first drawn frame): P1 and P3 move 30 % toward P0 and P2.
    a->state = 2;
    // Known values for the second pair of points, 10 apart on z, so that one update should bring
    // point 3 from 20 to 17.
    a->points[2] = {0.0f, 0.0f, 10.0f};
    a->points[3] = {0.0f, 0.0f, 20.0f};
    Run(1);
    EXPECT_FLOAT_EQ(a->points[1].x, 0.3f * 10.0f + 0.7f * 7.0f);
    EXPECT_FLOAT_EQ(a->points[3].z, 0.3f * 10.0f + 0.7f * 20.0f);
    // Two updates have run already, so five more make seven; the eighth removes both trails,
    // though only one was released by hand.
    Run(5);
    EXPECT_EQ(All(WaveExecute).size(), 2u); // age 7
    Run(1);
    EXPECT_TRUE(All(WaveExecute).empty());
}

TEST_F(PowderTest, SpeedLinesOfZeroVelocityHaveNoLengthAndLiveThreeFrames) {
    const qzVector base = {5.0f, 5.0f, 5.0f};
    const qzVector still = {0.0f, 0.0f, 0.0f};
    CreateLineExecuteAt(0, 3, &base, &still);
    const std::vector<Task*> lines = All(LineExecute);
    ASSERT_EQ(lines.size(), 3u);
    for (Task* t : lines) {
        const SpeedLineWork* w = Work<SpeedLineWork>(t);
        EXPECT_FLOAT_EQ(w->end.x, w->start.x);
        EXPECT_FLOAT_EQ(w->end.y, w->start.y);
        // The start is scattered up to three units about the base, so the ends are compared with
        // the start and not with the base.
        EXPECT_LE(std::fabs(w->start.x - 5.0f), 3.0f);
        EXPECT_EQ(w->colour, 0x30b0b0b0u);
    }
    Run(2);
    EXPECT_EQ(All(LineExecute).size(), 3u);
    Run(1);
    EXPECT_TRUE(All(LineExecute).empty());
}

TEST_F(PowderTest, SpeedLinesStretchBackAlongTheVelocity) {
    // Equal to the velocity below, which makes the ratio under the root exactly 1.
    work_->physics.runSpeed = 4.0f;
    const qzVector base = {0.0f, 0.0f, 0.0f};
    const qzVector v = {4.0f, 0.0f, 0.0f}; // s = sqrt(4 / 4) = 1
    CreateLineExecuteAt(0, 1, &base, &v);
    const SpeedLineWork* w = Work<SpeedLineWork>(All(LineExecute).at(0));
    const float dx = w->end.x - w->start.x;
    // end - start = n x 1 - v x h with |n| = 1 and h in 2 to 6.
    EXPECT_LE(dx, 1.0f - 8.0f);
    EXPECT_GE(dx, -1.0f - 24.0f);
}

} // namespace
} // namespace playertest
