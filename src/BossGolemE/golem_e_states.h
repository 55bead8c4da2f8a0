// The weak-point golem's fight: its state table over the golem family's
// shared handlers, with its own sweeps (no head ring) and defeat (no
// explosion).
#pragma once
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"

struct Task;

void GolemESweepA(Task* golem);
void GolemESweepB(Task* golem);
void GolemEDefeated(Task* golem);
extern const GolemStateFunc GolemEStateTable[kGolemStateCount];
