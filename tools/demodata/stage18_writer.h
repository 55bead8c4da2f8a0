// The lagoon's demo set (stage 18): each of its own object types and its
// enemies once beside the run on the beach floor, and the stage's camera,
// light, fog, message and hint files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kLagoonStage = 18;
// The rows of "set0018_s.bin".
std::vector<SetRow> LagoonStageRows();
bool WriteLagoonStageFiles(const std::string& gdRoot);

} // namespace demodata
