// The engine room's demo set (stage 24): each object type of its list once
// beside the run, and the stage's camera, light, fog, message, land-map and
// module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kEngineRoomStage = 24;
// The rows of "set0024_s.bin": every type of the list once, in two lines
// beside the run along z = 0, the goal ring high above its place.
std::vector<SetRow> EngineRoomStageRows();
bool WriteEngineRoomStageFiles(const std::string& gdRoot);

} // namespace demodata
