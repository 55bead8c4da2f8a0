// Stage 44, the bat hunter's treasure hunt in space: its module record,
// object list, load and release, the per-frame hook (the object-set manager,
// the hum near the floor, each player's gravity from the gravity sources)
// and the background task "BgExec" (fog blended by the camera's pitch, the
// scrolled and pulsing rows, the miss flames, the sky and spinning pieces).
// Stage 50 shares the hook's steps and the background's exec.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct FogRecord;
struct ModuleDescriptor;
struct ObjectList;
struct ObjectListEntry;
struct PathRecord;
struct StageMotionRow;
struct Task;
struct WindResult;

extern ModuleDescriptor Stage44Descriptor;
extern const ObjectList Stage44ObjectList;
inline constexpr int kStage44ObjectRows = 93;
// The list's rows, shared with stage 50 (which changes one of them).
extern const ObjectListEntry Stage44ObjectRows[kStage44ObjectRows];

void Stage44Prolog();
void Stage44Load();
void Stage44Free();
void Stage44Hook(Task* task);
void Stage44RegisterMotions();
void Stage44Release();
extern StageMotionRow Stage44MotionRows[2];

// --- The hook's steps (stage 50 runs them too) ---

// Player 1 below this height hears the floor's hum.
inline constexpr float kStage44HumHeight = 500.0f;
// A turn of the gravity with old . new below this rumbles the pad.
inline constexpr float kStage44RumbleDot = 0.7f;
// The new gravity of a player whose old one was `old`, from the sources'
// sample: the sample when a source claimed the point, else straight down.
// True when the turn rumbles the pad.
bool Stage44GravityFrom(const WindResult& sample, const qzVector& old, qzVector* gravity);
// The two 16-bit gravity angles of a direction.
void Stage44GravityAngles(const qzVector& g, std::int32_t* angleX, std::int32_t* angleZ);
// Player n's gravity for this frame (player 1 the stage gravity, player 2 the
// second set); nothing when the player is absent.
void Stage44PlayerGravity(int n);
// The hum and both players' gravity.
void Stage44HookSteps(Task* hook);

// The fog blend of a camera pitch: s = sin(pitch); positive blends towards
// record A by s, negative towards record B by -s.
float Stage44FogFactor(std::int32_t pitch);
// One frame of the fog blend between record 0 and A or B.
void Stage44FogBlend(FogRecord* none, FogRecord* a, FogRecord* b);
// The UV scroll and colour pulse rows of `rows` (a "uvcinfo" table).
void Stage44UvRows(const char* rows, const char* count);
// Flames on a player whose miss runs, every frame of it.
void Stage44MissFlames();

// --- The moving machines' paths and manager ---

// Path n (1 to 3) of the stage data ("stg44_path1" ...); null when missing or
// not a looping path of at least two points.
const PathRecord* Stage44Path(int n);
extern Task* Stage44ObjSetMan;
void Stage44ObjSetManExec(Task* task);
void Stage44ObjSetManDestroy(Task* task);
// Creates a machine child of `manager` with the path and set id, and runs its
// first exec at once. Null when it cannot be made.
Task* Stage44MachineStart(Task* manager, void (*create)(Task*), const PathRecord* path, int id);

// --- Background task ---

extern Task* Stage44BgTask;
Task* Stage44BgStart();
void Stage44BgExec(Task* task);
void Stage44BgDisplay(Task* task);
void Stage44BgDisplayLate(Task* task);
void Stage44BgDestroy(Task* task);
// The fog records the background blends (record 0: no fog).
extern FogRecord* Stage44FogRecords[3];
