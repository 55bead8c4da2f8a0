// Stage 12, the weapons yard by the sea: its module (descriptor, load and
// release), its background and the stage motion row. Its object list,
// objects, sky and sea, texture list and sound table are the harbour
// family's (stage_kit/harbour), which the yard's battle stages share.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct Task;

extern ModuleDescriptor Stage12Descriptor;

// The module table's prolog of "stg12": installs the descriptor, nothing else.
void Stage12Prolog();
void Stage12Load();
void Stage12Free();

// The steps of the load and of the release, in their order.
struct Stage12Step {
    const char* name;
    void (*run)();
};
inline constexpr int kStage12LoadSteps = 17;
inline constexpr int kStage12FreeSteps = 8;
extern const Stage12Step Stage12LoadOrder[kStage12LoadSteps];
extern const Stage12Step Stage12FreeOrder[kStage12FreeSteps];

// The stage motion rows: one walker motion (id 86, 33 nodes) from the
// stage's data ("wb_motion_086"); without it nothing is lent.
inline constexpr std::int16_t kStage12MotionId = 86;
inline constexpr std::int16_t kStage12MotionNodes = 33;
void Stage12MotionsRegister();

// "BgExec" with the stage's own sky and sea (the yard's background).
Task* Stage12BgStart();
