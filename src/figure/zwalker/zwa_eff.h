// The walkers' effect tasks (shots, smoke, jets, trails, sparks and the
// two-player special shots) as the walker family creates them; their flight,
// damage and drawing belong to the effects' own source.
#pragma once

struct Task;
struct qzVector;
struct SurfaceProbeRecord;
using TaskFunc = void (*)(Task*);

// Shots: a bullet (with its muzzle flash) and a bazooka shell, children of the
// walker's task.
void WalkerBulletCreate(Task* parent, const qzVector* velocity, const qzVector* position);
void WalkerBazookaCreate(Task* parent, const qzVector* position, const qzVector* velocity);
// The smoke of a shell: with the villain's bazooka (A), with the fox's (B).
void WalkerMuzzleSmokeA(int player, const qzVector* velocity, const qzVector* muzzle);
void WalkerMuzzleSmokeB(int player, const qzVector* velocity, const qzVector* muzzle);
// One rising puff; two puffs along a direction.
void WalkerPuffRise(int player, const qzVector* position, const qzVector* velocity);
void WalkerPuffPair(int player, const qzVector* position, const qzVector* direction);
// Dust under a low-hovering walker.
void WalkerGroundDust(int player, const SurfaceProbeRecord* ground, const qzVector* position);
// A jet flame of kind 0-3.
void WalkerJetCreate(int player, int kind, const qzVector* velocity, const qzVector* position, float size);
// The laser sight drawn this frame, the homing laser's trail, a spark piece.
void WalkerSightLineCreate(Task* walker, const qzVector* from, const qzVector* to);
void WalkerTrailCreate(const qzVector* newPoint, const qzVector* oldPoint, int player);
void WalkerSparkPieceCreate(int player, const qzVector* position, const qzVector* direction);
// The special shots: a special task (a child of the parent), the swarm of 16
// homing shots and the missile volley hung on it, the laser beam.
Task* WalkerSpecialTaskCreate(Task* parent, TaskFunc exec);
void WalkerHomingSwarmCreate(const qzVector* start, Task* special, int targetPlayer, const qzVector* aim);
void WalkerMissileVolleyCreate(Task* special, int targetPlayer);
void WalkerLaserExec(Task* task);
void WalkerLaserInit(Task* task, int shooter);
