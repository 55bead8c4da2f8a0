// Geometry utilities: distances, intersections, bounds, the capsule-box
// contact test, float rounding, the plane mirror of the stack top, the
// point-to-screen projection and resource paths.
#include "graphics/math/qz_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/IO/Path.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/view/qz_view.h"

namespace {
// Answers geometric queries on points, lines, planes, boxes and capsules, and adds a few helpers
// for matrices, projection, rounding and paths. Lines and planes are both a point plus a
// direction, which for a plane is its normal and need not have unit length. The capsule test is
// the largest part: it rejects by bounds, then looks for a face crossed by the axis, then measures
// one end against all six faces. Most functions depend only on their arguments, but the mirror
// changes the top of the matrix stack and the screen projection reads it.
constexpr float kParallelLines = 0.975f;
// Compared with the cosine between line and plane normal, so a line within about 1.4 degrees of
// the plane counts as parallel.
constexpr float kParallelPlane = 0.025f;
// Absolute tolerance, used both for components of unit vectors and for lengths in world units.
constexpr float kEps = 0.025f;

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
qzVector Mul(const qzVector& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
qzVector Cross(const qzVector& a, const qzVector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Len(const qzVector& a) { return std::sqrt(Dot(a, a)); }
// A zero vector stays zero instead of dividing by zero; the capsule test relies on this to
// recognise faces without area.
qzVector Normalised(const qzVector& a) {
    const float l = Len(a);
    return l > 0.0f ? Mul(a, 1.0f / l) : qzVector{0.0f, 0.0f, 0.0f};
}
// Each component of a and b within the tolerance.
bool Near(const qzVector& a, const qzVector& b) {
    return std::fabs(a.x - b.x) <= kEps && std::fabs(a.y - b.y) <= kEps && std::fabs(a.z - b.z) <= kEps;
}

// |a·b| / (|a|·|b|) with the roots in double precision, as single precision.
float CosineAbs(const qzVector& a, const qzVector& b) {
    const double la = std::sqrt(static_cast<double>(Dot(a, a)));
    const double lb = std::sqrt(static_cast<double>(Dot(b, b)));
    // A zero direction therefore counts as parallel to every plane but to no line.
    if (la == 0.0 || lb == 0.0) return 0.0f;
    return static_cast<float>(std::fabs(static_cast<double>(Dot(a, b))) / (la * lb));
}

float Det3(const qzVector& r0, const qzVector& r1, const qzVector& r2) { return Dot(r0, Cross(r1, r2)); }

// Corners of each face and the neighbour face across each of its edges.
constexpr int kFaceCorners[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4}, {2, 1, 5, 6}, {0, 4, 5, 1}, {3, 2, 6, 7}};
// Entry k is the face sharing the edge from corner k to corner k + 1, so both tables must change
// together.
constexpr int kFaceNeighbours[6][4] = {{4, 3, 5, 2}, {2, 5, 3, 4}, {0, 5, 1, 4}, {0, 4, 1, 5}, {2, 1, 3, 0}, {0, 3, 1, 2}};

// Step 3a of the capsule test: where the capsule's axis crosses the face
// plane, is it inside the face or near enough to its edges or corners?
bool AxisCrossesFace(const qzCapsule& c, const qzVector* corners, const qzVector normals[6], int f,
                     const qzVector& u, float length) {
    const qzVector& n = normals[f];
    const qzVector& c0 = corners[kFaceCorners[f][0]];
    // Solves n·(p0 + u·t) = n·c0. The caller only gets here when |n·u| exceeds kEps, which keeps
    // the divisor away from zero.
    const float t = -(Dot(n, c.p0) - Dot(n, c0)) / Dot(n, u);
    const qzVector x = Add(c.p0, Mul(u, t));
    const float dA = Len(Sub(x, c.p0));
    const float dB = Len(Sub(x, c.p1));
    const float dMin = std::min(dA, dB);
    int inside = 0, nearEdges = 0, nearCorners = 0;
    for (int k = 0; k < 4; ++k) {
        const qzVector& a = corners[kFaceCorners[f][k]];
        const qzVector& b = corners[kFaceCorners[f][(k + 1) % 4]];
        const qzVector e = Sub(a, b);
        const float ee = Dot(e, e);
        const qzVector y = ee > 0.0f ? Add(a, Mul(e, Dot(e, Sub(x, a)) / ee)) : a;
        // Points from the crossing towards the edge. It equals the neighbour's outward normal only
        // if the crossing lies on the inner side of that edge and the faces meet at a right angle.
        const qzVector g = Normalised(Sub(y, x));
        const qzVector& m = normals[kFaceNeighbours[f][k]];
        // The crossing must lie between the ends or within the radius of one. With length 10, a
        // crossing 4 along gives 4 + 6 - 10 = 0 and passes; one at 12 gives 12 + 2 - 10 = 4 and
        // needs a radius of at least 2.
        const bool onSegment = c.r >= dA || c.r >= dB || std::fabs(dA + dB - length) <= kEps;
        if (Near(m, g) && onSegment) {
            ++inside;
            continue;
        }
        // Neither end reaches the crossing; leaving here also keeps the root below from going
        // negative.
        if (dMin > c.r) continue;
        // Radius of the disc a sphere cuts from a plane dMin away: radius 5 and dMin 3 give 4.
        const float h = std::sqrt(c.r * c.r - dMin * dMin);
        // The two distances add up to the edge length only when y lies between a and b; otherwise
        // the corners are tried.
        if (Len(Sub(a, y)) + Len(Sub(b, y)) - kEps <= std::sqrt(ee) + kEps) {
            if (h > Len(Sub(x, y))) ++nearEdges;
        } else if (Len(Sub(a, x)) <= h || Len(Sub(b, x)) <= h) {
            ++nearCorners;
        }
    }
    // Edge and corner hits are not added together: two inside, one edge and one corner do not
    // pass.
    return inside == 4 || inside + nearEdges == 4 || inside + nearCorners == 4;
}
} // namespace

// The direction may have any length, and a zero one measures to the line's point. foot is written
// before p is read for the last time, so they must be different vectors.
float qzPointLineDistance(const qzLine* line, qzVector* foot, const qzVector* p) {
    const float dd = Dot(line->dir, line->dir);
    const float t = dd != 0.0f ? Dot(Sub(*p, line->point), line->dir) / dd : 0.0f;
    const qzVector f = Add(line->point, Mul(line->dir, t));
    if (foot) *foot = f;
    const qzVector d = Sub(*p, f);
    const float sq = Dot(d, d);
    // The limit applies to the squared distance, so anything closer than about 0.158 reads as 0.
    return sq < 0.025f ? 0.0f : std::sqrt(sq);
}

float qzPointPlaneDistanceFoot(const qzPlane* plane, qzVector* foot, const qzVector* p) {
    const float nn = Dot(plane->dir, plane->dir);
    if (nn == 0.0f) {
        if (foot) *foot = *p;
        return 0.0f;
    }
    // e is scaled by the normal's length. For normal (0, 2, 0) through the origin and p at y = 3,
    // e is 6 and nn is 4: the foot moves down 2 × 1.5 = 3 and the distance is 6 / 2 = 3.
    const float e = Dot(plane->dir, Sub(*p, plane->point));
    if (foot) *foot = Sub(*p, Mul(plane->dir, e / nn));
    return std::fabs(e) / std::sqrt(nn);
}

// The cosine limit accepts lines up to about 12.8 degrees apart, in the same or opposite
// directions.
int qzLinesParallel(const qzLine* a, const qzLine* b) { return CosineAbs(a->dir, b->dir) > kParallelLines; }

int qzLinePlaneParallel(const qzPlane* plane, const qzLine* line) {
    return CosineAbs(plane->dir, line->dir) < kParallelPlane;
}

float qzLineLineDistance(const qzLine* a, const qzLine* b, qzLine* out) {
    if (qzLinesParallel(a, b)) {
        if (out) *out = {};
        return qzPointPlaneDistanceFoot(a, nullptr, &b->point);
    }
    if (!out) return 0.0f;
    const qzVector n = Cross(a->dir, b->dir);
    // Rows n, dA, dB; right-hand sides n·pB, dA·pA, dB·pB.
    const qzVector r0 = n, r1 = a->dir, r2 = b->dir;
    const float k0 = Dot(n, b->point), k1 = Dot(a->dir, a->point), k2 = Dot(b->dir, b->point);
    const float det = Det3(r0, r1, r2);
    // Cramer's rule with the columns passed as rows, which leaves a determinant unchanged.
    const qzVector cx = {r0.x, r1.x, r2.x}, cy = {r0.y, r1.y, r2.y}, cz = {r0.z, r1.z, r2.z};
    const qzVector k = {k0, k1, k2};
    out->point = {Det3(k, cy, cz) / det, Det3(cx, k, cz) / det, Det3(cx, cy, k) / det};
    out->dir = n;
    return 0.0f;
}

float qzLinePlaneIntersect(qzVector* out, const qzLine* line, const qzPlane* plane) {
    if (!out) return 0.0f;
    // Without a crossing, out receives the foot of the line's point on the plane and the distance
    // is returned. A result of 0 can thus also mean a line lying in the plane.
    if (qzLinePlaneParallel(plane, line)) return qzPointPlaneDistanceFoot(plane, out, &line->point);
    const float t = -(Dot(plane->dir, line->point) - Dot(plane->dir, plane->point)) / Dot(plane->dir, line->dir);
    *out = Add(line->point, Mul(line->dir, t));
    return 0.0f;
}

// The weights sum to 1; t = 0.5 gives 0.125, 0.375, 0.375, 0.125. t is not clamped, so values
// outside 0 to 1 run past the end points.
void qzBezierPoint(const qzBezier* curve, qzVector* out, float t) {
    const float s = 1.0f - t;
    const float w[4] = {s * s * s, 3.0f * t * s * s, 3.0f * t * t * s, t * t * t};
    qzVector r{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i) r = Add(r, Mul(curve->p[i], w[i]));
    *out = r;
}

// Not normalised: the length is twice the triangle's area, zero for points in a line, and swapping
// the last two points flips it.
void qzTriangleNormal(const qzVector* points, qzVector* out) {
    *out = Cross(Sub(points[1], points[0]), Sub(points[2], points[0]));
}

void qzBoundsOf8(const qzVector* points, qzVector* max, qzVector* min) {
    qzVector hi = points[0], lo = points[0];
    for (int i = 1; i < 8; ++i) {
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y), std::max(hi.z, points[i].z)};
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y), std::min(lo.z, points[i].z)};
    }
    *max = hi;
    *min = lo;
}

// Boxes that merely touch overlap. The arguments go min before max, the reverse of the two bounds
// functions.
int qzBoundsOverlap(const qzVector* minA, const qzVector* maxA, const qzVector* minB, const qzVector* maxB) {
    return minA->x <= maxB->x && minB->x <= maxA->x && minA->y <= maxB->y && minB->y <= maxA->y &&
           minA->z <= maxB->z && minB->z <= maxA->z;
}

void qzCapsuleBounds(const qzCapsule* c, qzVector* max, qzVector* min) {
    *max = {std::max(c->p0.x, c->p1.x) + c->r, std::max(c->p0.y, c->p1.y) + c->r, std::max(c->p0.z, c->p1.z) + c->r};
    *min = {std::min(c->p0.x, c->p1.x) - c->r, std::min(c->p0.y, c->p1.y) - c->r, std::min(c->p0.z, c->p1.z) - c->r};
}

// Corners must follow the order of kFaceCorners, with 0 to 3 around one face and 4 to 7 opposite
// them, wound so that the computed normals point outwards.
int qzCapsuleBoxTest(const qzCapsule* capsule, const qzVector* corners) {
    qzVector capMax, capMin, boxMax, boxMin;
    qzCapsuleBounds(capsule, &capMax, &capMin);
    qzBoundsOf8(corners, &boxMax, &boxMin);
    if (!qzBoundsOverlap(&capMin, &capMax, &boxMin, &boxMax)) return 0;

    const qzCapsule& c = *capsule;
    const float length = qzVecDistance(&c.p1, &c.p0);
    // Zero when both ends coincide; no face then passes the crossing check, and the capsule is
    // judged by p0 alone.
    const qzVector u = Normalised(Sub(c.p1, c.p0));
    qzVector normals[6];
    for (int f = 0; f < 6; ++f) {
        const qzVector& c0 = corners[kFaceCorners[f][0]];
        normals[f] = Normalised(Cross(Sub(corners[kFaceCorners[f][2]], c0), Sub(corners[kFaceCorners[f][1]], c0)));
    }

    bool allInside = true;
    int insideCount = 0, touching = 0;
    float outsideSum = 0.0f;
    for (int f = 0; f < 6; ++f) {
        const qzVector& n = normals[f];
        if (std::fabs(Dot(n, u)) > kEps && AxisCrossesFace(c, corners, normals, f, u, length)) return 1;
        const float nn = Dot(n, n);
        if (nn == 0.0f) {
            allInside = false;
            continue;
        }
        // Signed distance from p0 to the face along its unit normal, positive while p0 is behind
        // the face.
        const float s = -(Dot(n, c.p0) - Dot(n, corners[kFaceCorners[f][0]])) / nn;
        const qzVector p = Add(c.p0, Mul(n, s));
        // If p0 lies exactly on the face the difference is zero and does not match, so the face
        // counts as touching at distance 0.
        if (Near(n, Normalised(Sub(p, c.p0)))) {
            ++insideCount;
        } else {
            allInside = false;
            const float d = Len(Sub(c.p0, p));
            if (d <= c.r) ++touching;
            outsideSum += d;
        }
    }
    // Goes on only if p0 is behind or within the radius of each face, so outsideSum holds touching
    // distances alone from here.
    if (!allInside && insideCount + touching != 6) return 0;
    // Near an edge, this matches the diagonal distance when both distances are equal: with radius
    // 1, 0.7 twice gives 1.96 < 2 and hits, 0.75 twice gives 2.25 and misses.
    if (touching == 2) return 2.0f * c.r * c.r > outsideSum * outsideSum ? 1 : 0;
    return touching < 2 ? 1 : 0;
}

void qzMtxScaleAlong(const qzLine* plane) {
    const qzVector& d = plane->dir;
    const float f = std::sqrt(d.x * d.x + d.z * d.z);
    const float r = std::sqrt(f * f + d.y * d.y);
    if (r == 0.0f) return;  // no plane to mirror through
    // 10430.378 is 65536 / 2π, radians to 16-bit angle units. The clamp matters because rounding
    // could push the ratio past 1, where acos gives NaN. A normal of (0, 1, 0) gives about 16384,
    // a quarter turn, negated below.
    std::int32_t t = static_cast<std::int32_t>(std::acos(std::clamp(f / r, -1.0f, 1.0f)) * 10430.378f);
    if (d.y >= 0.0f) t = -t;
    // With the normal along y the Y angle is free; 0 keeps the mirror on y.
    std::int32_t w = 0;
    if (f != 0.0f) {
        w = static_cast<std::int32_t>(std::acos(std::clamp(d.z / f, -1.0f, 1.0f)) * 10430.378f);
        if (d.x < 0.0f) w = -w;
    }
    const qzVector& p = plane->point;
    // The calls after the scale undo those before it in reverse order with the same integer
    // angles, so only the flip across the plane remains.
    qzMtxTranslateOrTop(nullptr, p.x, p.y, p.z);
    qzMtxRotYOrTop(nullptr, w);
    qzMtxRotXOrTop(nullptr, t);
    qzMtxScale(1.0f, 1.0f, -1.0f);
    qzMtxRotXOrTop(nullptr, -t);
    qzMtxRotYOrTop(nullptr, -w);
    qzMtxTranslateOrTop(nullptr, -p.x, -p.y, -p.z);
}

// Uses the stack top and projection as they are at the call, so both must be set up first; the
// depth is dropped.
void qzPointToScreen(float out[2], const qzVector* p) {
    const float* s = qzProjection.screen;
    const QXVProjectionRecord projection = {s[0], s[2], s[5], s[6], s[10], s[11], s[14]};
    float viewport[6];
    QXVViewportGet(viewport);
    float z;
    QXVWorldToScreen(qzMatrixStack.top, &projection, viewport, p->x, p->y, p->z, &out[0], &out[1], &z);
}

// Rounds away from zero: 2.1 gives 3 and -2.1 gives -3.
float qzFloatCeilAway(float x) { return std::copysign(std::ceil(std::fabs(x)), x); }
float qzFloatTrunc(float x) { return std::copysign(std::floor(std::fabs(x)), x); }
// Keeps the sign of x: -2.75 gives -0.75, which added to qzFloatTrunc's -2 restores x.
float qzFloatFrac(float x) {
    float whole;
    return std::modf(x, &whole);
}

// A null path is treated as empty. A result too long for the buffer is cut to size - 1 bytes
// without notice, and the terminator is always written unless out is null or size is 0.
void qzResourcePathResolve(const char* path, char* out, std::size_t size) {
    if (!out || size == 0) return;
    const std::string normal = Magic::IO::Path::Normalize(path ? path : "");
    const std::size_t n = std::min(normal.size(), size - 1);
    std::memcpy(out, normal.data(), n);
    out[n] = '\0';
}
