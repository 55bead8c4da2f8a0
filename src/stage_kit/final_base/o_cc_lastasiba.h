// The final base's riding platform "LASTSTEP": the engine room's platform
// family as the riding lift of the base (see LastStepRiderExec), drawn with
// the base's list, a glow part without fog and guard rails that rise and
// then close in by 6.25.
#pragma once

struct Task;

void CcLastStepExec(Task* task);
void CcLastStepDisplay(Task* task);
void CcLastStepRelease(Task* task);
// The right guard rail's offset at rail counter r (t = min(r / 30, 2)): for
// t <= 1 rising (10.75, -4 + 4t), beyond closing in (10.75 - 6.25 (t - 1), 0).
void CcLastStepRailOffset(int rail, float* x, float* y);
