// Stage 19: the first one-on-one battle of the two heroes, on a round platform
// over the jungle's water. Player 2 is the other hero, driven by the rival
// control (control_umbrix.h).
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage19Descriptor;
extern const ObjectList Stage19ObjectList;
inline constexpr int kStage19ObjectRows = 37;

void Stage19Prolog();
void Stg19Load();
void Stg19Free();
// The stage's sub-program task: the camera behind player 1 facing the rival.
void Stg19CameraHook(Task* task);

// The background "BgExec": the jungle sky and the animated water.
void Stg19BgAnimate(Task* task);
void Stg19BgDisplay(Task* task);

struct Stage19Step {
    const char* name;
    void (*run)();
};
inline constexpr int kStage19LoadSteps = 10;
inline constexpr int kStage19FreeSteps = 7;
extern const Stage19Step Stage19LoadOrder[kStage19LoadSteps];
extern const Stage19Step Stage19FreeOrder[kStage19FreeSteps];
