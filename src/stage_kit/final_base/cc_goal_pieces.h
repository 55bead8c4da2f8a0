// The entries of the final base's goal pieces placed by the walker stages:
// the capsule bomb, the riding platform, the armoured goal door and the
// unmanned gun.
#pragma once

struct Task;

void CcCapsuleBomb(Task* task); // "CAPSULEBOMB"
void CcLastStep(Task* task);    // "LASTSTEP"
void CcGoalDoor(Task* task);    // "GOALDOOR"
void CcMujinGun(Task* task);    // "MUJINGUN"
