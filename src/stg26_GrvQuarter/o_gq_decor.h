// The tomb stages' decor and machinery: what their tests share.
#pragma once
#include <cstdint>

// A motion object's next frame at the pace p2 + 1 (100 frames a loop; a
// pace that overshoots twice over starts the loop again).
float DecorMotionStep(float frame, float p2);
// The look variant of a scale float: trunc(|p|) mod n.
int DecorVariant(float p, int n);
// The arrow's pulse: all four bytes alike.
std::uint32_t ArrowPulse(std::uint32_t frameCounter);
