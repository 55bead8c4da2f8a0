// The pet world's object and default light slots.
#include "src/petworld/world/pet_light.h"

#include "src/world/stage_light.h"

int AL_ObjectLightSlot = 2;
int AL_DefaultLightSlot = 0;

void AL_ApplyObjectLight() { ApplyLight(AL_ObjectLightSlot); }
void AL_ApplyDefaultLight() { ApplyLight(AL_DefaultLightSlot); }
