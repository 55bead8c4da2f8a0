// The air stream of an open blow-out hatch "HatchAirExec": 35 points that
// swirl about the stream's axis and flow in toward its mouth, each reborn at
// the far end when its time is up, drawn as two passes of additive
// billboards.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

inline constexpr int kHatchAirPoints = 35;

struct HatchAirWork {
    qzVector points[kHatchAirPoints];
    std::uint16_t life[kHatchAirPoints];
    int count;
    float length; // the stream length a
    float size;   // the particle size
};

// A new point of a stream of length a for the random numbers r (start
// distance), rx and ry (the tilt angles, each 0..1): start distance
// z0 = 0.07 a + a r (mode 2) or 0.07 a + a (0.8 + 0.2 r) (other modes); the
// point (0, 0, z0) tilted by -40..40 degrees about x and -45..45 about y;
// the lifetime the frames the 0.96 flow needs to bring z0 down to 0.07 a,
// held to 1..65000. Mode 1 puts the point at the mouth (scaled by
// 0.07 a / z0).
void HatchAirSpawnPoint(qzVector* point, std::uint16_t* life, float a, int mode, float r, float rx, float ry);
void HatchAirRespawn(qzVector* point, std::uint16_t* life, float a, int mode);
// One frame's flow: the swirl (172 units about z) and the inward scale
// (0.985, 0.985, 0.96).
void HatchAirFlow(HatchAirWork* w);

// With a parent: a child with entity data; without: a level-3 task
// "HatchAirExec" that clips itself by distance. Null when it cannot be made.
Task* HatchAirCreate(const qzAngle3* angles, const qzVector* position, float length, float size, Task* parent);
void HatchAirExec(Task* task);
// Whether the stream is drawn at this view depth (ahead of the camera): from
// 100 behind the camera to 300 ahead of it, both ends included.
bool HatchAirInView(float depth);
void HatchAirDisplay(Task* task);
void HatchAirRelease(Task* task);
