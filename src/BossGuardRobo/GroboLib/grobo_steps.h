// The small steps the three guard robots' state handlers are written in: the
// reach from the boss task to its records, the sub-state byte and timer word,
// the motion rows, thrust and hover, the sway phases, turns, dust, the camera
// point, sounds and the clean-ups of the fight's helper tasks.
//
// Short names on purpose: each machine pulls them in with using-declarations
// and reads as a list of steps. Where one robot does a step its own way, its
// machine keeps its own version and leaves the shared one out.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>
#include <span>

struct Task;
struct BossWork;
struct MoveWork;
struct EntityData;
struct GroboBossWork;

namespace grobo_step {

BossWork* Boss(Task* t);
MoveWork* Move(Task* t);
// The head every guard robot's work begins with.
GroboBossWork& G(Task* t);
EntityData& E(Task* t);

// The sub-state byte.
void Sub(Task* t, int sub);
int SubOf(Task* t);
// The timer word: counts down and tells when it has reached 0.
bool TimerDown(Task* t);

bool MotionEnded(Task* t);
// The motion row is `row` and has played out.
bool EntryEnded(Task* t, int row);
void Motion(Task* t, int row);

const EntityData* Player();
// Player 1's position, the origin while there is none.
qzVector PlayerPos();

// Against the walkers' gravity.
void Hover(Task* t);
// Along the boss's yaw, the sideways velocity worn down by `friction`.
void Thrust(Task* t, float thrust, float friction);
// The sway springs' phases advanced, by default at the walkers' flying pace.
void Phases(Task* t, std::int32_t a, std::int32_t b, std::int32_t c);
void Phases(Task* t);
void PhasesToRest(Task* t, int step);
void Turn(std::int32_t* angle, int target, int step);
bool At(std::int32_t angle, int target);
void Target(Task* t, float x, float z);
// The boss flies toward the middle of the arena.
bool TowardMiddle(Task* t);
// Velocity x and z damped: below 0.005 to 0, else halved.
void Damp(MoveWork* m);
// The climb to height 10: a spring on the height error (clamped to +-3); true
// once it has settled there, the height then set and the motion stopped.
bool ClimbToTen(Task* t);
// The two-step pitch: down to the pitch target by `step`, then back to 0; true
// once the second half has arrived.
bool PitchDip(Task* t, int step);

// The camera's boss point: `height` above the boss's position.
void CameraPointAt(Task* t, float height);
// The boss camera record's close flag, where a boss record is pushed.
void SetCloseFlag(int on);

void Ring(const qzVector& at, std::uint8_t count, float radius, float scale, qzVector velocity);
// Rings of dust while the spare counter runs, every fifth frame, for 15 frames.
void TakeOffDust(Task* t);
// The small chain of dust about the body point, the large one about the boss.
void SmallDust(Task* t, const qzVector& body);
void LargeDust(Task* t);
void Bomb(const qzVector& at, const qzVector& velocity);
qzVector Plus(const qzVector& a, const qzVector& b);

// A sound of the stage bank with the volume byte set right after it starts.
void SoundLoud(int id, const void* owner, int volume);
// A second owner for the boss's sounds: the task's address moved by n.
const void* Owner(Task* t, int n);
// The walkers' steps on the ground-turn motion.
void Footsteps(Task* t);
// The sound block of the defeats, every 35 frames.
void DefeatNoise(Task* t, bool vibrate);
// The stage is cleared and player 1 stands still.
void Cleared();

// Deletes the task (where there is one) and forgets it.
void Delete(Task*& task);
// The missiles still waiting are deleted; every slot is forgotten.
void DeleteUnfiredMissiles(std::span<Task*> slots);
void BothTurretsRest(Task* t);

} // namespace grobo_step
