// Each course's few demo placements, turned by the course's yaw about its
// start.
#include "tools/demodata/race_course_set.h"

#include <cmath>

namespace demodata {

namespace {

struct CourseStart {
    float x, z;
    int yaw; // 0x10000 a turn
};
// Where each course kind's start line lies on the floor.
constexpr CourseStart kStarts[10] = {{285.0f, -209.0f, 0x8000}, {277.7f, 210.0f, 0xC000}, {465.0f, -690.0f, 0},
                                     {495.0f, 210.0f, 0x4000},  {270.0f, 390.0f, 0x8000},  {0.0f, 0.0f, 0},
                                     {465.0f, -690.0f, 0},      {0.0f, 0.0f, 0},           {465.0f, 390.0f, 0x8000},
                                     {0.0f, 0.0f, 0}};

SetRow Placed(const CourseStart& s, std::uint16_t type, std::int16_t angleX, float x, float z) {
    const float a = static_cast<float>(s.yaw) * 6.28318530718f / 65536.0f;
    const float c = std::cos(a), n = std::sin(a);
    return {type,
            {angleX, static_cast<std::int16_t>(static_cast<std::uint16_t>(s.yaw)), 0},
            {s.x + x * c + z * n, 0.0f, s.z + z * c - x * n},
            {0.0f, 0.0f, 0.0f}};
}

} // namespace

std::vector<SetRow> RaceCourseDemoRows(int kind) {
    if (kind < 0 || kind >= 10) return {};
    const CourseStart& s = kStarts[kind];
    return {Placed(s, kRaceSetFigure, 5, -34.0f, 8.0f), Placed(s, kRaceSetFigure, 0, 34.0f, 8.0f),
            Placed(s, kRaceSetScenery, 0, -45.0f, -20.0f), Placed(s, kRaceSetLog, 1, 45.0f, -20.0f)};
}

} // namespace demodata
