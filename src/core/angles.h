// Angles and values: 16-bit angle arithmetic that wraps, stepping angles and
// floats toward a target, and the angles of a direction vector.
#pragma once
#include <cstdint>

struct qzVector;
struct qzAngle3;

// Angles are 16-bit (0x10000 a turn) in int fields; arithmetic wraps.
inline constexpr float kRadiansToAngle = 10430.38043493439f;

// The target when the signed 16-bit difference target - current lies within
// ±step; otherwise current moved by step toward it (down when the difference
// is negative, so a half turn away steps down).
std::uint16_t AngleApproach(int target, int step, int current);
// *angle turned toward target by at most step with AngleApproach and kept as
// a signed 16-bit value; 1 when it is there after the turn.
int AngleTurnToward(std::int32_t* angle, int target, int step);
// (a - b) as a signed 16-bit value.
int AngleDiff(int a, int b);
// The magnitude of AngleDiff (0x8000 stays 0x8000).
std::uint16_t AngleDiffAbs(int a, int b);
// The angle between unit vectors p and q (0 to 0x8000); with an axis, when
// axis · (q × p) < 0, 0x10000 minus that angle.
int AngleBetween(const qzVector* axis, const qzVector* p, const qzVector* q);
// a - b × floor(a / b); 0 when b is 0.
float FloatMod(float a, float b);
// The target when it lies within step of current, else current moved by step.
float FloatApproach(float current, float target, float step);
// The fade stepper of the system screens: 0, changing nothing, when *value
// already equals target; else *value moved by step toward target, clamped at
// it, and 1.
int ValueApproachStep(float* value, float target, float step);
// out->y = atan2(v.x, -v.z), out->z = atan2(-v.y, horizontal length), in angle
// units, minus the same angles of `reference` when one is given. out->x is
// not touched.
void AnglesFromDirection(const qzVector* v, const qzVector* reference, qzAngle3* out);
// The x and z angles (angle units, truncated) that tilt the up axis (0, 1, 0)
// onto the direction v when turned about X and then about Z:
// x = atan2(v.z, |(v.x, v.y)|), z = atan2(-v.x, v.y).
void VectorToAngles(const qzVector* v, std::int32_t* angleX, std::int32_t* angleZ);
