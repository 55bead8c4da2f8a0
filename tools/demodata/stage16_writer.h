// The canyon's demo set (stage 16): the treasure hunt's three hiding places
// on the run, each of its own object types and its enemies once beside the
// run on the floor below the level split, and the stage's camera, light,
// message and hint files (it has no fog file).
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kCanyonStage = 16;
// The rows of "set0016_s.bin".
std::vector<SetRow> CanyonStageRows();
bool WriteCanyonStageFiles(const std::string& gdRoot);

} // namespace demodata
