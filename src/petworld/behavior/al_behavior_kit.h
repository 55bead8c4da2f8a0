// What every behaviour family shares: random draws in the pet world's way,
// the pose and motion ends of the main motion player, the record's
// conditions with their clamps, creature sounds, pushes along the facing and
// the move work's ground and wall readings.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/petworld/creature/vobi_work.h"

#include <cstdint>

struct MoveWork;
struct Task;
struct VobiRecord;

namespace albehavior {

// u in [0, 1); a..b inclusive; true with probability p.
float U();
int RandomIn(int a, int b);
bool Chance(float p);

VobiWork* Work(Task* task);
VobiBehaviorBlock& Block(Task* task);
MoveWork* Move(Task* task);
VobiRecord* Record(Task* task);

// The kind (0..3) of the main motion player's current row.
int Pose(Task* task);
bool MotionEnded(Task* task);
bool MotionHeld(Task* task);
void SetMotionSpeed(Task* task, float scale);

// Condition n (0..31) as AL_GetCondition reads it; writing clamps it into its
// range (0..200 for 0..7, 0..10,000 for 8..18); personality values are read only.
int Condition(Task* task, int n);
void SetCondition(Task* task, int n, int value);
void AddCondition(Task* task, int n, int delta);
// Personality value k (record byte 330 + k).
int Personality(Task* task, int k);

// A sound at the creature, only while no pet stage change is pending.
void Sound(Task* task, int id, int volume = 110);
void LoopSound(Task* task, int id);
// A sound at the creature kept playing for `frames` frames.
void TimedSound(Task* task, int id, int volume, int frames);

// On ground (move work flag 0x400), against a wall (0x4000).
bool OnGround(Task* task);
bool AgainstWall(Task* task);
float HorizontalSpeed(Task* task);
// On ground with a horizontal speed below 0.04.
bool StoppedOnGround(Task* task);
// The force along the facing, written only on ground.
void Push(Task* task, float s);
// The velocity along the facing with an upward speed.
void Launch(Task* task, float along, float up);
float HorizontalDistanceSquared(const qzVector& a, const qzVector& b);
float DistanceSquared(const qzVector& a, const qzVector& b);

// The task touching the creature with a shape of this attribute, or null.
Task* Touching(Task* task, int attribute);
// The remaining turn after turning the facing toward an angle by at most `rate`.
int TurnFacingTo(Task* task, int angle, int rate);

// The request words cleared, as a behaviour does when it ends its act.
void ClearRequests(Task* task);
// A candidate's win: when `score` beats *best the behaviour is set, *best
// raised to the score and the request words cleared; true then, so that the
// caller may queue more after it.
bool Win(Task* task, float* best, float score, VobiBehavior behavior);

// The end of a tumble through the air, from step 1: on the ground motion 159
// (blended over 15) and a lie of 180 to 300 frames (step 2); done when it is
// over.
int LandAndLie(Task* task);
// The 16-bit heading of a horizontal direction.
int Heading(float dx, float dz);
// Player 1's squared distance from the creature; far when there is none.
float PlayerDistanceSquared(Task* task);
// The task of the nearest entry of memory list n, when the list has a seen
// nearest entry; null otherwise.
Task* NearestRemembered(Task* task, int n);

} // namespace albehavior
