// Small vector helpers shared by the collision pass and the player-body tests.
#pragma once
#include <cmath>
#include <cstring>

#include "graphics/math/qz_matrix.h"

namespace colli {
inline qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline qzVector Scale(const qzVector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Length(const qzVector& a) { return std::sqrt(Dot(a, a)); }
inline qzVector Cross(const qzVector& a, const qzVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline qzVector Neg(const qzVector& v) { return {-v.x, -v.y, -v.z}; }
inline bool IsZero(const qzVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
// The unit vector, or zero for a zero vector.
inline qzVector UnitOrZero(const qzVector& v) {
    const float l = Length(v);
    return l > 0.0f ? Scale(v, 1.0f / l) : qzVector{0.0f, 0.0f, 0.0f};
}
inline qzVector WithLength(const qzVector& v, float length) { return Scale(UnitOrZero(v), length); }
// The unit vector, or (0, 0, 0.1) for a zero vector.
inline qzVector UnitOr01(const qzVector& v) {
    const float l = Length(v);
    if (l == 0.0f) return {0.0f, 0.0f, 0.1f};
    return Scale(v, 1.0f / l);
}
inline void Identity(qzMatrix* m) {
    std::memset(m, 0, sizeof *m);
    m->m[0] = m->m[5] = m->m[10] = 1.0f;
}
// The vector turned by one of the matrix rotations (qzMtxRotY, qzMtxRotZ).
inline qzVector Turn(const qzVector& v, std::int32_t angle, void (*rotate)(qzMatrix*, std::int32_t)) {
    qzMatrix m;
    Identity(&m);
    rotate(&m, angle);
    qzVector out;
    qzVecTransform(&m, &v, &out);
    return out;
}
inline qzVector TurnY(const qzVector& v, std::int32_t angle) { return Turn(v, angle, qzMtxRotY); }
inline qzVector TurnZ(const qzVector& v, std::int32_t angle) { return Turn(v, angle, qzMtxRotZ); }
// The foot of `p` on the line through `a` along `u` (u need not be unit).
inline qzVector Foot(const qzVector& a, const qzVector& u, const qzVector& p) {
    const float uu = Dot(u, u);
    if (uu == 0.0f) return a;
    return Add(a, Scale(u, Dot(Sub(p, a), u) / uu));
}
} // namespace colli
