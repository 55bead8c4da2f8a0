// The weak-point golem fight's demo files (module "boss_golemE", stage 67):
// the golem arena's files under its own names.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kBossGolemEStage = 67;
// The rows of "set_b_Golem_e_s.bin": the bobbing platform down in the pit.
std::vector<SetRow> BossGolemERows();
bool WriteBossGolemEFiles(const std::string& gdRoot);

} // namespace demodata
