// Each course's few demo placements, turned by the course's yaw about its
// start.
#include "tools/demodata/race_course_set.h"

#include "tools/demodata/race_camera_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace demodata {

namespace {

struct CourseStart {
    float x, y, z;
    int yaw;    // 0x10000 a turn
    float goal; // how far ahead the goal is
};
// Where each course kind's start line lies, on its floor of the race land,
// and how far ahead on that floor its goal is (the two courses whose floors
// would run under another's have a short one).
constexpr CourseStart kStarts[10] = {
    {285.0f, -20.0f, -209.0f, 0x8000, 250.0f}, {277.7f, 37.0f, 210.0f, 0xC000, 250.0f},
    {465.0f, -35.0f, -690.0f, 0, 250.0f},      {495.0f, 37.0f, 210.0f, 0x4000, 250.0f},
    {270.0f, -26.0f, 390.0f, 0x8000, 60.0f},   {0.0f, 0.0f, 0.0f, 0, 250.0f},
    {465.0f, -35.0f, -690.0f, 0, 250.0f},      {0.0f, 0.0f, 0.0f, 0, 250.0f},
    {465.0f, 35.0f, 390.0f, 0x8000, 60.0f},    {0.0f, 0.0f, 0.0f, 0, 250.0f}};

SetRow Placed(const CourseStart& s, std::uint16_t type, std::int16_t angleX, float x, float z,
              float scaleX = 0.0f, float scaleY = 0.0f, float scaleZ = 0.0f) {
    const float a = static_cast<float>(s.yaw) * 6.28318530718f / 65536.0f;
    const float c = std::cos(a), n = std::sin(a);
    return {type,
            {angleX, static_cast<std::int16_t>(static_cast<std::uint16_t>(s.yaw)), 0},
            {s.x + x * c + z * n, s.y, s.z + z * c - x * n},
            {scaleX, scaleY, scaleZ}};
}

void PutWord(Bytes& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<unsigned char>(v >> (24 - 8 * b)));
}

void PutPoint(Bytes& out, const RaceLinePoint& p) {
    PutWord(out, p.word);
    for (float v : {p.x, p.y, p.z}) PutWord(out, std::bit_cast<std::uint32_t>(v));
}

} // namespace

std::vector<SetRow> RaceCourseDemoRows(int kind) {
    if (kind < 0 || kind >= 10) return {};
    const CourseStart& s = kStarts[kind];
    return {Placed(s, kRaceSetFigure, 5, -34.0f, 8.0f), Placed(s, kRaceSetFigure, 0, 34.0f, 8.0f),
            Placed(s, kRaceSetScenery, 0, -45.0f, -20.0f), Placed(s, kRaceSetLog, 1, 45.0f, -20.0f),
            // Across the floor ahead: the goal, and a little after it the
            // line where the finishers stop to celebrate.
            Placed(s, kRaceSetTrigger, kRaceGoalKey - 178, 0.0f, s.goal, 70.0f, 10.0f, 2.0f),
            Placed(s, kRaceSetTrigger, kRaceAfterGoalKey - 178, 0.0f, s.goal + 40.0f, 70.0f, 10.0f, 2.0f)};
}

Bytes RaceCourseLineFile(const std::vector<RaceLinePoint>& left, const std::vector<RaceLinePoint>& right) {
    const std::size_t n = std::min(left.size(), right.size());
    Bytes out;
    PutWord(out, static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i) PutPoint(out, left[i]);
    for (std::size_t i = 0; i < n; ++i) PutPoint(out, right[i]);
    return out;
}

void RaceCourseDemoLines(int kind, std::vector<RaceLinePoint>* left, std::vector<RaceLinePoint>* right) {
    left->clear();
    right->clear();
    if (kind < 0 || kind >= 10) return;
    const CourseStart& s = kStarts[kind];
    const float a = static_cast<float>(s.yaw) * 6.28318530718f / 65536.0f;
    const float c = std::cos(a), n = std::sin(a);
    const auto at = [&](float x, float z) { return RaceLinePoint{0, s.x + x * c + z * n, s.y, s.z + z * c - x * n}; };
    // Facing along +z the runners' right is -x: start slot 0 (at -x) runs on
    // the lane nearest the right edge.
    constexpr int kPoints = 9;
    const float from = -30.0f, to = s.goal + 60.0f;
    for (int i = 0; i < kPoints; ++i) {
        const float z = from + (to - from) * static_cast<float>(i) / static_cast<float>(kPoints - 1);
        left->push_back(at(30.0f, z));
        right->push_back(at(-30.0f, z));
    }
}

bool WriteRaceCourseLineFiles(const std::string& gdRoot) {
    bool ok = true;
    for (int kind = 0; ok && kind < 10; ++kind) {
        std::vector<RaceLinePoint> left, right;
        RaceCourseDemoLines(kind, &left, &right);
        ok = WriteFile(gdRoot + "VobiRaceLine" + RaceCourseKindName(kind) + ".bin", RaceCourseLineFile(left, right));
    }
    return ok;
}

} // namespace demodata
