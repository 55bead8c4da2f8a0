// The walkers' weapons: shots, the laser sight, the lock-on search and its
// markers, the volley of homing lasers with its technique score, and the
// turret angles.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EntityData;
struct PlayerMoveWork;
struct WalkerWork;
struct EnemyWork;

// The work of a lock marker task (a child of the walker's task); the same
// task flies as the homing laser and grows as the blast.
struct WalkerLockMarker {
    Task* previous;
    Task* next;
    std::uint8_t player;
    std::uint8_t valid;     // counted toward the score at release
    std::uint8_t fired;     // the volley has taken it over
    std::uint8_t shootNow;  // chosen by the volley: it becomes a laser
    std::int16_t kills;     // targets destroyed by its laser or blast, not yet scored
    std::int16_t age;       // frames since the lock, up to 7
    qzVector targetPoint;
    Task* target;
};

// The work of "WalkerTimeSubtractingTask".
struct WalkerScoreWork {
    Task* firstMarker;
    std::uint8_t player;
    std::int16_t score;
    std::int16_t frameCounter;
};

// The walker work of player n when a walker holds the slot, else null.
WalkerWork* WalkerOwner(int player);
// Where a target keeps the marker that locked it (a walker's work or the
// enemy work); null when it has neither.
Task** WalkerTargetLockSlot(Task* target);

void WalkerWeaponUpdate(Task* task, EntityData* entity, PlayerMoveWork* move, WalkerWork* work);
void WalkerLockOnSearch(WalkerWork* work);
// The best candidate of a list and its measure (1.0e8 with none).
Task* WalkerLockFromList(int count, Task* const* list, const WalkerWork* work, float* measure);
Task* WalkerLockOtherPlayer(Task* other, const WalkerWork* work, float* measure);
// The squared distance from the sight start when the target is in the line
// of fire, else 0.
float WalkerAimMeasure(Task* target, const WalkerWork* work);
float WalkerAimMeasureBox(Task* target, const WalkerWork* work);
float WalkerAimMeasurePlayer(Task* target, const WalkerWork* work);
void WalkerLockChainAppend(WalkerWork* work, Task* marker);
void WalkerLockChainRemove(WalkerWork* work, Task* marker);
// Hands the chain to a new volley; the volley task, or null when it could not
// be made (the markers then end at once).
Task* WalkerVolleyStart(int player, Task* first);
int WalkerLockTargetValid(Task* target);
// Called by lockable enemies and objects as they go.
void ObjectLinkRelease(EnemyWork* enemy);
// Called by the placeholder enemy: a kill by a blast is credited to its marker.
void WalkerBlastKillCredit(Task* task);

void WalkerLockMarkerExec(Task* task);
void WalkerLockMarkerDisplay(Task* task);
void WalkerLockMarkerRelease(Task* task);
void WalkerLockMarkerFiredRelease(Task* task);
void WalkerTimeSubtractingTask(Task* task);
void WalkerTimeSubtractingEnd(Task* task);
void WalkerLaserPickNext(WalkerScoreWork* score);
void WalkerHomingLaser(Task* task);
void WalkerHomingLaserDisplay(Task* task);
void WalkerLaserBlast(Task* task);
void WalkerLaserBlastDisplay(Task* task);

// The frame count of the cannon's motion (player motion 130); 0 when not loaded.
int WalkerCannonFrames();
