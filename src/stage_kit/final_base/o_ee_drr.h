// The engine room's homing shots "DrrTamaExec" (fired by the engine core's
// turrets and by the unmanned gun "MUJINGUN") and the gun itself. A shot
// speeds up from rest, curves toward the nearest player within 500, hurts on
// contact and bursts, or fizzles after 1200 frames of age, once it strays
// beyond its gun's range (then at most 180 frames more), or, for the core's
// shots, once the core is gone.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

// The entries of stage 24's list.
void ObjectMujinGun(Task* task); // "MUJINGUN": the unmanned gun

// The engine core's task while one runs (the core keeps it).
extern Task* EngineCoreTask;

inline constexpr int kDrrTamaMaxAge = 1200;
inline constexpr int kDrrTamaStrayAge = 1020;
inline constexpr float kDrrTamaCoreRange = 600.0f;

// The shot's work: speed factor 0..1, the point range is measured from and
// the range.
struct DrrTamaWork {
    float speed;
    qzVector start;
    float range;
};

Task* DrrTamaCreate(const qzVector* muzzle, const qzVector* velocity);
Task* MujinTamaCreate(const qzVector* velocity, const qzVector* muzzle, const qzVector* start, float range);
void DrrTamaExec(Task* task);
void DrrTamaDisplay(Task* task);
void DrrTamaRelease(Task* task);
// The age step: a shot with player 1 absent, or player 1 farther than the
// range from the start point while younger than 1020, is aged to at least
// 1020 (never made younger).
int DrrTamaAgeAfterRange(int age, bool player1, float distanceToStart, float range);

// The gun's parameter 1 as it fires: at most 100.
float MujinGunRate(float p1);
// Parameter 3: range R (its integer part) and the detection centre's offset
// along local -x (1000 x its fraction).
int MujinGunRange(float p3);
float MujinGunCentreOffset(float p3);
// The guns: the engine room's, and the final base's, which fires nothing
// while time is stopped (it still turns) and has the base's looks (kept in
// the task's second spare word).
inline constexpr int kMujinEngineRoom = 0;
inline constexpr int kMujinFinalBase = 1;
void MujinGunStart(Task* task, int style);
void MujinGunExec(Task* task);
void MujinGunDisplay(Task* task);
