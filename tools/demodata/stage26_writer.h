// The villain's quarters' demo set (stage 26): each of its own object types
// once beside the run, a dark zone and a cover zone on the run, a warp zone
// away from it, and the stage's camera, light, fog and message files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kQuartersStage = 26;
// The rows of "set0026_s.bin".
std::vector<SetRow> QuartersStageRows();
bool WriteQuartersStageFiles(const std::string& gdRoot);

} // namespace demodata
