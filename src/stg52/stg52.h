// Stage 52, the two-player battle in the city streets (twin of stage 13): its
// module record, object list, load and release, the land value map and the
// camera-centred backdrop of "BgExec".
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageLandMap;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage52Descriptor;
extern const ObjectList Stage52ObjectList;
inline constexpr int kStage52ObjectRows = 102;

void Stage52Prolog();
void Stage52Load();
void Stage52Free();

// The value map read from "short2p_city.BMP": ten colours with their values.
extern const StageLandMap Stage52LandMap;

// The model groups the stage binds its object lists with: each group a
// null-terminated list, the groups ended by null. The land's own texture
// list is not among them (the land manager keeps it).
extern qzTexList* const* const Stage52TextureModels[];

// "BgExec": the backdrop drawn about the current screen's camera; the task is
// remembered in a module slot that its destructor clears.
void Stage52BgDisplay(Task* task);
void Stage52BgFree(Task* task);
// The task the module slot holds (null when none).
Task* Stage52BgTask();
