// The kart race's demo set: the placement sets of the five courses and the
// story courses' mission-5 variants, the kart fog file and the race music as
// a tone.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

// The rows of one course's set: the race set-up marker at the start and the
// start gate over the start line (rows of the kart object list).
std::vector<SetRow> CartCourseSetRows();
bool WriteCartRaceFiles(const std::string& gdRoot);

} // namespace demodata
