// The bat hunter's space stage demo sets (stage 44 and its two-player twin,
// stage 50): each object type of the list once beside the run, and the
// stages' camera, light, fog, message, hint and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kSpaceHuntStage = 44;
inline constexpr int kSpaceHunt2PStage = 50;
// The rows of "set00NN_s.bin": every type of the list once, in two lines
// beside the run along z = 0, the goal ring high above its place.
std::vector<SetRow> SpaceHuntStageRows();
bool WriteSpaceHuntStageFiles(const std::string& gdRoot);

} // namespace demodata
