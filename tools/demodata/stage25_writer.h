// The trap chamber's demo set (stage 25, and its two-player twin stage 59):
// each of its own object types once beside the run, and the stage's camera,
// light, fog and message files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kTrapChamberStage = 25;
// The rows of "set0025_s.bin" (stage 59's "set0059_s.bin" too).
std::vector<SetRow> TrapChamberStageRows();
bool WriteTrapChamberStageFiles(const std::string& gdRoot);

} // namespace demodata
