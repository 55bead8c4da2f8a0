// Dead zones of pad axes: a rest band around the centre that reads as 0, the
// rest of the range stretched to stay 0..1.
#pragma once
#include "engine/Input/Device.h"

namespace Magic::Input {

inline constexpr float kTriggerDeadZone = 0.1f;
inline constexpr float kStickDeadZone = 0.24f;

// One axis: 0 within `zone` of the centre, else (|v| - zone) / (1 - zone)
// with the sign of v.
float AxisDeadZone(float value, float zone);

// A stick: zero while shorter than `zone`, else shortened by `zone` along its
// direction and scaled by 1 / (1 - zone).
StickVector RadialDeadZone(StickVector v, float zone);

float Length(StickVector v);

} // namespace Magic::Input
