// Stage 37, the bat hunter's part of the final base: its module record,
// object list, load and release, and the per-frame hook (the first frame
// starts the stage's own tasks and its opening hint, then the machine hum).
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage37Descriptor;
extern const ObjectList Stage37ObjectList;
inline constexpr int kStage37ObjectRows = 80;

// The module table's prolog of "stg37": installs the descriptor.
void Stage37Prolog();
void Stage37Load();
void Stage37Free();
// The hook task's first exec; then Stage37HookExec every frame.
void Stage37Hook(Task* task);
void Stage37HookExec(Task* task);
void Stage37RegisterMotions();
void Stage37Release();

// The stage's motion rows: ids 182 to 187 of 62 nodes, ended by id -1.
inline constexpr int kStage37MotionCount = 6;
extern StageMotionRow Stage37MotionRows[kStage37MotionCount + 1];

// The stage's texture lists by their names in the stage table ("cc_poison",
// "stg37_suimenanim", "stg37_suimenanim2", "bgtex37"); null for other names.
qzTexList* Stage37TexList(const char* name);

// The stage message shown at the first hook frame.
inline constexpr int kStage37OpeningMessage = 21;
// The ambient hum's volume at frame t away from the core: it swings
// between -10 and 30 once every 480 frames.
int Stage37HumVolume(std::uint32_t t);
