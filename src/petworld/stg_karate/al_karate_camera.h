// The karate camera's work and the pieces of its walk that the tests drive:
// the straight moves toward a goal, the fight follow's goals from the
// fighters' midpoint and offset, and the follow's target speed.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// The camera task's states (its entity action byte).
enum : std::uint8_t {
    kKarateCamStart = 0,
    kKarateCamWaitSetUp = 1,
    kKarateCamWaitFlyIn = 2,
    kKarateCamIntro = 3,
    kKarateCamWaitFight = 4,
    kKarateCamFightStart = 6,
    kKarateCamFollow = 7,
    kKarateCamResult = 8,
    kKarateCamChampion = 9,
    kKarateCamChampionRise = 10,
};

struct KarateCameraWork {
    std::int16_t level; // the camera level of the karate camera function
    float targetSpeed;  // the follow's current target speed
    qzVector position;
    qzVector positionGoal;
    qzVector target;
    qzVector targetGoal;
    qzVector positionStep;
    qzVector targetStep;
};

// The camera work of a camera task (its work4); null for a null task.
KarateCameraWork* KarateCameraWorkOf(Task* camera);
// Puts the karate camera function one level above the top of camera 0, with
// the work's target and position as what it shows.
void KarateCameraSetUser(qzVector* target, qzVector* position);
// The task's per-frame step.
void KarateCameraExec(Task* camera);

// Sets up a move: step := the unit vector from `from` toward `goal` times `speed`.
void KarateMoveSetUp(const qzVector& from, const qzVector& goal, float speed, qzVector* step);
// One frame of a move: `point` += step while it is farther than `threshold`
// from the goal; true when it is within it (arrived).
bool KarateMoveStep(qzVector* point, const qzVector& goal, const qzVector& step, float threshold);

// The follow's goals from the fighters' midpoint and the vector from fighter
// 0 to fighter 1: the position goal on the audience side and the target goal.
void KarateFollowGoals(const qzVector& midpoint, const qzVector& offset, qzVector* positionGoal,
                       qzVector* targetGoal);
// One frame of the follow's target: the speed rules and the move toward the goal.
void KarateFollowTargetStep(qzVector* target, const qzVector& goal, float* speed);
// One frame of the follow's position: 0.03 a frame, snapped within 0.03.
void KarateFollowPositionStep(qzVector* position, const qzVector& goal);
