// Stage 42: the second one-on-one battle of the two heroes, along an endless
// straight track of floating platforms in space. Player 2 is the other hero,
// driven by the rival control (control_umbrix2.h); the track is made by the
// platform generator (o_vu2_dodai.h).
#pragma once

#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage42Descriptor;
extern const ObjectList Stage42ObjectList;
inline constexpr int kStage42ObjectRows = 27;

void Stage42Prolog();
void Stg42Load();
void Stg42Free();
// The stage's manager exec: player 1's fall off the track, and the placed
// course repeating along x.
void Stg42Hook(Task* task);
void Stg42BgDisplay(Task* task);

// The placed course repeats every 2400 along x: once player 1 is past x =
// 300, every range-tested placement entry whose object is not alive and
// whose row lies more than 1200 from player 1's x is moved by steps of 2400
// to within it and armed again. Only rows of the stage's own placement
// buffer (`placement`, as SetFileLoadPair made it) are moved; the rows are
// already converted, so they are written as they are read.
void Stg42WrapSetEntries(float playerX, void* placement);

// The stage's object pictures ("objtex_stg42"), which the platforms draw with.
qzTexList* Stage42ObjectTextures();

struct Stage42Step {
    const char* name;
    void (*run)();
};
inline constexpr int kStage42LoadSteps = 12;
inline constexpr int kStage42FreeSteps = 8;
extern const Stage42Step Stage42LoadOrder[kStage42LoadSteps];
extern const Stage42Step Stage42FreeOrder[kStage42FreeSteps];
