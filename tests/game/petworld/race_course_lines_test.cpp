// The course lines: a line file read into the current course strip, damaged
// files refused at each size edge, the demo courses' lines round their start
// lines, and the strip dropped at the race's end.
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/al_race_course_lines.h"

#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "tools/demodata/race_camera_writer.h"
#include "tools/demodata/race_course_set.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using demodata::RaceLinePoint;

class RaceCourseLinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        AL_RaceCourseLinesRelease();
    }
    void TearDown() override {
        AL_RaceCourseLinesRelease();
        platform::fs::SetBaseDirectory(savedBase_);
    }
    void Write(int kind, const demodata::Bytes& bytes) {
        dir_.Write("resource/gd_PC/VobiRaceLine" + demodata::RaceCourseKindName(kind) + ".bin", bytes);
    }
    // n points on each edge: left at x = -4, right at x = 6, z = 10 * i.
    static demodata::Bytes Lines(int n) {
        std::vector<RaceLinePoint> left, right;
        for (int i = 0; i < n; ++i) {
            left.push_back({0x100u + static_cast<std::uint32_t>(i), -4.0f, 1.5f, 10.0f * static_cast<float>(i)});
            right.push_back({0x200u + static_cast<std::uint32_t>(i), 6.0f, -2.5f, 10.0f * static_cast<float>(i)});
        }
        return demodata::RaceCourseLineFile(left, right);
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
};

TEST_F(RaceCourseLinesTest, TheFileBecomesTheCurrentStripPointForPoint) {
    Write(4, Lines(3));
    ASSERT_EQ(AL_RaceCourseLinesLoad(4), 1);
    const AlCourseStrip* s = AL_CurrentCourse;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->segments, 2);
    EXPECT_EQ(s->left[0].word, 0x100u);
    EXPECT_EQ(s->left[2].word, 0x102u);
    EXPECT_EQ(s->right[1].word, 0x201u);
    EXPECT_EQ(s->left[2].x, -4.0f);
    EXPECT_EQ(s->left[1].y, 1.5f);
    EXPECT_EQ(s->left[2].z, 20.0f);
    EXPECT_EQ(s->right[2].x, 6.0f);
    EXPECT_EQ(s->right[0].y, -2.5f);
    EXPECT_EQ(s->right[1].z, 10.0f);
    // Another kind's file is its own: a kind without one leaves no course.
    EXPECT_EQ(AL_RaceCourseLinesLoad(5), 0);
    EXPECT_EQ(AL_CurrentCourse, nullptr);
    ASSERT_EQ(AL_RaceCourseLinesLoad(4), 1);
    AL_RaceCourseLinesRelease();
    EXPECT_EQ(AL_CurrentCourse, nullptr);
    EXPECT_EQ(AL_RaceCourseLinesLoad(10), 0);
    EXPECT_EQ(AL_RaceCourseLinesLoad(-1), 0);
}

TEST_F(RaceCourseLinesTest, CountsAndSizesAtEachEdge) {
    struct Case {
        demodata::Bytes bytes;
        int loaded;
        int segments;
    };
    demodata::Bytes cut = Lines(3);
    cut.pop_back();
    demodata::Bytes over = Lines(kRaceLinePointsMax);
    over[3] = static_cast<unsigned char>(kRaceLinePointsMax + 1); // count 257, bytes for 256
    over[2] = static_cast<unsigned char>((kRaceLinePointsMax + 1) >> 8);
    const Case cases[] = {
        {Lines(0), 0, 0},
        {Lines(1), 1, 0},
        {Lines(2), 1, 1},
        {cut, 0, 0},
        {Lines(3), 1, 2},
        {Lines(kRaceLinePointsMax), 1, kRaceLinePointsMax - 1},
        {over, 0, 0},
        {{0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        Write(1, Lines(2));
        ASSERT_EQ(AL_RaceCourseLinesLoad(1), 1);
        Write(1, c.bytes);
        // A refused file drops the last race's course too.
        EXPECT_EQ(AL_RaceCourseLinesLoad(1), c.loaded);
        if (!c.loaded) {
            EXPECT_EQ(AL_CurrentCourse, nullptr);
            continue;
        }
        ASSERT_NE(AL_CurrentCourse, nullptr);
        EXPECT_EQ(AL_CurrentCourse->segments, c.segments);
    }
}

// Worked by hand: kind 2 starts at (465, -35, -690) facing +z, its goal 250
// ahead; kind 0 at (285, -20, -209) turned half a turn.
TEST_F(RaceCourseLinesTest, TheDemoCoursesRunFromBehindTheStartToPastTheGoal) {
    ASSERT_TRUE(demodata::WriteRaceCourseLineFiles(dir_.path() + "/resource/gd_PC/"));
    ASSERT_EQ(AL_RaceCourseLinesLoad(2), 1);
    const AlCourseStrip* s = AL_CurrentCourse;
    ASSERT_EQ(s->segments, 8);
    EXPECT_NEAR(s->left[0].x, 495.0f, 1e-3f);
    EXPECT_NEAR(s->right[0].x, 435.0f, 1e-3f);
    EXPECT_NEAR(s->left[0].z, -720.0f, 1e-3f);
    EXPECT_NEAR(s->right[8].z, -380.0f, 1e-3f);
    EXPECT_EQ(s->left[4].y, -35.0f);
    ASSERT_EQ(AL_RaceCourseLinesLoad(0), 1);
    s = AL_CurrentCourse;
    EXPECT_NEAR(s->left[0].x, 255.0f, 1e-3f);
    EXPECT_NEAR(s->right[0].x, 315.0f, 1e-3f);
    EXPECT_NEAR(s->left[0].z, -179.0f, 1e-3f);
    EXPECT_NEAR(s->left[8].z, -209.0f - 310.0f, 1e-3f);
    // Every kind: each start slot stands on the strip (a clamped step leaves
    // it where it is) and slot 0, on lane 0.89, nearer the right edge.
    for (int kind = 0; kind < demodata::kRaceCourseKinds; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(AL_RaceCourseLinesLoad(kind), 1);
        for (int slot = 0; slot < kRaceSlots; ++slot) {
            const qzVector start = AL_RaceStartPosition(kind, slot);
            qzVector p = start;
            VobiCourse course{};
            ASSERT_EQ(AL_CourseStep(*AL_CurrentCourse, &course, &p, nullptr, true, 1.0f), 1);
            EXPECT_NEAR(p.x, start.x, 1e-3f) << slot;
            EXPECT_NEAR(p.z, start.z, 1e-3f) << slot;
        }
        const qzVector first = AL_RaceStartPosition(kind, 0);
        const AlCoursePoint &l = AL_CurrentCourse->left[0], &r = AL_CurrentCourse->right[0];
        const float toLeft = (first.x - l.x) * (first.x - l.x) + (first.z - l.z) * (first.z - l.z);
        const float toRight = (first.x - r.x) * (first.x - r.x) + (first.z - r.z) * (first.z - r.z);
        EXPECT_LT(toRight, toLeft);
    }
}

} // namespace
