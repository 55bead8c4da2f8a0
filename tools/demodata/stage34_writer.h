// The final base's first stage's demo set (stage 34): each object type of its
// list once beside the run, and the stage's camera, light, message and module
// files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kFinalBaseStage = 34;
// The rows of "set0034_s.bin": every type of the list once, in two lines
// beside the run along z = 0, the goal ring high above its place.
std::vector<SetRow> FinalBaseStageRows();
bool WriteFinalBaseStageFiles(const std::string& gdRoot);

} // namespace demodata
