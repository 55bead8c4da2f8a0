// Stage 56: the two-player versus stage on stage 29's arena. It borrows the
// arena's land, texture lists, object list and light file but places its own
// set files; both players have their pads, and there is no rival control.
#pragma once

struct ModuleDescriptor;

extern ModuleDescriptor Stage56Descriptor;

void Stage56Prolog();
void Stage56Load();
void Stage56Free();
