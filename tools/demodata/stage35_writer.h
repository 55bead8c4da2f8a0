// The final base's villain's walker stage's demo set (stage 35): each object type
// of its list once beside the run, the goal door ahead on the run, and the
// stage's camera, light, message and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kFinalBaseGorvakStage = 35;
// Where the goal door stands: on the line the run script walks.
inline constexpr float kFinalBaseGorvakDoorX = 160.0f;
std::vector<SetRow> FinalBaseGorvakStageRows();
bool WriteFinalBaseGorvakStageFiles(const std::string& gdRoot);

} // namespace demodata
