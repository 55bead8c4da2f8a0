// Dust and splash emitter patterns: rings of puffs around a point, puffs
// along the edges of a rectangle, single puffs thrown in a random direction.
// Each spawns through one common particle kind and keeps no state.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

// Circles: count puffs (1 to 255) around the centre; the factor is both the
// puffs' scale and the multiplier of their speeds.
void EffSpawnDustCircle(const qzVector* centre, const qzVector* base, float radius, float factor, int count);
void EffSpawnDustSmallCircle(const qzVector* centre, const qzVector* base, float radius, float factor, int count);
void EffSpawnSplashCircle(const qzVector* centre, const qzVector* base, float radius, float factor, int count);
void EffSpawnDustBrownCircle(int count, const qzVector* centre, const qzVector* base, float radius, float factor);
void EffSpawnDustFineCircle(int count, const qzVector* centre, const qzVector* base, float radius, float factor);
// Rings from a random start angle, no base velocity.
void EffSpawnDustRing6(const qzVector* centre, float radius, float factor);
void EffSpawnDustRingRandom(const qzVector* centre, float radius, float factor, int count);
// One puff `distance` from the point in a random direction.
void EffSpawnDustRandomDirLight(const qzVector* point, float distance, float speed, float scale);
void EffSpawnDustRandomDir(const qzVector* point, float distance, float speed, float scale);
// Puffs along the edges of a rectangle in the object's local x-z plane,
// `density` puffs per 10 units, each thrown outward at `speed`.
void EffSpawnDustOutline(const qzVector* centre, float halfX, float halfZ, const qzAngle3* angles, float scale,
                         float density, float speed);
void EffSpawnDustRect(const qzVector* centre, float halfX, float halfZ, const qzAngle3* angles, float scale,
                      float density, float speed);
// Turned about Y then Z; the X angle is not used.
void EffSpawnDustRectB(const qzVector* centre, float halfX, float halfZ, const qzAngle3* angles, float scale,
                       float density, float speed);
// A puff of poison gas at a point, drifting with the velocity: a dust puff
// in the gas colour, with the dust's random spin.
inline constexpr std::uint32_t kGasPuffColour = 0xFF80FF50u;
void EffSpawnGasPuff(const qzVector* point, const qzVector* velocity, float scale, int parameter);
// One dust puff of the given size, moving with the velocity (the plain dust
// particle).
void EffSpawnPuff(const qzVector* position, const qzVector* velocity, float scale);
// Puffs on a grid over a rectangle in the object's local x-z plane (turned
// by Z, Y, X), 10 / density apart from corner to corner, each thrown away
// from the centre at `speed` (a puff on the centre stays). No puffs
// without a positive density or with a side of kDustGridSideMax steps or more.
inline constexpr float kDustGridSideMax = 64.0f;
void EffSpawnDustGrid(const qzVector* centre, float halfX, float halfZ, const qzAngle3* angles, float scale,
                      float density, float speed);
