// Garden objects a creature picks up by itself: a seed it carries to a
// planting spot, buries and waters; a plant that wants water, which it walks
// to and waters; a hat or mask, which it looks at, then puts on or throws away.
#pragma once

struct Task;

// Attributes of what touches a creature: a seed, a planting spot, a hat, the
// field a watering leaves.
inline constexpr int kSeedAttribute = 133;
inline constexpr int kHatAttribute = 147;
inline constexpr int kPlantingSpotAttribute = 172;
inline constexpr int kWateredAttribute = 173;
// Knowledge bits: burying a seed, watering.
inline constexpr int kKnowsPlanting = 10;
inline constexpr int kKnowsWatering = 11;
// The link message a planting spot is handed a seed with.
inline constexpr int kSpotGetsSeed = 5;

int AL_CheckSeed(Task* task);
int AL_CheckHat(Task* task);

int AL_BehaviorReachSeed(Task* task);
int AL_BehaviorSeedJoy(Task* task);
int AL_BehaviorSeekPlantingSpot(Task* task);
int AL_BehaviorPlantSeed(Task* task);
int AL_BehaviorGoWater(Task* task);
int AL_BehaviorWater(Task* task);
int AL_BehaviorWaterDone(Task* task);
int AL_BehaviorReachHat(Task* task);
int AL_BehaviorLookAtHat(Task* task);
int AL_BehaviorPutOnHat(Task* task);
int AL_BehaviorThrowHat(Task* task);
