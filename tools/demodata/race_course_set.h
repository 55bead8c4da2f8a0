// The race courses' demo placements: beside each course's start line a
// starter figure with its pistol and a figure with flags, and a scenery piece
// and a log a little behind; none of them stands in the runners' way.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <vector>

namespace demodata {

// The race object list's types the rows use.
inline constexpr std::uint16_t kRaceSetScenery = 0, kRaceSetLog = 5, kRaceSetFigure = 7;
// The rows of course kind 0-9; none for another.
std::vector<SetRow> RaceCourseDemoRows(int kind);

} // namespace demodata
