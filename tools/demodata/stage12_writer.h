// Stage 12's demo set: its placement files placing each of its own object
// types beside the run, its module stub, camera, light, fog and message
// files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kYardStage = 12;
// The _s part's rows (row numbers of the stage's object list).
std::vector<SetRow> YardStageRows();
bool WriteYardStageFiles(const std::string& gdRoot);

} // namespace demodata
