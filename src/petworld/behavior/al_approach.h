// Approach and turning: the small behaviours queued in front of a main act
// (notice, turn to, walk to, look around, call out); each ends by itself.
#pragma once

struct Task;

inline constexpr int kApproachBudget = 1800;

int AL_BehaviorNotice(Task* task);
int AL_BehaviorTurnToMoveTarget(Task* task);
int AL_BehaviorWalkToMoveTarget(Task* task);
int AL_BehaviorWalkToPartner(Task* task);
int AL_BehaviorTurnToPartner(Task* task);
int AL_BehaviorLookAroundShort(Task* task);
int AL_BehaviorLookAroundLong(Task* task);
int AL_BehaviorLookAroundRandom(Task* task);
int AL_BehaviorCallOut(Task* task);
