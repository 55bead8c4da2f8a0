// Provisional bodies of the common effects (particle kinds, flashes, the blast
// sphere, the wind), standing in until the stage effects are built: nothing
// is shown and no wind blows.
#include "src/particle_kinds.h"

void EffSpawnDust(const qzVector*, const qzVector*, float) {}
void EffSpawnRingSparkleFast(const qzVector*, const qzVector*, float) {}
void EffSpawnSnow(const qzVector*, const qzVector*, float) {}
void EffSpawnBombSmall(const qzVector*, const qzVector*, float, float) {}
void EffSpawnDustGravityDir(const qzVector*, const qzVector*, float, float) {}
void EffSpawnDustGlow(const qzVector*, const qzVector*, float, float) {}
void EffSpawnDustRandomDir(const qzVector*, float, float, float) {}
void EffSpawnDustRectB(const qzVector*, float, float, const qzAngle3*, float, float, float) {}
void FlashStart(const qzVector*, float, int, float) {}
void ExplosionSphereDraw(float, float) {}
int WindSample(const qzVector*, qzVector*) { return 0; }
