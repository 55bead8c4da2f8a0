// Stage 51, the two-player battle on the weapons yard: its own land,
// placement, light, fog and messages; stage 12's objects (its own copy of
// stage 12's list), background and sea; the battle music started by
// "BgmStart" once the start pose is done.
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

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

// The music starter "BgmStart" of the yard's two-player stages: while both
// players hold the start pose it keeps the music stopped until the pose's
// phase 1 reaches frame 29, then starts the battle music; the pre-play state
// keeps the stream stopped. Nothing while a player is not held.
inline constexpr int kStage51MusicPoseFrame = 29;
void Stage51BgmStartExec(Task* task);

// The sky and the sea, skipped in a viewport the split-screen background
// byte excludes (1: viewport 0, 2: viewport 1, 3: both).
bool Stage51BackgroundHidden(int hide, int viewport);
void Stage51SkyDisplay(Task* task);
void Stage51SeaPass(Task* task);
