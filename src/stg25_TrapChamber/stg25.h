// Stage 25, the trap chamber: its module (descriptor, load and release; the
// per-frame hook starts the fog manager) and its background and fog displays.
// The object list, the rooms and water, the background task, the floor tiles
// and the motions are the sand family's, which stage 59 shares.
#pragma once

#include "src/stage_kit/sand/trap_chamber_bg.h"
#include "src/stage_kit/sand/trap_chamber_list.h"
#include "src/stage_kit/sand/trap_chamber_motions.h"

struct ModuleDescriptor;
struct Task;

extern ModuleDescriptor Stage25Descriptor;

void Stage25Prolog();
void Stage25Load();
void Stage25Free();

// The background of one screen and the fog switch on stage 25's fog record.
void Stage25BgDisplay(Task* task);
void Stage25FogDisplay(Task* task);
