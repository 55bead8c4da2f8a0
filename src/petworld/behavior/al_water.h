// Water, swimming, falls and roaming: the first interrupt check of every
// frame sends a creature in deep water swimming in a style its swimming skill
// chooses; it swims to points in the water, tires, floats and climbs out. Also
// the roam the decision falls back on, tripping and the glide after a jump.
#pragma once
#include <cstdint>

struct Task;

// Bits of the behaviour block's water flags.
inline constexpr std::uint16_t kWaterDeep = 0x1;
inline constexpr std::uint16_t kWaterIn = 0x4;

// The water level the water check uses for a pet stage kind. Garden 1's is
// -2.2 here while the creature's movement step keeps -2.0 for it: the two
// differ on purpose, so a creature stands a little deeper before it swims.
float AL_WaterLevelOf(int kind);

int AL_CheckWater(Task* task);
void AL_PickSwimTarget(Task* task);
int AL_SwimStep(Task* task);
int AL_FloatStep(Task* task);

int AL_BehaviorSwimEntry(Task* task);
int AL_BehaviorSwimStruggle(Task* task);
int AL_BehaviorSwimSlow(Task* task);
int AL_BehaviorSwimFast(Task* task);
int AL_BehaviorSwimAnimal(Task* task);
int AL_BehaviorFloat(Task* task);
int AL_BehaviorClimbOut(Task* task);
int AL_BehaviorRoam(Task* task);
int AL_BehaviorTrip(Task* task);
int AL_BehaviorGlide(Task* task);

// The collision attribute of the water's edge a swimmer climbs out at.
inline constexpr int kWaterEdgeAttribute = 203;
