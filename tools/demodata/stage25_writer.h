// The trap chamber's demo set (stage 25, and its two-player twin stage 59):
// each of its own object types once beside the run, and the stage's camera,
// light, fog and message files.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kTrapChamberStage = 25;
// The rows of "set0025_s.bin", the treasure hunt's three pieces on the run
// (x 30, 50 and 70 at z 0); stage 59's "set0059_s.bin" holds the same but
// for the pieces, which lie far off the run.
std::vector<SetRow> TrapChamberStageRows();
bool WriteTrapChamberStageFiles(const std::string& gdRoot);

} // namespace demodata
