// Angles and values: 16-bit angle steps and differences, the angle between
// vectors, float modulo and stepping, and the yaw and pitch of a direction.
#include "src/core/angles.h"

#include "graphics/math/qz_matrix.h"

#include <cmath>
#include <cstdlib>

// Steps and compares angles by casting their difference to a signed 16-bit value, which picks the
// shorter way round across the wrap. The steppers land on the target instead of overshooting it,
// and the vector functions convert atan2 and acos results to the same units, truncating toward
// zero.
std::uint16_t AngleApproach(int target, int step, int current) {
    // From 0xFFF0 to 0x0010 the cast gives +32, so a step of 16 goes up and wraps to 0.
    const int diff = static_cast<std::int16_t>(target - current);
    if (diff >= -step && diff <= step) return static_cast<std::uint16_t>(target);
    return static_cast<std::uint16_t>(diff < 0 ? current - step : current + step);
}

int AngleDiff(int a, int b) { return static_cast<std::int16_t>(a - b); }

int AngleTurnToward(std::int32_t* angle, int target, int step) {
    *angle = static_cast<std::int16_t>(AngleApproach(target, step, *angle));
    return AngleDiff(target, *angle) == 0;
}

std::uint16_t AngleDiffAbs(int a, int b) { return static_cast<std::uint16_t>(std::abs(AngleDiff(a, b))); }

namespace {

float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

qzVector Cross(const qzVector& a, const qzVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

int RadiansToAngle(float radians) { return static_cast<int>(radians * kRadiansToAngle); }

} // namespace

int AngleBetween(const qzVector* axis, const qzVector* p, const qzVector* q) {
    const float d = Dot(*p, *q);
    // Rounding can push the dot product of unit vectors just outside -1 to 1, where acos would
    // give NaN.
    if (d <= -1.0f) return 0x8000;
    if (d >= 1.0f) return 0;
    const int angle = RadiansToAngle(std::acos(d));
    // The axis tells the two turning directions apart: a quarter turn is 0x4000 on one side and
    // 0xC000 on the other.
    if (axis && Dot(*axis, Cross(*q, *p)) < 0.0f) return 0x10000 - angle;
    return angle;
}

float FloatMod(float a, float b) {
    if (b == 0.0f) return 0.0f;
    // floor makes the result take the sign of b: -1 by 4 gives 3, where fmod would give -1.
    return a - b * std::floor(a / b);
}

float FloatApproach(float current, float target, float step) {
    const float diff = target - current;
    if (diff >= -step && diff <= step) return target;
    return diff < 0.0f ? current - step : current + step;
}

int ValueApproachStep(float* value, float target, float step) {
    // The call that reaches the target still returns 1; only the next one returns 0.
    if (*value == target) return 0;
    if (*value < target) {
        *value += step;
        if (*value > target) *value = target;
    } else {
        *value -= step;
        if (*value < target) *value = target;
    }
    return 1;
}

namespace {

// Yaw about y (0 looks down -z) and pitch of a direction, in angle units.
void DirectionAngles(const qzVector& v, int* yaw, int* pitch) {
    *yaw = RadiansToAngle(std::atan2(v.x, -v.z));
    *pitch = RadiansToAngle(std::atan2(-v.y, std::sqrt(std::fmax(v.x * v.x + v.z * v.z, 0.0f))));
}

} // namespace

void AnglesFromDirection(const qzVector* v, const qzVector* reference, qzAngle3* out) {
    int yaw = 0, pitch = 0;
    DirectionAngles(*v, &yaw, &pitch);
    if (reference) {
        int refYaw = 0, refPitch = 0;
        DirectionAngles(*reference, &refYaw, &refPitch);
        // The difference is not wrapped: 0x7000 minus -0x7000 stays 0xE000.
        yaw -= refYaw;
        pitch -= refPitch;
    }
    out->y = yaw;
    out->z = pitch;
}

void VectorToAngles(const qzVector* v, std::int32_t* angleX, std::int32_t* angleZ) {
    const float across = std::sqrt(v->x * v->x + v->y * v->y);
    *angleX = static_cast<std::int32_t>(std::atan2(v->z, across) * kRadiansToAngle);
    *angleZ = static_cast<std::int32_t>(std::atan2(-v->x, v->y) * kRadiansToAngle);
}
