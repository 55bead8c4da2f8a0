// The final boss's first phase's demo files (module "boss_last1", stage 65):
// its module stub, its placement pair, light file, message files, its two
// sound-bank slots and its music as short tones.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kBossLast1Stage = 65;
// The rows of "set_b_Last1_s.bin": rings inside the arena and two sparks.
std::vector<SetRow> BossLast1Rows();
bool WriteBossLast1Files(const std::string& gdRoot);

} // namespace demodata
