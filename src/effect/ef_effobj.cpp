// The effect emitter object. Its entity data is its whole state: rotation x
// holds the kind (low byte) and the chance per frame in 255ths (next byte),
// rotation y and z turn the emission, the scales give upward bias, spread
// and size.
#include "src/effect/ef_effobj.h"

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_lnspark.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/world/set.h"

#include <algorithm>

namespace {

using platform::crt::Rand01;

// The kinds that take (point, velocity, scale), by kind number; null where
// the kind is started another way.
const ParticleSpawnFn kSpawners[kEffObjKinds] = {
    EffSpawnSplash,      EffSpawnBomb,      EffSpawnSparkle,   EffSpawnDustSmall, EffSpawnRingSparkle,
    EffSpawnRocketThrust, EffSpawnDustHeavy, EffSpawnSnowSmall, EffSpawnDirt,      nullptr,
    nullptr,             EffSpawnFlame,     EffSpawnDust,      EffSpawnSnow,      EffSpawnDustRise,
    nullptr,             EffSpawnSikake,    nullptr,
};

void Emit(const EntityData* e) {
    const int kind = e->rot.x & 0xFF;
    const float chance = static_cast<float>(e->rot.x >> 8 & 0xFF) / 255.0f;
    if (!(chance > Rand01())) return;
    const float spread = e->scale.y;
    qzVector v;
    v.y = (Rand01() - 0.5f) * spread + e->scale.x;
    v.x = (Rand01() - 0.5f) * spread;
    v.z = (Rand01() - 0.5f) * spread;
    qzMatrix turn;
    qzMtxTranslationMake(&turn, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&turn, e->rot.y);
    qzMtxRotZ(&turn, e->rot.z);
    const qzVector raw = v;
    qzVecTransform(&turn, &raw, &v);
    const float size = std::min(e->scale.z + 0.05f, kEffObjMaxSize);
    const float scale = (Rand01() * 0.2f + 0.9f) * size;
    const qzVector& at = e->pos;
    if (kind < kEffObjKinds && kSpawners[kind]) {
        kSpawners[kind](&at, &v, scale);
        return;
    }
    switch (kind) {
    case 9: LnSparkStart(&v, &at, 0.0f, at.y - 0.1f); break;
    case 10: SpSparkStart(&v, &at, 0.0f, at.y - 0.1f); break;
    case 15: FlashStartBasic(at.x, at.y, at.z, scale); break;
    case 17: EffSpawnSnowGlow(&at, &v, scale, 0.0f); break;
    default: break; // 18 and above emit nothing
    }
}

} // namespace

void EFFOBJ0(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = EffObjExec;
}

void EffObjExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (StageState == kStagePause || !task->entity) return;
    Emit(task->entity);
}
