// The final base's floating platforms STEP and STEPB: the engine room's
// platform body turned by the heading (rotation y), humming only while time
// flows, its rising lift sounding at the platform and its sinking lift
// silent; STEP carries one extra collision box.
#pragma once
#include <cstdint>

struct CollisionShape;
struct EntityData;
struct EeLiftStyle;
struct Task;

// The half period of a swing (mode 3): the engine room's for a radius above
// 0; a radius of 0 swings around itself, and a negative one at the least
// angular speed of 0.1 degrees a frame.
int CcStepHalfPeriodSwing(float p1, float p2, int hold);
// The lift style of a mode at the time-stop byte (no hum while time stands).
EeLiftStyle CcStepLiftStyle(int mode, bool timeStopped);
// STEP's extra box.
extern const CollisionShape kCcStepBox;

void StepInit(Task* task);
void StepBInit(Task* task);
void StepExec(Task* task);
void StepCollisionExec(Task* task);
void StepDisplay(Task* task);
void StepBDisplay(Task* task);
void StepFree(Task* task);
