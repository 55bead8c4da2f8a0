// 16-bit angles: the quarter-wave sine table and its lookup, and the quaternion
// and axis rotations built on it. Only inputs given in radians (axis rotation)
// use the library's trigonometry.
#include "graphics/math/qz_matrix.h"

#include <array>
#include <cmath>

namespace {

// One quarter wave, 16 angle units a step, each value rounded to six decimals
// as the console library's table holds it. Built on first use from the
// library sine (correctly rounded for these arguments, so the table is the
// same whichever compiler built the program; not every compiler can fold the
// sine at compile time).
std::array<float, 1025> MakeSinTable() {
    std::array<float, 1025> t{};
    for (int i = 0; i <= 1024; ++i) {
        const double v = std::sin(i * 3.14159265358979323846 / 2048.0);
        t[i] = static_cast<float>(std::round(v * 1e6) / 1e6);
    }
    return t;
}
const std::array<float, 1025>& SinTable() {
    static const std::array<float, 1025> table = MakeSinTable();
    return table;
}

// Sine at step k of the whole turn, by the quadrant q of the step the lookup
// started from (so the interpolation partner stays on the same formula).
float SinStep(std::uint32_t q, std::uint32_t k) {
    const std::array<float, 1025>& quarter = SinTable();
    switch (q) {
    case 0x000: return quarter[k];
    case 0x400: return quarter[2048 - k];
    case 0x800: return -quarter[k - 2048];
    default: return -quarter[4096 - k];
    }
}

float CosStep(std::uint32_t q, std::uint32_t k) {
    const std::array<float, 1025>& quarter = SinTable();
    switch (q) {
    case 0x000: return quarter[1024 - k];
    case 0x400: return -quarter[k - 1024];
    case 0x800: return -quarter[3072 - k];
    default: return quarter[k - 3072];
    }
}

float Lookup(std::int32_t angle, float (*step)(std::uint32_t, std::uint32_t)) {
    const std::uint32_t u = static_cast<std::uint32_t>(angle);
    const std::uint32_t i = (u >> 4) & 0xFFF;
    const std::uint32_t f = u & 0xF;
    const std::uint32_t q = i & 0xC00;
    const float a = step(q, i);
    if (f == 0) return a;
    const float delta = step(q, i + 1) - a;
    const float weight = static_cast<float>(f) * 0.0625f;
    return a + delta * weight;
}

} // namespace

float qzSinAng(std::int32_t angle) { return Lookup(angle, SinStep); }
float qzCosAng(std::int32_t angle) { return Lookup(angle, CosStep); }

void qzQuatToMtx44(float out[16], float x, float y, float z, float w) {
    const float m[16] = {
        1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y), 0.0f,
        2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x), 0.0f,
        2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y), 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f,
    };
    for (int i = 0; i < 16; ++i) out[i] = m[i];
}

void qzMtx44RotAxis(float out[16], const qzVector* axis, float radians) {
    qzVector a;
    qzVecNormalizeTo(&a, axis);
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    const float m[16] = {
        c + t * a.x * a.x, t * a.x * a.y + a.z * s, t * a.x * a.z - a.y * s, 0.0f,
        t * a.x * a.y - a.z * s, c + t * a.y * a.y, t * a.y * a.z + a.x * s, 0.0f,
        t * a.x * a.z + a.y * s, t * a.y * a.z - a.x * s, c + t * a.z * a.z, 0.0f,
        0.0f, 0.0f, 0.0f, 1.0f,
    };
    for (int i = 0; i < 16; ++i) out[i] = m[i];
}

namespace {

struct HalfAngles {
    float sx, cx, sy, cy, sz, cz;
};

HalfAngles Halves(const qzAngle3* a) {
    const std::int32_t hx = a->x >> 1, hy = a->y >> 1, hz = a->z >> 1;
    return {qzSinAng(hx), qzCosAng(hx), qzSinAng(hy), qzCosAng(hy), qzSinAng(hz), qzCosAng(hz)};
}

} // namespace

void qzEulerToQuatXYZ(float wxyz[4], const qzAngle3* angles) {
    const HalfAngles h = Halves(angles);
    wxyz[0] = h.cx * h.cy * h.cz + h.sx * h.sy * h.sz;
    wxyz[1] = h.cz * h.cy * h.sx - h.sz * h.cx * h.sy;
    wxyz[2] = h.cx * h.cz * h.sy + h.sx * h.cy * h.sz;
    wxyz[3] = h.cx * h.cy * h.sz - h.sx * h.sy * h.cz;
}

void qzEulerToQuatZXY(float wxyz[4], const qzAngle3* angles) {
    const HalfAngles h = Halves(angles);
    wxyz[0] = h.cx * h.cy * h.cz + h.sx * h.sy * h.sz;
    wxyz[1] = h.cz * h.cy * h.sx + h.sz * h.cx * h.sy;
    wxyz[2] = h.cx * h.cz * h.sy - h.sx * h.cy * h.sz;
    wxyz[3] = h.cx * h.cy * h.sz - h.sx * h.sy * h.cz;
}

void qzQuatLerp(float out[4], const float q0[4], const float q1[4], float t) {
    float dot = 0.0f;
    for (int i = 0; i < 4; ++i) dot += q0[i] * q1[i];
    const float w1 = dot <= 0.0f ? -t : t;
    float r[4];
    float sq = 0.0f;
    for (int i = 0; i < 4; ++i) {
        r[i] = q0[i] * (1.0f - t) + q1[i] * w1;
        sq += r[i] * r[i];
    }
    // Opposite-signed blends never cancel out, so the sum is zero only for
    // zero inputs; those are passed through rather than divided by zero.
    const float length = sq > 0.0f ? std::sqrt(sq) : 1.0f;
    for (int i = 0; i < 4; ++i) out[i] = r[i] / length;
}
