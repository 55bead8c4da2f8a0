// The treasure hunters' short bursts on the common particle kinds: the sparks
// an iron-breaking punch strikes, and the flames of the earthflame special
// that burst high over their target.
#include "src/figure/characters.h"

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "src/player/player.h"

namespace {

constexpr float kClawSparkScale = 2.0f;
constexpr float kFlameScale = 10.0f;

} // namespace

void CreateClawSparkEffect(const qzVector* point, int) {
    // Split screens have no room for them.
    if (TwoPlayerMode || !point) return;
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnRingSparkleFast(point, &still, kClawSparkScale);
}

void CreateEarthflameEffect(int player) {
    const EntityData* e = player >= 0 && player < 8 ? PlayerEntities[player] : nullptr;
    if (!e) return;
    const qzVector above = {e->pos.x - GravityDirection.x * kEarthflameHeight,
                            e->pos.y - GravityDirection.y * kEarthflameHeight,
                            e->pos.z - GravityDirection.z * kEarthflameHeight};
    const qzVector still = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < kEarthflames; ++i) {
        qzVector at = above;
        at.x += (EffectRandom() - 0.5f) * 2.0f * kEarthflameSpread;
        at.y += (EffectRandom() - 0.5f) * 2.0f * kEarthflameSpread;
        at.z += (EffectRandom() - 0.5f) * 2.0f * kEarthflameSpread;
        EffSpawnFlame(&at, &still, kFlameScale);
    }
}
