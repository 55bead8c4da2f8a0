// The opaque explosion of the desert stages: two nested fading shells.
#pragma once

struct Task;

// The opaque explosion: two nested fading shells at `point`; null when the
// task or its entity data cannot be had.
Task* EffectOpaqueExplosion(const float* point, float a, float b, float c);
void EffectOpaqueExplosionFree(Task* task);
