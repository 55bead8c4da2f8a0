// Stage 44, the bat hunter's treasure hunt in space: its module record,
// object list, load and release, the per-frame hook (the object-set manager,
// then the steps stage 50 shares: the hum near the floor, each player's
// gravity from the gravity sources) and the background task "BgExec" (fog
// blended by the camera's pitch, the scrolled and pulsing rows, the miss
// flames, the sky and spinning pieces). The list's rows, the hook's steps and
// the background's shared exec are in stage_kit/space/.
#pragma once

struct FogRecord;
struct ModuleDescriptor;
struct ObjectList;
struct PathRecord;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage44Descriptor;
extern const ObjectList Stage44ObjectList;

void Stage44Prolog();
void Stage44Load();
void Stage44Free();
void Stage44Hook(Task* task);
void Stage44RegisterMotions();
void Stage44Release();
extern StageMotionRow Stage44MotionRows[2];

// --- The moving machines' paths and manager ---

// Path n (1 to 3) of the stage data ("stg44_path1" ...); null when missing or
// not a looping path of at least two points.
const PathRecord* Stage44Path(int n);
extern Task* Stage44ObjSetMan;
void Stage44ObjSetManExec(Task* task);
void Stage44ObjSetManDestroy(Task* task);

// --- Background task ---

extern Task* Stage44BgTask;
Task* Stage44BgStart();
void Stage44BgExec(Task* task);
void Stage44BgDisplay(Task* task);
void Stage44BgDisplayLate(Task* task);
void Stage44BgDestroy(Task* task);
// The fog records the background blends (record 0: no fog).
extern FogRecord* Stage44FogRecords[3];
