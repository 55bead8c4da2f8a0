// Stage 50, the two-player space treasure hunt: stage 44's objects, per-player
// gravity and fog on its own land, with one truck instead of stage 44's
// machines and its own background drawn about the world's origin.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct PathRecord;
struct Task;

extern ModuleDescriptor Stage50Descriptor;
extern const ObjectList Stage50ObjectList;
inline constexpr int kStage50ObjectRows = 93;

void Stage50Prolog();
void Stage50Load();
void Stage50Free();
void Stage50Hook(Task* task);

// The truck's path ("stg50_truckpath"): null when missing or not a looping
// path of at least two points.
const PathRecord* Stage50TruckPath();
extern Task* Stage50ObjSetMan;
void ObjSetMan50Exec(Task* task);
void ObjSetMan50Destroy(Task* task);

extern Task* Stage50BgTask;
Task* Stage50BgStart();
void Stage50BgExec(Task* task);
void Stage50BgDisplay(Task* task);
void Stage50BgDestroy(Task* task);
