// Stage 15, a one- or two-player battle on the weapons yard: its own land,
// placement, light, fog, messages, sky and sea; stage 12's objects through a
// list of its own; the music started by the yard's "BgmStart".
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage15Descriptor;
extern const ObjectList Stage15ObjectList;
inline constexpr int kStage15ObjectRows = 83;

void Stage15Prolog();
void Stage15Load();
void Stage15Free();

struct Stage15Step {
    const char* name;
    void (*run)();
};
inline constexpr int kStage15LoadSteps = 11;
inline constexpr int kStage15FreeSteps = 6;
extern const Stage15Step Stage15LoadOrder[kStage15LoadSteps];
extern const Stage15Step Stage15FreeOrder[kStage15FreeSteps];

// The sky and the sea of the stage's own background, skipped in a viewport
// the split-screen background byte excludes; the sea drawn as the yard's.
void Stage15SkyDisplay(Task* task);
void Stage15SeaPass(Task* task);
void Stage15SeaDraw();
