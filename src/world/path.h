// Paths: polylines through a stage with an orientation at each point (rails,
// tubes, water currents, enemy lines). The queries sample a path at a distance
// along it, find the segment that holds a distance, sum segment lengths and
// find the point nearest to a given point; ManagePath takes a stage's list
// and starts the controllers its paths name.
//
// Paths are static tables in the stages' code, not file data: native records.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
using TaskFunc = void (*)(Task*);

// Point kinds (the low 15 bits of PathRecord::kind); bit 15 joins the last
// point to the first.
inline constexpr std::int16_t kPathPositions = 0;
inline constexpr std::int16_t kPathAngles = 1;
inline constexpr std::int16_t kPathUpVectors = 2;
inline constexpr std::uint16_t kPathLoop = 0x8000;

// Kind 0: positions only.
struct PathPoint0 {
    qzVector position;
};
static_assert(sizeof(PathPoint0) == 12);

// Kind 1: the up vector as two angles, (-sin b cos a, cos b cos a, sin a).
struct PathPoint1 {
    std::int16_t a;
    std::int16_t b;
    float length; // to the next point (0 reads as 1.0 in the sampler)
    qzVector position;
};
static_assert(sizeof(PathPoint1) == 20);

// Kind 2: the up vector stored.
struct PathPoint2 {
    qzVector up;
    float length;
    qzVector position;
};
static_assert(sizeof(PathPoint2) == 28);

struct PathRecord {
    std::int16_t kind;
    std::int16_t count;
    float length; // the sum of the segment lengths
    const void* points;
    TaskFunc controller; // exec of the path's controller task, or null
};

// The stage's paths the hunt's path pieces run around (set by the stage's
// load); a negative count: none.
extern const PathRecord* const* PiecePathList;
extern std::int32_t PiecePathCount;

// The sampler's input (distance) and output.
struct PathSample {
    std::int32_t a0, b0; // the segment start's angles
    std::int32_t a, b;   // at the sample
    float distance;      // wrapped for loops
    qzVector position;
    qzVector up0;
    qzVector up;
    qzVector direction; // unit, segment start to end
};
static_assert(sizeof(PathSample) == 68);

// The "ManagePath" task of the loaded stage, null when none.
extern Task* PathManagerTask;

// Starts the stage's path task and a controller for each path that names one.
// `paths` is null-terminated. 1, or 0 when the task cannot be made.
int ManagePath(const PathRecord* const* paths);
// Starts the controller task a path names, with the path in its work. The
// path controllers (player layer) register it; the world may not include
// them. While it is null no controller is started.
extern void (*PathControllerStart)(const PathRecord* path);
// The position of point `index` of any kind: 1, or 0 for an index outside the path.
int PathGetPoint(const PathRecord* path, int index, qzVector* out);
// 1 with the sample filled at sample->distance; 0 for kind 0, an empty path or
// a distance outside an open path.
int PathGetPosition(const PathRecord* path, PathSample* sample);
// The first segment whose cumulative end is at or beyond `distance`: 1; 0 with
// index = count when the distance lies beyond them; 0 without writing for kind 0.
int PathFindSegment(const PathRecord* path, float distance, int* index);
// The sum of the first n stored segment lengths: 1; 0 when n is outside
// 0..count or for kind 0.
int PathGetLengthTo(const PathRecord* path, int n, float* length);
// The smallest distance from `point` to the path's segments, the foot point
// and the distance along the path of the foot (either out may be null); 0 with
// nothing written for kind 0 or an empty path.
float PathNearestPoint(const PathRecord* path, const qzVector* point, qzVector* foot, float* along);
// The up vector of the angle pair (a, b) of kind-1 paths.
qzVector PathUpFromAngles(std::int32_t a, std::int32_t b);

// --- The path-grab layer ---

// The work of a path-grab task (its fourth work area): the path players
// catch and hang from, the path's box enlarged by 50, the re-grab counters
// of players 1 and 2, the up vector, the mode and the caught players' bits.
struct PathGrabWork {
    const PathRecord* path;
    qzVector boxMin;
    qzVector boxMax;
    qzVector up;
    std::int16_t regrab[2];
    std::uint8_t mode;
    std::uint8_t caught;
    std::uint8_t started;
};
// The exec of a path-grab task: catches players near its path.
void PathGrabExec(Task* task);
