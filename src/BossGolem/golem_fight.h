// The stage's golem's fight: its table of eleven state handlers (the ring
// sweeps and the defeat are its own, the rest shared with the weak-point golem).
#pragma once
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"

struct Task;

void GolemRingSweepA(Task* golem);
void GolemRingSweepB(Task* golem);
void GolemDefeated(Task* golem);
extern const GolemStateFunc GolemStateTable[kGolemStateCount];
