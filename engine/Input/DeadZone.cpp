// Axis and radial dead zones of the pads.
#include "engine/Input/DeadZone.h"

#include <cmath>

namespace Magic::Input {

float AxisDeadZone(float value, float zone) {
    if (value > 0.0f) return value < zone ? 0.0f : (value - zone) / (1.0f - zone);
    return value > -zone ? 0.0f : (value + zone) / (1.0f - zone);
}

float Length(StickVector v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

StickVector RadialDeadZone(StickVector v, float zone) {
    const float length = Length(v);
    if (length < zone || 1.0f - zone <= 0.00001f) return {0.0f, 0.0f};
    StickVector unit = v;
    if (length > 0.00001f) unit = {v.x / length, v.y / length};
    return {(v.x - zone * unit.x) / (1.0f - zone), (v.y - zone * unit.y) / (1.0f - zone)};
}

} // namespace Magic::Input
