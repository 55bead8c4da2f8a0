// The warp-hole effect ("WpHoleExec"): a cloud of glittering points spiralling
// into a hole's entrance or out of its exit, with two glow sprites that follow
// how far the hole is open.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzTexList;

inline constexpr int kWpHolePoints = 254;

struct WpHoleCloud {
    qzVector points[kWpHolePoints];
    std::uint16_t timers[kWpHolePoints];
    std::int32_t count;
    Task** resultSlot;
};
struct WpHoleWork {
    float radius;
    float pointSize;
    float opening; // 0 to 1, written by the hole every frame
    WpHoleCloud* cloud;
};
// Entity byte 0 (action) is the end (0 entrance, 1 exit); byte 1 (command)
// the glow direction.

// The point cloud's texture and the glow's ("sikake_37_32", "sikake_33_128").
extern qzTexList WpHolePointTexList;
extern qzTexList WpHoleGlowTexList;

// Null when clipped or out of memory; the task is also stored in *result.
Task* WpHoleCreate(int end, const qzVector* position, float radius, float pointSize, Task** result);
void WpHoleExec(Task* task);
void WpHoleDisplay(Task* task);
// One point seeded for a hole of radius R (its timer returned through *timer).
qzVector WpHoleSeed(float radius, int end, bool anywhere, std::uint16_t* timer);
