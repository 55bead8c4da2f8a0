// Stage 20: the first battle of the two walkers, in the weapons yard by the
// sea. Player 2 is the other walker, driven by the walker rival control
// (stage_kit/walker_rival/walker_rival.h, version 1).
#pragma once

struct ModuleDescriptor;
struct ObjectList;

extern ModuleDescriptor Stage20Descriptor;
extern const ObjectList Stage20ObjectList;
inline constexpr int kStage20ObjectRows = 56;

void Stage20Prolog();
void Stage20Load();
void Stage20Free();
