// The demo course's vines: placement rows of stage 03's bungee, rolling, hub
// and tangle vines, well off the recorded run (which keeps to z = 0).
#pragma once
#include "tools/demodata/stage_data_writer.h"

#include <vector>

namespace demodata {

// Rows of stage 03's object list.
inline constexpr std::uint16_t kDemoRolTutaId = 9;
inline constexpr std::uint16_t kDemoRolTutaTateId = 13;
inline constexpr std::uint16_t kDemoKaramiId = 17;
inline constexpr std::uint16_t kDemoBangieTutaId = 19;

std::vector<SetRow> DemoVineRows();

} // namespace demodata
