// The golem fight's camera: a machine of nine states of its own, run by the
// golem before its fight states, that steers camera 0 through its EASYSET
// record or pushes its boss modes, and switches player 1's control around the
// intro.
#pragma once

struct Task;

inline constexpr int kGolemCameraStates = 9;
using GolemCameraFunc = void (*)(Task* golem);
extern const GolemCameraFunc GolemCameraEnterTable[kGolemCameraStates];
extern const GolemCameraFunc GolemCameraRunTable[kGolemCameraStates];

void GolemCameraInit(Task* golem);
void GolemCameraUpdate(Task* golem);
