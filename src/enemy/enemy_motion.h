// The enemy motion controller: one frame of the EnemyMotionCtrl embedded in
// an enemy's work (the record is in src/world/enemy_work.h). The enemy writes
// `request` to change motion; the controller blends over, plays the entry in
// its play mode and reports in `events` when the motion ended (bit 0) or ends
// within one more step (bit 1).
#pragma once
#include "src/world/enemy_work.h"

// Play modes of an entry.
enum EnemyPlayMode : std::uint8_t {
    kEnemyMotionStart = 0,
    kEnemyMotionSwitch = 1,
    kEnemyMotionBlending = 2,
    kEnemyPlayLoop = 3,             // wraps round
    kEnemyPlayOnceNext = 4,         // once, then the following entry
    kEnemyPlayOnceHold = 5,         // once, then holds the last frame
    kEnemyPlayBackNext = 6,         // backward, then the following entry
    kEnemyPlayBackHold = 7,         // backward, then holds frame 0
    kEnemyPlayLoopScaled = 8,       // wraps round at speed x speedScale
    kEnemyPlayOnceScaledNext = 9,   // once at speedScale frames a frame, then the following entry
    kEnemyPlaySetByEnemy = 10,      // the enemy sets the frame
    kEnemyMotionStopped = 11,       // and above
};

inline constexpr std::uint8_t kEnemyMotionEnded = 0x1;
inline constexpr std::uint8_t kEnemyMotionEnding = 0x2;

void EnemyMotionUpdate(EnemyMotionCtrl* ctrl);
// Draws the object tree with the controller's pose: the two blend motions
// while blending, else the current entry's motion at the frame, else the tree
// as it stands. A null tree draws nothing.
void EnemyMotionDraw(const qzObject* model, const EnemyMotionCtrl& ctrl);
// The matrix of the index-th node (depth first from 0) of the object tree in
// the pose EnemyMotionDraw would draw, under the matrix stack top; nothing is
// drawn. false (out untouched) for a null tree or a node it does not have.
bool EnemyMotionNodeMatrix(const qzObject* model, const EnemyMotionCtrl& ctrl, int index, qzMatrix* out);
