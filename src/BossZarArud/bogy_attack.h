// The ghost boss's attack cycle (states 0 to 7) and the choices that link
// its states.
#pragma once

struct Task;

void BogyIntroState(Task* task);
void BogyRiseState(Task* task);
void BogyDriftState(Task* task);
void BogySwoopState(Task* task);
void BogyVolleyState(Task* task);
void BogySpinState(Task* task);
void BogyBreathState(Task* task);
void BogyLungeState(Task* task);
// The scout's verdict acted on: 1 swoop (state 3), no ghost reveal (state 8);
// true when the state was switched.
int BogyCheckScout(Task* task);
// The state BogyNextAttack chooses from the route, the bowls left and the step.
int BogyNextAttackState(int route, int shots, int step);
void BogyNextAttack(Task* task);
void BogyAfterRise(Task* task);
