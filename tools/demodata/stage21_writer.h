// The sand desert's demo set (stage 21): each of its own object types and
// its robots once beside the run, a charge of the pillar's group, and the
// stage's camera, light, fog and message files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kDesertStage = 21;
// The rows of "set0021_s.bin".
std::vector<SetRow> DesertStageRows();
bool WriteDesertStageFiles(const std::string& gdRoot);

} // namespace demodata
