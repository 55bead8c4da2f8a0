// Enemy damage, the shared death steps, "dmyEnemy" and a kind's death sequence.
#include "src/enemy/enemy_damage.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/enemy_ball.h"
#include "src/enemy/enemy_debris.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/hud/hud.h"
#include "src/object/minimal.h"
#include "src/object/murakdrive.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"

namespace {

using platform::crt::Rand01;

Task* OwnerOf(const EntityData* e) { return e && e->colli ? e->colli->owner : nullptr; }

// The first hit record of this frame whose other object is in collision list
// `type` (0 players, 1 their attacks). Read straight from the records, not
// through the shared query iterator, so that asking again in the same frame
// (the damage test, then the death) still gives the first one.
Task* FirstHitByList(const EntityData* e, int type) {
    const CollisionInfo* info = e ? e->colli : nullptr;
    if (!info) return nullptr;
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        const CollisionInfo* other = hit.other && hit.other->entity ? hit.other->entity->colli : nullptr;
        if (other && other->type == type) return hit.other;
    }
    return nullptr;
}

// The world centre of the first collision shape; the position without one.
qzVector DeathPoint(const EntityData* e) {
    qzVector p = e->pos;
    if (e->colli && e->colli->shapes && e->colli->shapeCount > 0) CollisionShapeWorldCenter(e, &e->colli->shapes[0], &p);
    return p;
}

// A speed character (ids 0 and 1) in a spin attack (actions 61 to 68) is the
// first player touching the enemy.
bool SpinAttackKill(const EntityData* e) {
    const int n = TaskGetPlayerNumber(FirstHitByList(e, 0));
    if (n < 0 || n >= 8 || !PlayerWorks[n] || !PlayerEntities[n]) return false;
    const int id = PlayerWorks[n]->characterId;
    const int action = PlayerEntities[n]->action;
    return (id == 0 || id == 1) && action >= 61 && action <= 68;
}

void BombDeath(const EnemyWork* w, const qzVector& at) {
    EffSpawnBomb(&at, &w->velocity, 16.0f);
    Task* t = TaskCreateWithWork(kTaskEntity, 3, DmyEnemyExec, "dmyEnemy");
    if (!t) return;
    SePlayAt(0x8015, &at.x, nullptr, 0, 127);
    t->entity->counter = static_cast<std::uint16_t>(4 + static_cast<int>(Rand01() * 8.0f));
    t->entity->command = static_cast<std::uint8_t>(1 + static_cast<int>(Rand01() * 2.0f));
}

} // namespace

int EnemyCheckDamage(EntityData* e, EnemyWork* w) {
    if (!(e->flags & kEnemyEntityHit)) return ExplosionHitHook && ExplosionHitHook(&e->pos) ? 1 : 0;
    Task* hitter = FirstHitByList(e, 0);
    if (!hitter) hitter = FirstHitByList(e, 1);
    if (hitter) {
        w->flags |= kEnemyDamaged;
        const int n = TaskGetPlayerNumber(hitter);
        if (n != -1) PlayerRecoilFromEnemy(n);
    }
    w->squashSpeed = 0.35f;
    return 1;
}

int EnemyDie(EntityData* e, EnemyWork* w) {
    const int killer = TaskGetPlayerNumber(FirstHitByList(e, 0));
    if (w->tag != 0xFF) {
        const qzVector at = DeathPoint(e);
        EmeraldHuntPieceTaken(10, w->tag, killer, &at);
    }
    if (!w->lockOnMarker) WalkerBlastKillCredit(OwnerOf(e));
    if (w->flags & kEnemyCounted) {
        --EnemyTagCounters[w->tag];
        w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyCounted);
    }
    e->flags |= kEnemyEntityDying;
    if (!(w->flags & (kEnemyDeathBomb | kEnemyDeathAnimal | kEnemyDeathDrive))) return killer;
    const qzVector at = DeathPoint(e);
    if (w->flags & kEnemyDeathBomb) BombDeath(w, at);
    if (!TwoPlayerMode) {
        if (w->flags & kEnemyDeathDrive) MurakDriveCreate(&at);
        // Animals an enemy lets out go into the item stock but not onto the
        // HUD's counter.
        if (w->flags & kEnemyDeathAnimal) MinimalSpawnUncounted(0, at.x, at.y, at.z);
    }
    return killer;
}

void DmyEnemyExec(Task* task) {
    EntityData* e = task->entity;
    if (static_cast<std::int16_t>(e->counter--) > 0) return;
    e->counter = static_cast<std::uint16_t>(6 + static_cast<int>(Rand01() * 8.0f));
    if (static_cast<std::int8_t>(e->command--) <= 0) task->exec = TaskDelete;
}

int EnemyDeathSequence(Task* task, EntityData* e, EnemyWork* w, const EnemyDeathKind& kind) {
    if (!EnemyCheckDamage(e, w) && !(e->flags & kEnemyEntityDied)) return 0;
    if (w->catcher == 0xFF) {
        // A catching shot holds the enemy; it does not kill it.
        const Task* attack = FirstHitByList(e, 1);
        if (attack && attack->entity->mode == 6) {
            e->flags = static_cast<std::uint16_t>(e->flags & ~kEnemyEntityHit);
            w->flags = static_cast<std::uint16_t>(w->flags & ~kEnemyDamaged);
            return 0;
        }
    }
    e->action = kEnemyActionDying;
    CollisionShapeDisable(task, 0);
    e->counter = 0;
    w->home = e->pos;
    EnemyDebrisBurst(e, kind.pieces, kind.pieceTexList);
    CounterOfDestructedEnemy(SpinAttackKill(e) ? kind.score * 2 : kind.score);
    EnemyDie(e, w);
    e->flags |= kEnemyEntityDied;
    if ((w->flags & kEnemyCaptured) && kind.ballModel) {
        const qzVector scale{kind.ballScale, kind.ballScale, kind.ballScale};
        const qzVector offset{0.0f, 0.0f, 0.0f};
        EnemyBallCreate(w->catcher, kind.ballModel, kind.ballTexList, &scale, &offset);
    }
    return 1;
}
