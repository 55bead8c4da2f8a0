// The final boss's second phase's demo files (module "boss_last2", stage 66):
// its module stub, light file, message files, its two sound-bank slots, its
// music as a short tone and the super forms' archives.
#pragma once
#include <string>

namespace demodata {

inline constexpr int kBossLast2Stage = 66;
bool WriteBossLast2Files(const std::string& gdRoot);

} // namespace demodata
