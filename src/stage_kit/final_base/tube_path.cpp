// The tube paths: points beyond a path's ends and walks along it.
#include "src/stage_kit/final_base/tube_path.h"

#include <cmath>

#include "src/world/path.h"

namespace {

constexpr float kPastEndStep = 100.0f;

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The point `steps` chord lengths of 100 beyond `from` along the chord
// from `back` to `from`; a chord of no length adds nothing.
qzVector Beyond(const qzVector& from, const qzVector& back, float steps) {
    const qzVector d = Sub(from, back);
    const float l = Length(d);
    if (l == 0.0f) return from;
    const float k = kPastEndStep * steps / l;
    return {from.x + d.x * k, from.y + d.y * k, from.z + d.z * k};
}

const qzVector* PointsOf(const PathRecord* path) { return static_cast<const qzVector*>(path->points); }

} // namespace

int TubePathPoint(int index, int count, const qzVector* p, qzVector* out) {
    if (count <= 0 || !p) {
        *out = {0.0f, 0.0f, 0.0f};
        return 1;
    }
    if (index >= 0 && index < count) {
        *out = p[index];
        return 0;
    }
    // The chord of the last two segments, or of the only one.
    const int span = count >= 3 ? 2 : count - 1;
    if (index >= count) *out = Beyond(p[count - 1], p[count - 1 - span], static_cast<float>(index - count + 1));
    else *out = Beyond(p[0], p[span], static_cast<float>(-index));
    return 1;
}

int TubePathAdvance(const PathRecord* path, int* segment, float* fraction, float distance, qzVector* position,
                    qzVector* direction) {
    if (!path || path->kind != 0 || path->count <= 0 || !path->points) return 0;
    const qzVector* p = PointsOf(path);
    const int count = path->count;
    int b = *segment;
    float s = *fraction;
    const bool forward = distance >= 0.0f;
    float x = std::fabs(distance);
    qzVector a, bb;
    int beyond = 0;
    float length = 0.0f;
    // A path whose points all coincide has no length anywhere: stop after
    // one pass over it and its ends.
    for (int guard = count + 4;; --guard) {
        beyond = TubePathPoint(b, count, p, &a) | TubePathPoint(b + 1, count, p, &bb);
        length = Length(Sub(bb, a));
        if (length == 0.0f) {
            if (beyond || guard <= 0) break;
            b += forward ? 1 : -1;
            s = forward ? 0.0f : 1.0f;
            continue;
        }
        float r = forward ? length - length * s : length * s;
        if (r < 0.0f) r = 0.0f;
        if (r >= x) {
            s = forward ? 1.0f - (r - x) / length : (r - x) / length;
            if (s < 0.0f) s = 0.0f;
            break;
        }
        x -= r;
        b += forward ? 1 : -1;
        s = forward ? 0.0f : 1.0f;
    }
    *segment = b;
    *fraction = s;
    const qzVector d = Sub(bb, a);
    *position = {a.x + d.x * s, a.y + d.y * s, a.z + d.z * s};
    if (direction) *direction = d;
    return beyond;
}
