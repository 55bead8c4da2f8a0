// The final base's bat-hunter stage's demo set (stage 37): the clear switch
// on the run so the run walks onto it, the goal door beyond it, the base's
// platforms, block launchers, laser and time switch off to the side, a few
// rings, and the stage's camera, light, message and module files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kFinalBaseSorlaStage = 37;
// Where the clear switch lies: on the line the run script walks.
inline constexpr float kFinalBaseSorlaSwitchX = 60.0f;
std::vector<SetRow> FinalBaseSorlaStageRows();
bool WriteFinalBaseSorlaStageFiles(const std::string& gdRoot);

} // namespace demodata
