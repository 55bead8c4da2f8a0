// The capturing bullet: a bubble some enemies fire that does no damage but
// traps a player it touches. The trapped player gets the captured command,
// the bubble sits on the player pulsing, and when the player struggles free
// it bursts into eight pieces. A bubble that meets the land or anything else
// fades away. Built on the common enemy work; its pictures are "E_CAPTEX",
// loaded once per stage.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/enemy/enemy_tex.h"

#include <cstdint>

struct Task;

// The bubble's states, in its entity's action byte; the second entity byte
// holds the captured player's index, scale x the size, scale y the fade term.
inline constexpr std::uint8_t kCaptFlying = 0;
inline constexpr std::uint8_t kCaptHolding = 1;
inline constexpr std::uint8_t kCaptFading = 2;
inline constexpr std::uint8_t kCaptDone = 3;

// The command a touched player gets, and the action it leads to.
inline constexpr int kCaptCommand = 22;
inline constexpr std::uint8_t kCaptPlayerAction = 38;
// Set on the shooter's entity flags when its bubble catches a player.
inline constexpr std::uint16_t kCaptShooterCaught = 0x400;

// A piece of a burst bubble (the fourth work area of its task).
struct CaptPiece {
    qzVector position;
    qzVector velocity;
    float size; // 1.0 at the start
    float fade; // down to -1.0, where the piece goes
};

// The archive's slot ("ManTex" owner, src/enemy/enemy_tex.h).
extern EnemyTexSlot EnemyCaptTex;

// A bubble at `position` flying along `shot`: a child of `parent` (level 2)
// or, without a parent, a free task "EnemyCapturingBulletExecutor" at level
// 3. Null when it cannot be had.
Task* EnemyCaptBulletCreate(Task* parent, const qzVector* position, const qzVector* shot);
// Loads "E_CAPTEX" once per stage.
void EnemyCaptTexLoad();
// Eight pieces flying out around the rotation's y axis from `position`.
void EnemyCaptPiecesBurst(const qzVector* position, const qzAngle3* rotation);

// The bubble's and the pieces' execs.
void EnemyCapturingBulletExecutor(Task* task);
void EnemyCapturingBulletPiecesExecutor(Task* task);
