// The dark colony's demo set (stage 27): each object type of its list once
// beside the run, and the stage's camera, light, two fog, message, land-map
// and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kDarkColonyStage = 27;
// The rows of "set0027_s.bin": every type of the list once, in two lines
// beside the run along z = 0, the goal ring high above its place.
std::vector<SetRow> DarkColonyStageRows();
bool WriteDarkColonyStageFiles(const std::string& gdRoot);

} // namespace demodata
