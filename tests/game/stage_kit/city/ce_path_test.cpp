// The city chase's course functions: walking forward and back along a course
// and onto its straight continuations, a course of another kind left alone,
// courses whose points coincide, the bounds' centre, the three-term sine sum
// and the truck's pose on straight, sloping and turning courses.
#include <gtest/gtest.h>

#include <cmath>

#include "src/stage_kit/city/ce_path.h"
#include "src/world/path.h"

namespace ce_path_test {

const PathPoint0 kLine[] = {{{0.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 100.0f}}, {{0.0f, 0.0f, 200.0f}}};
const PathRecord kLinePath = {kPathPositions, 3, 200.0f, kLine, nullptr};

TEST(CePathAdvance, WalksTheCourseAndItsContinuations) {
    struct Case {
        std::int32_t segment;
        float fraction, distance;
        std::int32_t segmentOut;
        float fractionOut, z;
        int beyond;
    };
    const Case cases[] = {
        {0, 0.0f, 50.0f, 0, 0.5f, 50.0f, 0},
        {0, 0.0f, 250.0f, 2, 0.5f, 250.0f, 1},   // onto the continuation past the end
        {0, 0.2f, -30.0f, -1, 0.9f, -10.0f, 1},  // back before the start
        {0, 0.2f, -20.0f, 0, 0.0f, 0.0f, 0},     // back exactly to the first point
        {1, 0.0f, 100.0f, 1, 1.0f, 200.0f, 0},   // to the last point, still on the course
        {1, 0.5f, 51.0f, 2, 0.01f, 201.0f, 1},   // just past it: the continuation is read
        {0, 0.5f, 0.0f, 0, 0.5f, 50.0f, 0},
        {2, 0.5f, -150.0f, 1, 0.0f, 100.0f, 1},  // from the continuation back onto the course
    };
    for (const Case& c : cases) {
        std::int32_t segment = c.segment;
        float fraction = c.fraction;
        qzVector p{1.0f, 1.0f, 1.0f};
        const int beyond = PathAdvance(&kLinePath, &segment, &fraction, c.distance, &p);
        const auto row = ::testing::Message() << c.segment << "/" << c.fraction << " by " << c.distance;
        EXPECT_EQ(segment, c.segmentOut) << row;
        EXPECT_NEAR(fraction, c.fractionOut, 1e-5f) << row;
        EXPECT_NEAR(p.z, c.z, 1e-3f) << row;
        EXPECT_EQ(p.x, 0.0f) << row;
        EXPECT_EQ(p.y, 0.0f) << row;
        EXPECT_EQ(beyond, c.beyond) << row;
    }
}

TEST(CePathAdvance, OtherKindsAndDegenerateCourses) {
    // A course of another kind is left as it is.
    const PathRecord angled = {kPathAngles, 3, 200.0f, kLine, nullptr};
    std::int32_t segment = 1;
    float fraction = 0.25f;
    qzVector p{7.0f, 8.0f, 9.0f};
    EXPECT_EQ(PathAdvance(&angled, &segment, &fraction, 50.0f, &p), 0);
    EXPECT_EQ(segment, 1);
    EXPECT_EQ(fraction, 0.25f);
    EXPECT_EQ(p.z, 9.0f);

    // All points on one spot: the walk ends there instead of running on
    // for ever, with no division by the zero length.
    const PathPoint0 spot[] = {{{5.0f, 6.0f, 7.0f}}, {{5.0f, 6.0f, 7.0f}}, {{5.0f, 6.0f, 7.0f}}};
    const PathRecord still = {kPathPositions, 3, 0.0f, spot, nullptr};
    for (const float d : {50.0f, -50.0f, 0.0f}) {
        segment = 0;
        fraction = 0.0f;
        PathAdvance(&still, &segment, &fraction, d, &p);
        EXPECT_EQ(p.x, 5.0f) << d;
        EXPECT_EQ(p.z, 7.0f) << d;
        EXPECT_FALSE(std::isnan(fraction)) << d;
    }

    // A zero-length segment inside the course is passed over.
    const PathPoint0 doubled[] = {{{0.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 100.0f}}, {{0.0f, 0.0f, 100.0f}},
                                  {{0.0f, 0.0f, 200.0f}}};
    const PathRecord twice = {kPathPositions, 4, 200.0f, doubled, nullptr};
    segment = 0;
    fraction = 0.0f;
    EXPECT_EQ(PathAdvance(&twice, &segment, &fraction, 150.0f, &p), 0);
    EXPECT_EQ(segment, 2);
    EXPECT_NEAR(p.z, 150.0f, 1e-3f);

    // A two-point course continues along its one segment.
    const PathRecord shortPath = {kPathPositions, 2, 100.0f, kLine, nullptr};
    EXPECT_NEAR(PathPointAt(&shortPath, 3).z, 300.0f, 1e-3f);
    EXPECT_NEAR(PathPointAt(&shortPath, -2).z, -200.0f, 1e-3f);
}

TEST(CePathBounds, CentreOfTheBox) {
    const PathPoint0 points[] = {{{-10.0f, 4.0f, 3.0f}}, {{30.0f, -6.0f, 9.0f}}, {{0.0f, 2.0f, -1.0f}}};
    const PathRecord path = {kPathPositions, 3, 0.0f, points, nullptr};
    qzVector c{};
    PathBoundsCentre(&path, &c);
    EXPECT_EQ(c.x, 10.0f);
    EXPECT_EQ(c.y, -1.0f);
    EXPECT_EQ(c.z, 4.0f);
}

TEST(CeSineSum, SumsTheThreeTerms) {
    const SineTerm table[3] = {{1, 2.0f}, {2, 1.0f}, {4, 0.5f}};
    // sin 22.5 x 2 + sin 45 + sin 90 x 0.5
    EXPECT_NEAR(SumSineTerms3(0x1000, table), 2.0f * 0.3826834f + 0.7071068f + 0.5f, 1e-4f);
    EXPECT_NEAR(SumSineTerms3(0, table), 0.0f, 1e-6f);
    // Angles wrap at a full turn, far out too.
    const SineTerm wide[3] = {{520, 1.0f}, {0, 5.0f}, {0, 5.0f}};
    EXPECT_NEAR(SumSineTerms3(0xB4000 + 0x20, wide), std::sin(static_cast<double>((0xB4020 * 520) & 0xFFFF) *
                                                                 2.0 * 3.14159265358979 / 65536.0),
                2e-3);
}

// --- The truck's pose ---

// Points k x step for k = 0 to 10.
struct Course {
    PathPoint0 points[11];
    PathRecord path;
    explicit Course(qzVector step) : points{}, path{kPathPositions, 11, 0.0f, points, nullptr} {
        for (int k = 0; k < 11; ++k)
            points[k].position = {step.x * static_cast<float>(k), step.y * static_cast<float>(k),
                                  step.z * static_cast<float>(k)};
    }
};

TEST(CeTruckPoseTest, FrontBetweenTheAxlesMovedSideways) {
    Course straight({0.0f, 0.0f, 100.0f});
    std::int32_t segment = 5;
    float fraction = 0.0f;
    qzVector pos{}, side{};
    qzAngle3 front{1, 1, 1}, rear{1, 1, 1};
    EXPECT_EQ(CeTruckPose(&straight.path, &segment, &fraction, 0.0f, 10.0f, 0.0f, &pos, &front, &rear, &side), 0);
    // Halfway between the axles at 470.3 and 328.28, 10 to the side.
    EXPECT_NEAR(pos.z, 399.29f, 1e-2f);
    EXPECT_NEAR(std::fabs(pos.x), 10.0f, 1e-4f);
    EXPECT_EQ(pos.y, 0.0f);
    EXPECT_EQ(side.y, 0.0f);
    EXPECT_NEAR(std::fabs(side.x), 142.02f, 1e-2f) << "the side direction is given before scaling";
    EXPECT_EQ(pos.x > 0.0f, side.x > 0.0f);
    EXPECT_EQ(front.x, 0);
    EXPECT_EQ(front.y, 0);
    EXPECT_EQ(front.z, 0);
    // The rear, not moved sideways, points at the shifted front: 10 across
    // 103.08 from the tail to the rear axle.
    EXPECT_EQ(std::abs(rear.y), 1008);
    EXPECT_EQ(rear.y > 0, side.x > 0.0f);
    EXPECT_EQ(rear.x, 0);
    // The stored position moved by the distance only.
    EXPECT_EQ(CeTruckPose(&straight.path, &segment, &fraction, 150.0f, 0.0f, 0.0f, &pos, &front, nullptr, nullptr),
              0);
    EXPECT_EQ(segment, 6);
    EXPECT_NEAR(fraction, 0.5f, 1e-5f);
    EXPECT_NEAR(pos.z, 549.29f, 1e-2f);
    EXPECT_EQ(pos.x, 0.0f);
    // Running off the end is reported.
    EXPECT_EQ(CeTruckPose(&straight.path, &segment, &fraction, 400.0f, 0.0f, 0.0f, &pos, &front, nullptr, nullptr),
              1);
}

TEST(CeTruckPoseTest, AnglesFollowTheCourse) {
    struct Case {
        qzVector step;
        std::int32_t x, y;
    };
    const Case cases[] = {
        {{0.0f, -50.0f, 100.0f}, 4836, 0}, // down a slope of one in two
        {{0.0f, 50.0f, 100.0f}, -4836, 0},
        {{100.0f, 0.0f, 0.0f}, 0, 16384}, // a quarter turn (float pi/2 lies just above it)
        {{0.0f, 0.0f, -100.0f}, 0, 32768},
        {{100.0f, 0.0f, 173.2f}, 0, 5461}, // about 30 degrees: 5461.47 truncated
    };
    for (const Case& c : cases) {
        Course course(c.step);
        std::int32_t segment = 5;
        float fraction = 0.0f;
        qzVector pos{};
        qzAngle3 front{};
        CeTruckPose(&course.path, &segment, &fraction, 0.0f, 0.0f, 0.0f, &pos, &front, nullptr, nullptr);
        EXPECT_EQ(front.x, c.x) << c.step.x << " " << c.step.y << " " << c.step.z;
        EXPECT_EQ(front.y, c.y) << c.step.x << " " << c.step.y << " " << c.step.z;
        EXPECT_EQ(front.z, 0);
    }
}

} // namespace ce_path_test
