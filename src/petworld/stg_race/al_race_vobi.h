// How a creature runs a race: its exec and destructor, the behaviour step,
// the course events the trigger keys announce, the water check, lanes, the
// four movement models, the race behaviours and the stamina and cheering of
// one entrant.
#pragma once
#include <cstdint>

struct Task;

void AL_RaceVobiExec(Task* task);
void AL_RaceVobiRelease(Task* task);
void AL_RaceStep(Task* task);
void AL_RaceCourseEvents(Task* task);
// 1 when the creature is below the water line of its course's zone.
int AL_RaceWaterCheck(Task* task);
void AL_RaceTakeLane(Task* task);
// The lanes taken this race are forgotten (the pitfall sensors' creation).
void AL_RaceResetLanes();

// The water level of a course kind at a course progress; -100000 when none.
float AL_RaceWaterLevel(int kind, float progress);
// The frames a creature thinks in a course event for its (scaled) ability 6:
// (15000 - ability) / 50, none below 0.
int AL_RaceThinkFrames(int ability);
// The chance that a running creature stumbles at each 50th frame (0 when its
// run ability is 2000 or less); `event` for the event run.
float AL_RaceStumbleChance(int run, bool event);

// The yaw toward the course line at the creature's lane, one segment ahead,
// and a turn toward it by at most `rate`.
int AL_RaceCourseTargetYaw(Task* task);
void AL_RaceTurnToCourse(Task* task, int rate);

// The swimming creature's sound: kept playing 90 frames past each frame of
// the swim, at priority 1 and volume -25.
inline constexpr int kRaceSwimSound = 0x101F;
inline constexpr int kRaceSwimPriority = 1;
inline constexpr int kRaceSwimVolume = -25;
inline constexpr int kRaceSwimFrames = 90;

// Movement models: one frame each.
void AL_RaceFlyModel(Task* task);
void AL_RaceSwimModel(Task* task);
void AL_RaceClimbModel(Task* task);
// (AL_RaceRunModel is declared with the activities: pet_activities.h.)
// The speed of a model for its ability: run 0, fly 1, swim 2, climb 3; tired
// and boost as the creature's stamina and flags say.
float AL_RaceModelSpeed(int model, int ability, bool tired, bool boosted);

// Behaviours (0 running, 1 done). Run and the goal celebration are the
// activities' AL_RaceBehaviorRun and AL_RaceGoalCelebrate.
int AL_RaceEventRun(Task* task);
int AL_RaceStumble(Task* task);
int AL_RaceGlide(Task* task);
int AL_RaceJump(Task* task);
int AL_RaceSwim(Task* task);
int AL_RaceClimb(Task* task);
int AL_RacePreStartIdle(Task* task);
int AL_RaceGoalWalk(Task* task);
int AL_RaceGoalCelebrate(Task* task);
int AL_RacePodiumFront(Task* task);
int AL_RacePodiumBack(Task* task);
int AL_RaceStandUpA(Task* task);
int AL_RaceStandUpB(Task* task);
// Pushing a box side: the run model along the facing while on the ground.
int AL_RacePushBox(Task* task);

// Stamina and cheering of the entrant in the manager's entity byte 3.
void AL_RaceStaminaExec(Task* task);
// One frame of the stamina drain toward the floor (the boost ends at the
// floor; at 0 the creature is exhausted). 1 when it became exhausted.
int AL_RaceStaminaDrain(std::int32_t* stamina, std::int32_t* floor);
