// The harbour battle's demo set (stage 57): rings and the list's clip-only
// rows beside the start, the stage's land value map and camera files (its
// light, fog and message files are stage 10's).
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

std::vector<SetRow> HarbourBattleRows();
bool WriteHarbourBattleFiles(const std::string& gdRoot);

} // namespace demodata
