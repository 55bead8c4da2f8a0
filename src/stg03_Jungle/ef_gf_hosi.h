// The floating lights "HosiExec": a cloud of small glowing points about one
// player, centred between him and his camera. The points drift and rise in
// ten groups; a point that leaves the ball of radius 250 comes back on the
// far side. Made by HosiStart (stg03_objects.h).
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;

inline constexpr int kHosiGroups = 10;
inline constexpr float kHosiRadius = 250.0f;

// The light work: 10 x perGroup points relative to the centre, and the
// creator's slot that holds the task (cleared when the task goes).
struct HosiWork {
    qzVector* points;
    int perGroup;
    Task** slot;
};

// Moves the points of one group by `step`; a point that would leave the
// ball is put at step minus itself instead.
void HosiGroupMove(qzVector* points, int count, const qzVector& step);
void HosiExec(Task* task);
void HosiDisplay(Task* task);
void HosiDestructor(Task* task);
