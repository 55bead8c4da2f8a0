// The ghost boss's demo files (module "boss_zararud", stage 63): its module
// stub, its placement pair, its message files, its sound bank and its music
// as short tones.
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <string>
#include <vector>

namespace demodata {

inline constexpr int kBossZarArudStage = 63;
inline constexpr std::uint16_t kBossZarArudDoorRow = 45;
// The rows of "set_b_ZarArud_s.bin": rings on the floor ring about the
// pillar, the treasure hunter's claws on a level-up stand by its start, and
// two doors of sandglass key 0 on the wall, one rising (tilt 0) and one
// sliding.
std::vector<SetRow> BossZarArudRows();
bool WriteBossZarArudFiles(const std::string& gdRoot);

} // namespace demodata
