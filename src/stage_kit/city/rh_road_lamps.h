// The road lamps' timings that the highway's road objects and arrows and
// the city streets' props share: the arrows' chasing lamps and the road
// objects' two lamps blinking in turn.
#pragma once
#include <cstdint>

// The arrows' chasing lamps for the global frame counter: lamp i's level
// (0: not drawn). Lamps 2, 1, 0 light in turn, 30 frames each, each fading
// in over 8 frames while the one before fades out.
float RhArrowLampLevel(std::uint32_t frame, int lamp);
// The road object's first lamp's alpha (the second shows 255 minus it).
int RhRobjLampAlpha();
