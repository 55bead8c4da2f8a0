// The city chase's course functions: walking a position along a course of
// points (its ends continued in straight lines), the centre of a course's
// bounds, the three-term sine sum that shakes the vehicles, and the pose of
// the articulated truck on its course. The city chase's vehicles and the
// iron bar use them; the sine sum shakes other stages' pieces too.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct PathRecord;

// One row of a three-term sine sum: the angle multiplier and the amplitude
// (in degrees where the callers say so).
struct SineTerm {
    std::int32_t multiplier;
    float amplitude;
};

// A position on a course: segment i (from point i to point i + 1) and the
// fraction t along it. Segments beyond the ends lie on the straight
// continuations.
//
// Moves (segment, fraction) by `distance` along a course of positions and
// gives the point reached. 1 when a point beyond either end was used, else
// 0; a course of another kind (or without points) is left unchanged and
// gives 0.
int PathAdvance(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, qzVector* point);
// Point k of a course of positions, with k outside the course on the
// continuations (100 units a step).
qzVector PathPointAt(const PathRecord* path, std::int32_t k);
// The centre of the box around all the course's points.
void PathBoundsCentre(const PathRecord* path, qzVector* centre);
// The sum of the three sines of (t x multiplier), each times its amplitude.
float SumSineTerms3(std::int32_t t, const SineTerm* table);
// Radians to 16-bit angle units, truncated toward zero.
std::int32_t CeAngleOf(float radians);

// The truck's lengths behind its course position.
inline constexpr float kCeTruckFrontAxle = -29.7f;
inline constexpr float kCeTruckRearAxle = -171.72f;
inline constexpr float kCeTruckTail = -274.80f;

// Advances the stored course position by `distance` and poses the truck
// there: its front section between the axles, moved sideways by l1 (the rear
// by l2). `rear` and `side` may be null. The result is PathAdvance's.
int CeTruckPose(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, float l1, float l2,
                qzVector* position, qzAngle3* front, qzAngle3* rear, qzVector* side);
