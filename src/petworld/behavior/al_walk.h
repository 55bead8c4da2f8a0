// Idle, walking and following: the idle behaviour every queue falls back to,
// walks to the move target in a gait chosen by the running ability, hops,
// strolls, following player 1 after its call, chasing the ball, going to
// player 1, and a seated rest.
#pragma once

struct Task;

// The player's call action, and the ability points that choose the gaits.
inline constexpr int kCallAction = 42;

// Starts the walk to the move target: a transition to the gait's pose, then
// the gait.
void AL_BeginWalkTo(Task* task);
void AL_BeginStroll(Task* task);
// The common step at the end of every gait frame: 1 when the walk is over.
int AL_WalkStep(Task* task);

int AL_BehaviorWalkTo(Task* task);
// Turning toward the move work's target point, walking to it, and turning
// about on the spot (the entrants leaving the entrance elevator).
int AL_BehaviorTurnToTarget(Task* task);
int AL_BehaviorWalkToTarget(Task* task);
int AL_BehaviorTurnAround(Task* task);
int AL_BehaviorCrawl(Task* task);
int AL_BehaviorToddle(Task* task);
int AL_BehaviorWalk(Task* task);
int AL_BehaviorRun(Task* task);
int AL_BehaviorHop(Task* task);
int AL_BehaviorStroll(Task* task);
int AL_BehaviorFollowCall(Task* task);
int AL_BehaviorHeardCall(Task* task);
int AL_BehaviorChaseBall(Task* task);
int AL_BehaviorGoToPlayer(Task* task);
int AL_BehaviorWaitAtPlayer(Task* task);
int AL_BehaviorSitRest(Task* task);

int AL_CheckCall(Task* task);
int AL_CheckBall(Task* task);
