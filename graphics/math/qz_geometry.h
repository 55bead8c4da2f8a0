// Geometry utilities of the graphics library: distances between points, lines
// and planes, line-plane intersection, Bezier points, triangle normals,
// axis-aligned boxes, the capsule-box contact test, float rounding, the mirror
// of the stack top through a plane, point-to-screen projection and resource
// path normalising.
#pragma once
#include <cstddef>

#include "graphics/math/qz_matrix.h"

// A line {point, direction} or a plane {point, normal}.
struct qzLine {
    qzVector point;
    qzVector dir;
};
using qzPlane = qzLine;

struct qzBezier {
    qzVector p[4];
};
struct qzCapsule {
    qzVector p0, p1;
    float r;
};
static_assert(sizeof(qzCapsule) == 28);

// Distance of P from the line; the foot is written when asked. 0 when the
// squared distance is below 0.025.
float qzPointLineDistance(const qzLine* line, qzVector* foot, const qzVector* p);
// Distance of P from the plane (abs(n·(P − p0)) / |n|); the foot when asked.
float qzPointPlaneDistanceFoot(const qzPlane* plane, qzVector* foot, const qzVector* p);
// 0 with the crossing point and the normal dA × dB in `out` for lines that are
// not parallel; else `out` zeroed and the distance of B's point from A taken
// as a plane.
float qzLineLineDistance(const qzLine* a, const qzLine* b, qzLine* out);
// 0 with the intersection in `out`; for a line parallel to the plane the
// distance of the line's point (its foot in `out`). A null out returns 0.
float qzLinePlaneIntersect(qzVector* out, const qzLine* line, const qzPlane* plane);
int qzLinesParallel(const qzLine* a, const qzLine* b);
int qzLinePlaneParallel(const qzPlane* plane, const qzLine* line);
void qzBezierPoint(const qzBezier* curve, qzVector* out, float t);
// (p1 − p0) × (p2 − p0), not normalised; `points` holds three points.
void qzTriangleNormal(const qzVector* points, qzVector* out);
void qzBoundsOf8(const qzVector* points, qzVector* max, qzVector* min);
// 1 when the boxes overlap on all three axes (touching counts).
int qzBoundsOverlap(const qzVector* minA, const qzVector* maxA, const qzVector* minB, const qzVector* maxB);
void qzCapsuleBounds(const qzCapsule* capsule, qzVector* max, qzVector* min);
// 1 when the capsule touches the box of eight corners (faces in the corner
// order of the face table, normals pointing out).
int qzCapsuleBoxTest(const qzCapsule* capsule, const qzVector* corners);
// Mirrors the stack top through the plane through `plane->point` normal to
// `plane->dir`. A normal along the y axis mirrors through y alone.
void qzMtxScaleAlong(const qzLine* plane);
// Screen x, y in virtual units of the point through the stack top.
void qzPointToScreen(float out[2], const qzVector* p);
float qzFloatCeilAway(float x);
float qzFloatTrunc(float x);
float qzFloatFrac(float x);
// The normalised path, NUL-terminated and cut to `size` bytes.
void qzResourcePathResolve(const char* path, char* out, std::size_t size);
