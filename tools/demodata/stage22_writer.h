// The machine factory's demo set (stage 22): each object type of its list
// once beside the run, the gravity lever and trigger off the run, and the
// stage's camera, light, fog, message, land-map and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kFactoryStage = 22;
// The rows of "set0022_s.bin": every type of the list once, in two lines
// beside the run along z = 0, the goal ring high above its place.
std::vector<SetRow> FactoryStageRows();
bool WriteFactoryStageFiles(const std::string& gdRoot);

} // namespace demodata
