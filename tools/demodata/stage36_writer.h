// The final base's fox's walker stage's demo set (stage 36): each object type
// of its list once beside the run, the goal door ahead on the run, and the
// stage's camera, light, message and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kFinalBaseKitsoStage = 36;
// Where the goal door stands: on the line the run script walks.
inline constexpr float kFinalBaseKitsoDoorX = 160.0f;
std::vector<SetRow> FinalBaseKitsoStageRows();
bool WriteFinalBaseKitsoStageFiles(const std::string& gdRoot);

} // namespace demodata
