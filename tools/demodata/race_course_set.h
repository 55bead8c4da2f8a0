// The race courses' demo placements: beside each course's start line a
// starter figure with its pistol and a figure with flags, and a scenery piece
// and a log a little behind; none of them stands in the runners' way. Ahead
// on the start's floor two trigger boxes: the goal and the after-goal line.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The race object list's types the rows use.
inline constexpr std::uint16_t kRaceSetScenery = 0, kRaceSetTrigger = 1, kRaceSetLog = 5, kRaceSetFigure = 7;
// The trigger keys of the goal boxes (a trigger box's key is 178 + its angle X).
inline constexpr int kRaceGoalKey = 184, kRaceAfterGoalKey = 190;
// The rows of course kind 0-9; none for another.
std::vector<SetRow> RaceCourseDemoRows(int kind);

// A course's edge line point as the line file holds it.
struct RaceLinePoint {
    std::uint32_t word;
    float x, y, z;
};
// A line file of the two edges (the shorter one's count for both).
Bytes RaceCourseLineFile(const std::vector<RaceLinePoint>& left, const std::vector<RaceLinePoint>& right);
// The demo edges of course kind 0-9 (none for another): 9 points each,
// 30 either side of the start's centre, from 30 behind the start to 60 past
// the goal.
void RaceCourseDemoLines(int kind, std::vector<RaceLinePoint>* left, std::vector<RaceLinePoint>* right);
// "VobiRaceLine" + kind name + ".bin" of every course kind.
bool WriteRaceCourseLineFiles(const std::string& gdRoot);

} // namespace demodata
