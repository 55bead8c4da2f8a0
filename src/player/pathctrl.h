// Path controllers: small tasks that watch players 1 and 2 near a path and
// post the command that puts a player on it (rides, grinds and hangs, water
// currents), the glowing-band display of a path, and two small helpers that
// objects of many kinds use (a common model drawn in one colour, a squared
// length).
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct PathRecord;
struct qzObject;
using TaskFunc = void (*)(Task*);

// A controller task's work (its work2), zeroed at creation.
struct PathControlWork {
    std::uint8_t state;       // 0 before the first run
    std::uint8_t ridingMask;  // bit n: this controller put player n on the path
    std::uint16_t frameCounter;
    std::uint16_t cooldown[2]; // frames since player 0 / 1 left the path
    qzVector boxMax;
    qzVector boxMin;
    qzVector reference; // grind-and-hang: (0, 1, 0) or (0, -1, 0)
    const PathRecord* path;
};

// A level-0 task "exec" with that exec and a zeroed work; null when either
// cannot be made. The caller stores the path into the work.
Task* PathControlCreate(TaskFunc exec);
// The box over all the path's point positions (no margin).
void PathControlBounds(PathControlWork* work);
// Player n inside the box with one of the path's first count - 1 points
// strictly nearer than r.
int PathPlayerNearPoint(const PathControlWork* work, int n, float r);
// Player n inside the box and at most `limit` from the path's segments.
int PathPlayerNearLine(int n, const PathControlWork* work, float limit);

// The controller execs a path may name.
void PathRideControl(Task* task);
void PathRideControl2(Task* task);
void PathHangControlInitUp(Task* task);
void PathHangControlInitDown(Task* task);
void PathHangControl(Task* task);
void PathCurrentControl(Task* task);
// A display for a task with a PathControlWork: the path as a glowing band.
void PathRibbonDisplay(Task* task);

// The common models objects draw in one colour; null entries draw nothing.
inline constexpr int kCommonModelCount = 7;
extern qzObject* CommonModels[kCommonModelCount];
// Looks the common models up in the data library (names "object_common_model%d").
void CommonModelsLoad();
// One common model at a position, turned (Z, X, Y; zero angles skipped) and
// scaled when given, in the constant colour (0.5, 0.2, 0.2, 0.2).
void DrawCommonModelColored(const qzVector* position, const std::int32_t* rotation, const float* scale, int index);
float VecLengthSquared(float x, float y, float z);
