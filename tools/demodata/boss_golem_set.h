// The golem fight's demo files (module "boss_golem", stage 64): its module
// stub, its placement pair, its message files, its sound bank and its music
// as short tones.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kBossGolemStage = 64;
// The rows of "set_b_Golem_s.bin": rings round the pit floor and the bobbing
// platform down in the pit.
std::vector<SetRow> BossGolemRows();
bool WriteBossGolemFiles(const std::string& gdRoot);

} // namespace demodata
