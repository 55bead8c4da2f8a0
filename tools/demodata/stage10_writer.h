// The harbour stage's demo set: its placement files placing each of its own
// object types and its enemies along the quay, its camera, light, fog and
// message files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kHarbourStage = 10;
// The _s part's rows (row numbers of the stage's object list).
std::vector<SetRow> HarbourStageRows();
bool WriteHarbourStageFiles(const std::string& gdRoot);

} // namespace demodata
