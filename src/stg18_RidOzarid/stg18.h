// Stage 18, the lagoon: its module (descriptor, load, release and the
// per-frame hook that starts the far background), its object list, the
// stage-wide tasks ("BgClip", "BgExec", "Bg2Exec") and the region and
// water-level system that chooses which land, water surfaces and fog the
// current view gets. The region of a camera is one of seven single-bit
// codes that are also land view-mask bits.
#pragma once
#include <cstdint>

#include "src/stage_kit/lagoon/lagoon_region.h"

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage18Descriptor;
extern const ObjectList Stage18ObjectList;
inline constexpr int kStage18ObjectRows = 98;

void Stage18Prolog();
void Stage18Load();
void Stage18Free();
// The descriptor's per-frame hook: creates "Bg2Exec" once, then hands over to
// the default fog starter.
void Stage18StartBackground(Task* task);

// --- Regions and water levels ---

// The exec of "BgClip": camera 0's view mask follows its region each frame.
void Stage18ViewMaskExec(Task* task);

// Draws a chunk model at the current matrix, uniformly scaled.
void ChunkModelDrawScaled(void* model, float scale);

// The player motions the stage's objects set (riding the turtle among them).
inline constexpr int kStage18MotionRows = 10;
extern StageMotionRow Stage18Motions[kStage18MotionRows + 1];
void Stage18MotionsRegister();
void Stage18MotionsRelease();

// The pool box of player 1 that hides the debris under water.
bool Stage18InPoolBox(float x, float y, float z);
// The box in which the ambient sound is the surf cue instead of the wind.
bool Stage18InSurfBox(float x, float z);

// Task execs and displays.
void Stage18AmbienceExec(Task* task);
void Stage18WaterDisplay(Task* task);
void Stage18Bg2Display(Task* task);
