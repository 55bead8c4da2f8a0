// Stage 28, the tomb cave inside a pyramid: its module (descriptor, load and
// release), its object list, the clip task "BgClip" that picks the drawn land
// by player 1's place, the background task "BgExec" (the distant view and the
// pulsing lamps of the lower hall) and the stage's own player motions, which
// the two-player stage 54 lends and takes back as well.
#pragma once
#include "src/stage_kit/sand/tomb_motions.h"
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage28Descriptor;
extern const ObjectList Stage28ObjectList;
inline constexpr int kStage28ObjectRows = 95;

void Stage28Prolog();
void Stage28Load();
void Stage28Free();

// --- The land view ---

// The land-view bits for player 1 at (x, z): exactly one bit.
std::uint32_t Stage28ViewBits(float x, float z);
// The exec of "BgClip": screen 1's land-view word takes player 1's bits.
void Stage28BgClip(Task* task);

// --- The background ---

// The lamps' colour at frame counter t: white with a pulsing alpha.
std::uint32_t Stage28LampColour(std::uint32_t t);
inline constexpr int kStage28Lamps = 8;
extern const float kStage28LampYz[kStage28Lamps][2]; // x is -685.0 for all
void Stage28BgDisplay(Task* task);


