// Stage 22's small moving decorations: the machine's pistons and the lamps of
// the light boxes.
#pragma once
#include <cstdint>

// The machine's work: each piston's speed (0.5 to 1.5) and extension (0 to 20).
inline constexpr int kMechaPistons = 6;
struct MechaWork {
    float speed[kMechaPistons];
    float extension[kMechaPistons];
};
// One frame of the pistons: bit i of `bits` set moves piston i out; an end
// is clamped and turns the piston on the same frame.
void MechaStep(MechaWork* w, std::uint8_t* bits);

// The factor on the LIGHT_A panel's bounding radius while it is drawn
// scaled by (p1 + 1, p2 + 1): max(p1, p2) + 1.
float LightPanelRadiusScale(float p1, float p2);
// The LIGHT_BCDE kind of its first parameter: truncated, 0 below, 3 above.
int LightBoxKind(float p1);
// The brightness of lamp i of n in the chase at a frame: the lit lamp runs
// from the last to the first, 30 frames each, fading in over 8 frames while
// the one before fades out; 0: not drawn.
float LightBoxLamp(int n, std::uint32_t frame, int i);
