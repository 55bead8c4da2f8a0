// The meteor herd's demo set (stage 32): each object type of its list once
// beside the run, the treasure hunt's three pieces at the start and on the
// run, and the stage's camera, light, fog, message, hint and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kMeteorHerdStage = 32;
// The rows of "set0032_s.bin": every type of the list once, in two lines
// beside the run along z = 0 (the enemies hide no piece), the goal ring high
// above its place, and the hunt's pieces at x 0, 30 and 50 on the run.
std::vector<SetRow> MeteorHerdStageRows();
bool WriteMeteorHerdStageFiles(const std::string& gdRoot);

} // namespace demodata
