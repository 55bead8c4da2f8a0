// The lift of an updraft on a player, which the canyon's wind, the lagoon's
// current and the final base's water stream share.
#pragma once

#include <cstdint>

// The lift of a wind on a player at height y: a 64-frame pulse between half
// and full strength, weaker higher up:
// (0.5 + 0.25 (cos(frame x 1024) + 1)) x (1.5 - (y - y0) / h) x 0.175.
float WindLiftForce(std::uint32_t frame, float y, float y0, float h);
