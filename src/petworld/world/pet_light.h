// The pet world's two light slots: the object light applied around the
// creatures and the garden's objects while they are drawn, and the stage's
// default slot applied after them.
#pragma once

// Slot numbers of the stage's light slots (the pet stages' light files fill
// all twelve). The stage objects' light is slot 2, as the pet stages' props
// use it; the default is the stage's first.
extern int AL_ObjectLightSlot;
extern int AL_DefaultLightSlot;

void AL_ApplyObjectLight();
void AL_ApplyDefaultLight();
