// A flying body coming back off the walls about it: the city chase's crash
// pieces and the city cars' wreck bounce so.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/world/land.h"

#include <cstdint>

// Walls: each side probe (-x, +x, -z, +z) that found a surface steeper than
// 0.9 along its axis and not flagged 0x1000 stops a body that has reached or
// passed it at the surface, that velocity component turned away from the
// wall at 0.7 of its size. Surfaces the body has not reached are left alone.
// Gives the number of walls the body came off.
inline constexpr std::uint32_t kCeWallIgnored = 0x1000;
int CeWallBounce(const LandSixAxisQuery* walls, qzVector* position, qzVector* velocity);
