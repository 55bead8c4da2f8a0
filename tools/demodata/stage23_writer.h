// The desert base's demo set (stage 23): each of its own object types, stage
// 28's containers and its robots and creatures once beside the run, and the
// stage's camera, light, fog and message files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kDesertBaseStage = 23;
// The rows of "set0023_s.bin".
std::vector<SetRow> DesertBaseStageRows();
bool WriteDesertBaseStageFiles(const std::string& gdRoot);

} // namespace demodata
