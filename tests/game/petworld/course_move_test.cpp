// Course movement on a hand-worked strip: three segments between a left
// border at x = 0 and a right border at x = 10, flat for two segments, then a
// slope too steep to stand on. Borders clamp, the ground plane is the
// triangle's, contact damps and reflects a fall.
#include "src/core/task.h"
#include "src/petworld/creature/course_move.h"
#include "src/world/move.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const AlCoursePoint kLeft[4] = {{0, 0, 0, 0}, {0, 0, 0, 10}, {0, 0, 0, 20}, {0, 0, 20, 30}};
const AlCoursePoint kRight[4] = {{0, 10, 0, 0}, {0, 10, 0, 10}, {0, 10, 0, 20}, {0, 10, 20, 30}};
const AlCourseStrip kStrip = {kLeft, kRight, 3};

class CourseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        course = {};
        std::memset(&move, 0, sizeof move);
    }
    int Step(qzVector* p, bool clamp = true) { return AL_CourseStep(kStrip, &course, p, &move, clamp, 0.5f); }
    VobiCourse course;
    MoveWork move;
};

TEST_F(CourseTest, BordersClampOnlyWithTheClampFlag) {
    struct Case {
        qzVector in;
        bool clamp;
        float x;
    };
    const Case cases[] = {
        {{12.0f, 1.0f, 5.0f}, true, 10.0f},  {{-3.0f, 1.0f, 15.0f}, true, 0.0f}, {{10.0f, 1.0f, 5.0f}, true, 10.0f},
        {{9.9f, 1.0f, 5.0f}, true, 9.9f},    {{0.1f, 1.0f, 5.0f}, true, 0.1f},   {{12.0f, 1.0f, 5.0f}, false, 12.0f},
        {{-3.0f, 1.0f, 15.0f}, false, -3.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        qzVector p = c.in;
        EXPECT_EQ(Step(&p, c.clamp), 1);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.in.x << " " << c.in.z;
        EXPECT_FLOAT_EQ(p.z, c.in.z);
    }
}

TEST_F(CourseTest, BelowTheFlatGroundTheCreatureStandsOnItOnceDampedAndBouncedHalf) {
    qzVector p = {5.0f, -0.5f, 5.0f};
    move.velocity = {2.0f, -1.0f, 4.0f};
    Step(&p);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_TRUE(move.flags & kMoveTouchedGround);
    EXPECT_FALSE(move.flags & kMoveTouchedWall);
    EXPECT_FLOAT_EQ(move.velocity.x, 1.0f);
    EXPECT_FLOAT_EQ(move.velocity.z, 2.0f);
    EXPECT_FLOAT_EQ(move.velocity.y, 0.25f);
    EXPECT_FLOAT_EQ(course.normal.y, 1.0f);
    // Already on ground (flag 0x4): no damping, the fall still bounces.
    move.flags = 0x4;
    move.velocity = {2.0f, -1.0f, 4.0f};
    p.y = -0.1f;
    Step(&p);
    EXPECT_FLOAT_EQ(move.velocity.x, 2.0f);
    EXPECT_FLOAT_EQ(move.velocity.y, 0.5f);
}

TEST_F(CourseTest, AboveTheGroundOrWithoutClampNothingTouches) {
    qzVector p = {5.0f, 0.5f, 15.0f};
    Step(&p);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_EQ(move.flags, 0);
    p.y = -1.0f;
    Step(&p, false);
    EXPECT_FLOAT_EQ(p.y, -1.0f);
    EXPECT_EQ(move.flags, 0);
    EXPECT_FLOAT_EQ(course.normal.y, 1.0f); // the plane is stored all the same
}

TEST_F(CourseTest, TheSearchWalksForwardFromProgressToTheSteepSegment) {
    // Segment 2 rises 20 over 10: normal y = 1 / sqrt(5), below 0.6.
    qzVector p = {5.0f, 0.0f, 25.0f};
    Step(&p);
    EXPECT_NEAR(course.normal.y, 0.4472136f, 1e-5f);
    EXPECT_NEAR(p.y, 10.0f, 1e-4f);
    EXPECT_TRUE(move.flags & kMoveTouchedWall);
    EXPECT_FALSE(move.flags & kMoveTouchedGround);
}

TEST_F(CourseTest, ProgressStartsTheSearchOneSegmentBehind) {
    // Progress 2.5 starts at segment 1: a point back in segment 0 is taken on
    // segment 1's flat triangles, not the slope.
    course.progress = 2.5f;
    qzVector p = {5.0f, 5.0f, 5.0f};
    Step(&p);
    EXPECT_FLOAT_EQ(course.normal.y, 1.0f);
    // Progress 0 finds the slope from the start.
    course.progress = 0.0f;
    p = {5.0f, 30.0f, 28.0f};
    Step(&p);
    EXPECT_LT(course.normal.y, 0.6f);
}

TEST(CourseEmptyTest, AStripWithoutSegmentsDoesNothing) {
    VobiCourse course{};
    qzVector p = {1.0f, 2.0f, 3.0f};
    const AlCourseStrip none = {kLeft, kRight, 0};
    EXPECT_EQ(AL_CourseStep(none, &course, &p, nullptr, true, 0.5f), 0);
    EXPECT_FLOAT_EQ(p.x, 1.0f);
}

TEST(PetMoveTest, FloorHeightByGarden) {
    MoveWork move{};
    move.waterHeight = 7.0f;
    AL_SetPetFloorHeight(&move, 4);
    EXPECT_FLOAT_EQ(move.waterHeight, 7.0f);
    AL_SetPetFloorHeight(&move, 1);
    EXPECT_FLOAT_EQ(move.waterHeight, -2.0f);
    AL_SetPetFloorHeight(&move, 2);
    EXPECT_FLOAT_EQ(move.waterHeight, -1.5f);
    AL_SetPetFloorHeight(&move, 3);
    EXPECT_FLOAT_EQ(move.waterHeight, -1.0f);
    AL_SetPetFloorHeight(nullptr, 1);
}

TEST(PetMoveTest, ATaskWithoutAMoveWorkOrAtRestIsNotMoved) {
    Task task{};
    EntityData e{};
    task.entity = &e;
    AL_MoveWithCollision(&task); // the pet camera has no move work
    MoveWork move{};
    move.flags = kMoveAtRest | 0x100;
    task.work2 = &move;
    AL_MoveWithCollision(&task);
    EXPECT_EQ(move.flags, kMoveAtRest | 0x100); // untouched, not even masked
}

} // namespace
