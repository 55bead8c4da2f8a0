// The common particle kinds and flashes that objects start: dust, sparkles,
// snow puffs, bomb smoke, explosion flashes and spheres, and the wind sample.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

void EffSpawnDust(const qzVector* position, const qzVector* velocity, float scale);
void EffSpawnRingSparkleFast(const qzVector* position, const qzVector* velocity, float size);
void EffSpawnSnow(const qzVector* position, const qzVector* velocity, float size);
void EffSpawnBombSmall(const qzVector* position, const qzVector* velocity, float scale, float value);
void EffSpawnDustGravityDir(const qzVector* position, const qzVector* velocity, float scale, float value);
void EffSpawnDustGlow(const qzVector* position, const qzVector* velocity, float scale, float value);
void EffSpawnDustRandomDir(const qzVector* position, float distance, float speed, float scale);
void EffSpawnDustRectB(const qzVector* position, float halfWidth, float halfDepth, const qzAngle3* rotation,
                       float scale, float density, float speed);
// A flash with sparks at a point.
void FlashStart(const qzVector* position, float scale, int sparks, float depthOffset);
// The blast sphere of an explosion under the current matrix.
void ExplosionSphereDraw(float radius, float ratio);
// 1 and the wind at the point in *wind, or 0 where no wind blows.
int WindSample(const qzVector* position, qzVector* wind);
