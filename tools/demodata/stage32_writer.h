// The meteor herd's demo set (stage 32): each object type of its list once
// beside the run, a hunt piece near the start, and the stage's camera, light,
// fog, message, hint and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kMeteorHerdStage = 32;
// The rows of "set0032_s.bin": every type of the list once, in two lines
// beside the run along z = 0, the goal ring high above its place.
std::vector<SetRow> MeteorHerdStageRows();
bool WriteMeteorHerdStageFiles(const std::string& gdRoot);

} // namespace demodata
