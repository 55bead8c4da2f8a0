// The lagoon's upward current "WIND": an upright cylinder or cone that lifts
// players inside it, with a column of particles seen only under water in the
// lagoon region and a wind sound by the cameras' distance; its side stream
// "SIDEWIND", which pushes player 1 along a lying cylinder; and the short
// three-pulse rumble "VibSlightExec" of a jump in a current.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// The particles of a column of height H and top radius r, or of a stream of
// length L and radius R; placement floats give them, so they are kept to
// 0..4096 (a bad float gives none).
inline constexpr int kWindParticlesMax = 4096;
int WindParticleCount(float height, float topRadius);
int SideWindParticleCount(float length, float radius);

// Whether a player `d` from the axis at height y is inside a column of base
// radius R, top radius r and height H on a base at y0. A cone's radius at y
// is (y0 + K - y) R / (y0 + K), with the apex's absolute height y0 + K; one
// whose apex stands exactly at 0 has no inside. `apex` receives y0 + K.
bool LagoonWindInside(float baseRadius, float topRadius, float height, float baseY, float d, float y, float* apex);
// The sound volume for a camera `e` outside the column's surface (null when
// farther than 75.0), quieter above the water.
bool LagoonWindVolume(float e, bool aboveWater, int* volume);

void LagoonWindExec(Task* task);
void LagoonWindDestroy(Task* task);
void WindParticlesExec(Task* task);
void WindParticlesDisplay(Task* task);
bool WindParticlesVisible();

// The side stream: origin at the position, flowing along (-sin y, 0, -cos y)
// for rotation y, radius parameter 1, length parameter 2. The particle child
// is kept in the fourth work slot.
void SideWindExec(Task* task);
Task* SideWindParticlesCreate(Task* wind, int count);
void SideWindParticlesExec(Task* task);
// A particle's start: a random point of the disc of radius 0.8 R across the
// stream at a random distance t (0 to L) downstream: the point and t.
void SideWindPointInit(qzVector* point, std::int32_t angle, float length, float radius, float* distance);
// One frame of a particle: 1 to 2 further downstream; once beyond L (by
// chance, 0.05 a frame) or beyond L + 25 (always) it goes back to its start
// across the stream (distance 0).
void SideWindParticleStep(qzVector* point, float* distance, std::int32_t angle, float length);

// Three rumble pulses for the player, 30 frames apart.
Task* VibSlightCreate(int player);
void LagoonVibSlightExec(Task* task);
