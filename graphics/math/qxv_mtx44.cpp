// 4x4 float matrices of the render glue (row-major float[16], row vectors).
#include "graphics/math/qxv_mtx44.h"

#include <cmath>
#include <cstring>

namespace {

// Works on plain float[16] arrays with no state between calls. The vector product, transpose and
// inverse finish their result in a local array before writing out, so each can run in place. The
// inverse answers with this identity when the determinant is too small to divide by, and the
// caller gets no other sign of it.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Uses memcpy, so the two arrays must not overlap; callers pass a local result or kIdentity as the
// source.
void Copy16(float out[16], const float in[16]) {
    std::memcpy(out, in, 16 * sizeof(float));
}

}  // namespace

void QXVMtx44Set(float out[16], const float values[16]) {
    std::memmove(out, values, 16 * sizeof(float));
}

// Translation sits in elements 12 to 14: v = (0, 0, 0, 1) returns the last row of m.
void QXVVec4MulMtx44(float out[4], const float v[4], const float m[16]) {
    float r[4];
    for (int c = 0; c < 4; ++c)
        r[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c];
    for (int c = 0; c < 4; ++c)
        out[c] = r[c];
}

void QXVMtx44Transpose(float out[16], const float in[16]) {
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[4 * c + r] = in[4 * r + c];
    Copy16(out, t);
}

void QXVMtx44Inverse(float out[16], const float in[16]) {
    const float* m = in;
    // 2x2 minors of the top two rows (s) and the bottom two rows (c).
    const float s0 = m[0] * m[5] - m[4] * m[1], s1 = m[0] * m[6] - m[4] * m[2],
                s2 = m[0] * m[7] - m[4] * m[3];
    const float s3 = m[1] * m[6] - m[5] * m[2], s4 = m[1] * m[7] - m[5] * m[3],
                s5 = m[2] * m[7] - m[6] * m[3];
    const float c5 = m[10] * m[15] - m[14] * m[11], c4 = m[9] * m[15] - m[13] * m[11];
    const float c3 = m[9] * m[14] - m[13] * m[10], c2 = m[8] * m[15] - m[12] * m[11];
    const float c1 = m[8] * m[14] - m[12] * m[10], c0 = m[8] * m[13] - m[12] * m[9];
    // Each minor of the top two rows is paired with the bottom-row minor of the other two columns.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The limit is absolute, so small scales fall under it too: a uniform scale of 0.004 has
    // determinant 6.4e-8 and yields the identity.
    if (std::fabs(det) <= 1.1920929e-07f) {
        Copy16(out, kIdentity);
        return;
    }
    const float k = 1.0f / det;
    const float r[16] = {
        (m[5] * c5 - m[6] * c4 + m[7] * c3) * k,     (-m[1] * c5 + m[2] * c4 - m[3] * c3) * k,
        (m[13] * s5 - m[14] * s4 + m[15] * s3) * k,  (-m[9] * s5 + m[10] * s4 - m[11] * s3) * k,
        (-m[4] * c5 + m[6] * c2 - m[7] * c1) * k,    (m[0] * c5 - m[2] * c2 + m[3] * c1) * k,
        (-m[12] * s5 + m[14] * s2 - m[15] * s1) * k, (m[8] * s5 - m[10] * s2 + m[11] * s1) * k,
        (m[4] * c4 - m[5] * c2 + m[7] * c0) * k,     (-m[0] * c4 + m[1] * c2 - m[3] * c0) * k,
        (m[12] * s4 - m[13] * s2 + m[15] * s0) * k,  (-m[8] * s4 + m[9] * s2 - m[11] * s0) * k,
        (-m[4] * c3 + m[5] * c1 - m[6] * c0) * k,    (m[0] * c3 - m[1] * c1 + m[2] * c0) * k,
        (-m[12] * s3 + m[13] * s1 - m[14] * s0) * k, (m[8] * s3 - m[9] * s1 + m[10] * s0) * k,
    };
    Copy16(out, r);
}

// Scales all 16 elements, w column included, so a point divided by its w afterwards comes out
// unchanged for a non-zero s.
void QXVMtx44Scale(float out[16], const float in[16], float s) {
    for (int i = 0; i < 16; ++i)
        out[i] = in[i] * s;
}
