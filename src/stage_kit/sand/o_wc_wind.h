// The canyon's updraft "WIND": the column or cone of rising air that lifts
// players, and the lift it gives.
#pragma once

#include <cstdint>

#include "src/stage_kit/sand/wind_lift.h"

// Which test a wind uses for a player, and whether he is inside.
enum class WindShape { Cylinder, Cone };
struct WindColumn {
    int kind;     // 0: the canyon updraft (with flying rocks), 1: plain wind
    float radius; // base radius R
    float height; // H
    float top;    // top radius r
    float baseY;  // y0
};
// The cone when R differs from r and (kind 1 or y below 600.0), else the
// cylinder.
WindShape WindShapeFor(const WindColumn& w, float y);
// The cone's apex height above its base: as if the column ended at 600.0
// when it reaches above it.
float WindApex(const WindColumn& w);
// Inside: within 2.0 of the column's height span and within the radius at d
// from the axis (the cylinder's R, or R - 20.0 for kind 0; the cone's R / (y0
// + A) x (y0 + A - y)). A cone whose apex lies at the height 0 has no inside.
bool WindInside(const WindColumn& w, float d, float y);

inline constexpr float kWindMaxRise = 3.0f;
inline constexpr float kWindMaxForce = 0.175f;
inline constexpr float kWindMaxHeight = 1110.0f;

struct Task;

// One player's frame in a wind: the lift counter (0 to 127) and whether the
// character command 8 is posted.
struct WindCounterIn {
    int counter;
    int action;
    float rise;         // vertical speed
    float forwardSpeed; // the player work's forward speed
    bool jumpHeld;
};
struct WindCounterOut {
    int counter;
    bool command8;
};
// Floating in action 6 or 78, or 59 below the forward speed 0.3, counts up;
// anything else resets unless jump is held. Rising faster than 2.0, or 30
// frames counted, posts command 8 and resets (again unless jump is held).
WindCounterOut WindCounterStep(const WindCounterIn& in);

// The wind task's work: each player's previous and last height.
struct WindWork {
    float previous[2];
    float last[2];
};

void CanyonWind(Task* task);
void CanyonWindExec(Task* task);
// A kind-0 wind's new flying rock below the column (a plain wind blows none), while fewer than 100
// whole rocks are up: a chance of 0.4 a frame (0.15 in two-player play, on
// the second of two draws), at a random point within the top radius (less
// 5.0 when above it) of the axis, 40.0 below the base.
void CanyonWindSpawnRock(Task* task);
// The rumble of a jump in a wind: the slight shake (power 2, 20 frames) in
// three pulses 20 frames apart.
Task* VibSlightStart(int player);
