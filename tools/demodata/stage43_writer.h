// The walker's space stage demo set (stage 43): each object type of its list once
// beside the run, and the stage's camera, light, fog, message, land-map and
// module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kWalkerSpaceStage = 43;
// The rows of "set0043_s.bin" (and of stage 53's set, which adds its last
// type): every type of the list once, in two lines
// beside the run along z = 0, the goal ring high above its place.
std::vector<SetRow> WalkerSpaceStageRows();
bool WriteWalkerSpaceStageFiles(const std::string& gdRoot);

} // namespace demodata
