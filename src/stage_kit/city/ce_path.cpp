// The city chase's course functions: walking along a course of positions,
// its bounds' centre, the three-term sine sum and the truck's pose.
#include "src/stage_kit/city/ce_path.h"

#include "src/world/path.h"

#include <cmath>

namespace {

// Walks a position, held as a segment and a fraction, along a course of points, and builds the
// truck's pose from several such walks. PathAdvance takes its segment ends from PathPointAt, which
// continues the course past both ends, so a walk can run off the course and come back. CeTruckPose
// moves the stored position once, then walks copies of it backwards to find the axles and the
// tail. The bounds and sine functions stand apart, and nothing is remembered between calls.
constexpr float kExtensionStep = 100.0f;
// 65536 divided by two pi: a half turn in radians comes out at about 32768.
constexpr float kRadiansToAngle = 10430.378f;

const PathPoint0* PointsOf(const PathRecord* path) { return static_cast<const PathPoint0*>(path->points); }

bool Walkable(const PathRecord* path) {
    // The top bit of the kind is masked off before the comparison, so it does not affect whether a
    // course can be walked.
    return path && (path->kind & 0x7FFF) == kPathPositions && path->count > 0 && path->points;
}

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
qzVector Scale(const qzVector& a, float f) { return {a.x * f, a.y * f, a.z * f}; }
float Length(const qzVector& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// `v` made `length` long; a zero vector stays zero.
qzVector Resized(const qzVector& v, float length) {
    const float l = Length(v);
    return l > 0.0f ? Scale(v, length / l) : qzVector{0.0f, 0.0f, 0.0f};
}

// The vector turned a quarter turn about y, flat.
qzVector SideOf(const qzVector& v) {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&m, 0x4000);
    qzVector out;
    qzVecTransform(&m, &v, &out);
    out.y = 0.0f;
    return out;
}

void AnglesOf(const qzVector& v, qzAngle3* out) {
    // The minus sign makes a climbing direction give a negative x angle; a y angle of 0 faces
    // along +z.
    out->x = CeAngleOf(std::atan2(-v.y, std::sqrt(v.x * v.x + v.z * v.z)));
    out->y = CeAngleOf(std::atan2(v.x, v.z));
    out->z = 0;
}

} // namespace

std::int32_t CeAngleOf(float radians) { return static_cast<std::int32_t>(radians * kRadiansToAngle); }

// The course needs at least one point. With five points, k = 6 lies 200 units past the last and k
// = -2 lies 200 before the first. With a single point the direction is zero, so every k gives that
// point.
qzVector PathPointAt(const PathRecord* path, std::int32_t k) {
    const PathPoint0* p = PointsOf(path);
    const int count = path->count;
    if (k >= 0 && k < count) return p[k].position;
    // The continuations run on from each end along the line through the
    // end point and the point two before it (the other end on a shorter
    // course).
    const int back = count > 2 ? 2 : count - 1;
    if (k < 0) {
        const qzVector& first = p[0].position;
        return Add(first, Resized(Sub(first, p[back].position), kExtensionStep * static_cast<float>(-k)));
    }
    const qzVector& last = p[count - 1].position;
    const qzVector dir = Sub(last, p[count - 1 - back].position);
    return Add(last, Resized(dir, kExtensionStep * static_cast<float>(k - count + 1)));
}

int PathAdvance(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, qzVector* point) {
    if (!Walkable(path)) return 0;
    const int count = path->count;
    std::int32_t i = *segment;
    float t = *fraction;
    float d = distance;
    bool beyond = false;
    qzVector a, b;
    float len;
    auto load = [&] {
        // Segment i needs point i + 1, so the last segment on the course is count - 2. Once set,
        // the flag holds for the rest of the call, even if the walk ends back on the course.
        if (i < 0 || i + 1 >= count) beyond = true;
        a = PathPointAt(path, i);
        b = PathPointAt(path, i + 1);
        len = Length(Sub(b, a));
    };
    // Where the continuation itself has no length (the end points coincide)
    // the walk could never get anywhere: it stops on that segment.
    auto stuck = [&] { return len <= 0.0f && (i < 0 || i + 1 >= count); };
    float s, tNew;
    if (d > 0.0f) {
        float rest;
        for (;;) {
            load();
            // What is left of this segment. On segments 10 long, from fraction 0.5 with 8 to go, 5
            // is used up here and 3 remain, so the walk ends on the next segment at 0.3.
            rest = len - t * len;
            if (rest < 0.0f) rest = 0.0f;
            if (d <= rest || stuck()) break;
            d -= rest;
            ++i;
            t = 0.0f;
        }
        s = len > 0.0f ? (rest - d) / len : 0.0f;
        tNew = 1.0f - s;
        if (tNew < 0.0f) {
            s = 1.0f;
            tNew = 0.0f;
        }
        // A segment without length is held at its start, fraction 0.
        if (len <= 0.0f) {
            s = 1.0f;
            tNew = 0.0f;
        }
    } else {
        float back;
        for (;;) {
            load();
            // The backward walk, which a distance of zero also takes. From fraction 0.5 of a
            // segment 10 long, -3 leaves 5 - 3 = 2, which is fraction 0.2.
            back = t > 1.0f ? len : t * len;
            if (-d <= back || stuck()) break;
            d += back;
            --i;
            t = 1.0f;
        }
        tNew = len > 0.0f ? (d + back) / len : 0.0f;
        s = 1.0f - tNew;
        if (s < 0.0f) {
            tNew = 1.0f;
            s = 0.0f;
        }
    }
    *segment = i;
    *fraction = tNew;
    *point = Add(Scale(a, s), Scale(b, tNew));
    return beyond ? 1 : 0;
}

void PathBoundsCentre(const PathRecord* path, qzVector* centre) {
    *centre = {0.0f, 0.0f, 0.0f};
    if (!path || path->count <= 0 || !path->points) return;
    const PathPoint0* p = PointsOf(path);
    qzVector lo = p[0].position, hi = p[0].position;
    for (int k = 1; k < path->count; ++k) {
        const qzVector& q = p[k].position;
        lo = {std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z)};
        hi = {std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z)};
    }
    *centre = {(hi.x + lo.x) / 2.0f, (hi.y + lo.y) / 2.0f, (hi.z + lo.z) / 2.0f};
}

float SumSineTerms3(std::int32_t t, const SineTerm* table) {
    float sum = 0.0f;
    for (int n = 0; n < 3; ++n) {
        // Multiplied unsigned so that a large t wraps instead of overflowing; the wrap drops whole
        // turns, since a turn is 65536 units.
        const auto angle = static_cast<std::int32_t>(static_cast<std::uint32_t>(t) *
                                                     static_cast<std::uint32_t>(table[n].multiplier));
        sum += qzSinAng(angle) * table[n].amplitude;
    }
    return sum;
}

int CeTruckPose(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, float l1, float l2,
                qzVector* position, qzAngle3* front, qzAngle3* rear, qzVector* side) {
    qzVector f{};
    const int result = PathAdvance(path, segment, fraction, distance, &f);
    auto behind = [&](float by) {
        // Copies, so that looking behind does not move the truck's stored position.
        std::int32_t i = *segment;
        float t = *fraction;
        qzVector q{};
        PathAdvance(path, &i, &t, by, &q);
        return q;
    };
    const qzVector r1 = behind(kCeTruckFrontAxle);
    const qzVector r2 = behind(kCeTruckRearAxle);
    // The front section lies on the straight line between its axles, not on the curve. On a
    // straight course its middle is 100.71 units behind the course position.
    const qzVector v1 = Sub(r1, r2);
    const qzVector s1Dir = SideOf(v1);
    // Given at its raw length, the level distance between the axles, not as a unit vector.
    if (side) *side = s1Dir;
    const qzVector s1 = Resized(s1Dir, l1);
    AnglesOf(v1, front);
    *position = Add(Add(r2, Scale(v1, 0.5f)), s1);
    if (rear) {
        const qzVector r3 = behind(kCeTruckTail);
        const qzVector s2 = Resized(SideOf(Sub(r2, r3)), l2);
        // The rear's direction runs between the already shifted points, so an l2 different from l1
        // also turns it against the front.
        AnglesOf(Sub(Add(r2, s1), Add(r3, s2)), rear);
    }
    return result;
}
