// Life-event and garden candidates of the decision: strolls, plant watering
// and seated rest, and the life events (evolution, mating, death), which score
// 1.0 and so win over everything after them. All run only below a best of 1.0.
#pragma once

struct Task;

// Attributes of what touches a creature: a plant that wants water, another
// creature's mating call.
inline constexpr int kThirstyPlantAttribute = 174;
inline constexpr int kMatingCallAttribute = 171;

void AL_DecideStroll(Task* task, float* best);
void AL_DecideWaterPlant(Task* task, float* best);
void AL_DecideSitRest(Task* task, float* best);
void AL_DecideEvolve(Task* task, float* best);
void AL_DecideMatingCall(Task* task, float* best);
void AL_DecideMatingAnswer(Task* task, float* best);
void AL_DecideDeath(Task* task, float* best);

// The seated rest's fatigue threshold: 2,000 + trunc((p0 - p11 + 200) / 400 x 4,000).
int AL_SitRestThreshold(Task* task);

