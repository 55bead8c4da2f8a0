// Enemy damage and death: the per-frame damage test every enemy kind asks,
// the death steps they share (the killer's treasure piece, the walkers' shot
// credit, the tag counters, the bomb puff with its stand-in task "dmyEnemy",
// the drive item and the small animal) and the whole death sequence of a kind
// in one call.
#pragma once

#include <cstdint>

struct Task;
struct EntityData;
struct EnemyWork;
struct qzObject;
struct qzTexList;

// Entity flags the death uses: forced death (the pod carriers set it), and
// the mark of an enemy whose death has run.
inline constexpr std::uint16_t kEnemyEntityDied = 0x4000;
inline constexpr std::uint16_t kEnemyEntityDying = 0x100;
// The entity flag the collision pass sets on a damaging hit.
inline constexpr std::uint16_t kEnemyEntityHit = 0x4;
// The entity action of a dying enemy; its exec retires it.
inline constexpr std::uint8_t kEnemyActionDying = 3;

// 1 when the enemy is destroyed this frame: hit by a damaging shape (the
// player who hit it, or whose attack did, bounces off; the work gets 0x1000
// and the squash wobble), or, unhit, inside an explosion of the global kill
// test. Else 0.
int EnemyCheckDamage(EntityData* entity, EnemyWork* work);
// The death steps shared by every kind (hunt piece, walker credit, counters,
// dying flag, puff and sound, drive, animal). Returns the killer's player
// number, -1 when no player hit it.
int EnemyDie(EntityData* entity, EnemyWork* work);
// The exec of "dmyEnemy", the stand-in for a destroyed enemy in the level-3
// list for one or two more timer runs.
void DmyEnemyExec(Task* task);

// What a kind's death varies by: its body pieces (null-terminated; null for
// no pieces and no sparks) with their texture list, its score, and the model
// and texture list of its carried ball (a null model makes no ball).
struct EnemyDeathKind {
    const qzObject* const* pieces;
    qzTexList* pieceTexList;
    int score;
    const qzObject* ballModel;
    qzTexList* ballTexList;
    float ballScale = 0.1f; // the size the ball shrinks the caught enemy to
};

// A kind's whole death check for this frame: 1 when the enemy died now
// (action 3, first shape off, pieces, score, death steps, ball for its
// catcher), 0 when it lives on (unhurt, or only caught by a catching shot).
int EnemyDeathSequence(Task* task, EntityData* entity, EnemyWork* work, const EnemyDeathKind& kind);
