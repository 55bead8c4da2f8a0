// Stage 51, the two-player battle on the weapons yard: its own land,
// placement, light, fog and messages; stage 12's objects (its own copy of
// stage 12's list), background and sea; the battle music started by
// "BgmStart" once the start pose is done. The music starter and the sky and
// sea passes are the yard's, in the harbour family (stage_kit/harbour).
#pragma once

struct ModuleDescriptor;
struct ObjectList;

extern ModuleDescriptor Stage51Descriptor;
extern const ObjectList Stage51ObjectList;

void Stage51Prolog();
void Stage51Load();
void Stage51Free();

struct Stage51Step {
    const char* name;
    void (*run)();
};
inline constexpr int kStage51LoadSteps = 12;
inline constexpr int kStage51FreeSteps = 6;
extern const Stage51Step Stage51LoadOrder[kStage51LoadSteps];
extern const Stage51Step Stage51FreeOrder[kStage51FreeSteps];
