// The guard robots' shared operations: collision levels, dust rings and
// chains, placement on the result screen, and the reach to a robot's work.
#include "src/BossGuardRobo/grobo_shared.h"

#include "platform/crt/crt_rand.h"
#include "graphics/motion/motion_ctrl.h"
#include "src/BossCommon/boss.h"
#include "src/core/data_library.h"
#include "src/BossGuardRobo/grobo_work.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/world/move.h"

#include <cstdio>

namespace {

qzMatrix Identity() {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    return m;
}

qzVector TurnY(const qzVector& v, std::int32_t angle) {
    qzMatrix m = Identity();
    qzMtxRotY(&m, angle);
    return qzMtxApply(m, v, false);
}

} // namespace

// A missing boss, work4 or extra each gives null, so callers need one test only. The casts are
// unchecked: the boss must be a task whose extra block begins with GroboBossWork.
GroboBossWork* GroboBossWorkOf(Task* boss) {
    const auto* work = boss ? static_cast<BossWork*>(boss->work4) : nullptr;
    return work ? static_cast<GroboBossWork*>(work->extra) : nullptr;
}

void GroboShapesGuard(Task* task) {
    CollisionInfo* info = task && task->entity ? task->entity->colli : nullptr;
    if (!info || !info->shapes) return;
    for (int i = 0; i < info->shapeCount; ++i) {
        std::uint8_t& d = info->shapes[i].damage;
        // Masking with ~0x3 zeroes the attack bits and 0xC sets both defence bits, so 0x21 becomes
        // 0x2C.
        d = static_cast<std::uint8_t>((d & ~0x3u) | 0xCu);
    }
}

// The levels array is read up to shapeCount, so it must hold at least one pair for each shape of
// the task.
void GroboShapesSetLevels(Task* task, const GroboShapeLevels* levels) {
    CollisionInfo* info = task && task->entity ? task->entity->colli : nullptr;
    if (!info || !info->shapes || !levels) return;
    for (int i = 0; i < info->shapeCount; ++i) {
        std::uint8_t& d = info->shapes[i].damage;
        // Attack goes in bits 0-1 and defence in bits 2-3: the pair (1, 2) turns 0x20 into 0x29.
        d = static_cast<std::uint8_t>((d & ~0xFu) | (levels[i].attack & 0x3u) | (levels[i].defence & 0x3u) << 2);
    }
}

// A full turn is 0x10000. Six does not divide it, so six steps of 0x2AAA come to 0xFFFC, four
// units short of closing the ring.
std::int32_t GroboDustRingStep(int count) {
    switch (count) {
    case 4: return 0x4000;
    case 6: return 0x2AAA;
    case 8: return 0x2000;
    case 16: return 0x1000;
    default: return 0;
    }
}

void GroboDustRing(const GroboDustRingDesc* ring, const qzVector* centre) {
    if (!ring || !centre) return;
    const std::int32_t step = GroboDustRingStep(ring->count);
    if (step == 0) return;
    // A fraction of one step is enough, since a whole step would lay the puffs on the same places
    // again.
    const auto start = static_cast<std::int32_t>(platform::crt::Rand01() * static_cast<float>(step));
    const qzVector velocity = {ring->velocity.x * ring->scale, ring->velocity.y * ring->scale,
                               ring->velocity.z * ring->scale};
    for (int i = 0; i < ring->count; ++i) {
        const std::int32_t a = start + i * step;
        const qzVector point = TurnY({0.0f, 0.0f, ring->radius}, a);
        // The velocity turns by the same angle as the point, so a z component drives each puff
        // straight out from the centre. The scale has already multiplied the velocity, but the
        // radius is used as given.
        const qzVector v = TurnY(velocity, a);
        const qzVector at = {centre->x + point.x, centre->y + point.y, centre->z + point.z};
        EffSpawnDust(&at, &v, ring->scale);
    }
}

void GroboDustChain(const GroboDustChainDesc* chain, const qzVector* offsets) {
    if (!chain || !offsets) return;
    qzMatrix m = Identity();
    // The turns do not commute: another order than Y, Z, X would move the chain whenever two of
    // the angles are non-zero.
    qzMtxRotY(&m, chain->angle.y);
    qzMtxRotZ(&m, chain->angle.z);
    qzMtxRotX(&m, chain->angle.x);
    const qzVector up = {0.0f, 1.0f, 0.0f};
    for (int i = 0; i < chain->count; ++i) {
        // The one unit is taken off before the turn, so it tilts with the chain instead of always
        // lowering it in world y.
        const qzVector local = {offsets[i].x, offsets[i].y - 1.0f, offsets[i].z};
        const qzVector p = qzMtxApply(m, local, false);
        const qzVector at = {chain->base.x + p.x, chain->base.y + p.y, chain->base.z + p.z};
        EffSpawnDustRise(&at, &up, 1.0f);
    }
}

int GroboPlaceForResult(Task* task, const qzVector* point) {
    if (StageClearGuard[1] != 1 || !task || !task->entity || !point) return 0;
    task->entity->pos = *point;
    // The turn works from the position just set, so it has to follow the move.
    if (task->work2) MoveTurnToFocus(task);
    return 1;
}

// Unlike the setters above, this tests nothing: the boss and its entity must exist, and the state
// must fit a byte.
void GroboGo(Task* boss, int state, bool keepBlink) {
    EntityData* e = boss->entity;
    e->action = static_cast<std::uint8_t>(state);
    e->command = 0;
    if (!keepBlink) e->index = 0;
    e->counter = 0;
}

void GroboMotionTableLoad(MotionTableEntry* table, const MotionTableEntry* rows, const int* motions, int count,
                          const char* prefix) {
    for (int i = 0; i < count; ++i) {
        // The whole row is copied first because it brings its own motion field, which the lookup
        // below then replaces. rows and motions are paired by index.
        table[i] = rows[i];
        char name[40];
        std::snprintf(name, sizeof name, "%s%d", prefix, motions[i]);
        table[i].motion = static_cast<const qzMotion*>(DataLibGetSymbol(name));
    }
}
