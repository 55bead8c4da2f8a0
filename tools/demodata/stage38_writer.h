// The flooded final base's demo set (stage 38): each object type of its list
// once beside the run, a stream and a rising current the run crosses, and the
// stage's camera, light, fog, message and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kFloodedBaseStage = 38;
// The rows of "set0038_s.bin": every type of the list once, in two lines
// beside the run along z = 0, the goal ring high above its place.
std::vector<SetRow> FloodedBaseStageRows();
bool WriteFloodedBaseStageFiles(const std::string& gdRoot);

} // namespace demodata
