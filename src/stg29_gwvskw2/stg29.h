// Stage 29: the second battle of the two walkers, on a round arena floating
// in space. Player 2 is the other walker, driven by the walker rival control
// (stage_kit/walker_rival/walker_rival.h, version 2). Stage 56 plays on the
// same arena (stage_kit/walker_rival/stg29_arena.h).
#pragma once

struct ModuleDescriptor;

extern ModuleDescriptor Stage29Descriptor;

void Stage29Prolog();
void Stage29Load();
void Stage29Free();
