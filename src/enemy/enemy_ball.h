// The carried ball: what an enemy a player had caught turns into when it is
// destroyed. The catcher picks it up (unless its hands are full); once let go
// it falls as a loose object and bursts in a puff where it lands.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/core/task.h"

#include <cstddef>
#include <cstdint>

struct qzObject;
struct qzTexList;

// The work of an "EnemyBallExec" task (its work area 2). The loose-object
// fall reads its velocity and push from the first two vectors and clears the
// push each step; the characters' arms read the carry angle from word 8 of
// the stock work area layout.
struct EnemyBallWork {
    qzVector velocity;
    qzVector force; // the loose-object fall's push
    const qzObject* model;
    qzTexList* texList;
    qzVector targetScale;
    qzVector modelOffset;
    std::int32_t carryAngle; // always 0: the arms hold the ball straight
};
static_assert(offsetof(EnemyBallWork, carryAngle) == 8 * sizeof(TaskWord));

// The ball of player n with the enemy's model and texture list, growing to
// `targetScale`, the model drawn shifted by `modelOffset` (none when null).
// Null when the task, its work or its collision cannot be had, or when
// player n has no character.
Task* EnemyBallCreate(int player, const qzObject* model, qzTexList* texList, const qzVector* targetScale,
                      const qzVector* modelOffset);
void EnemyBallExec(Task* task);
void EnemyBallDisplay(Task* task);
