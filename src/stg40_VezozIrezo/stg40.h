// Stage 40, the second space race: its module record, object list, load and
// release, and the background task "BgExec" (animated land, miss flames,
// meteor falls; the animated land pieces drawn as an entry list).
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;

extern ModuleDescriptor Stage40Descriptor;
extern const ObjectList Stage40ObjectList;
inline constexpr int kStage40ObjectRows = 84;

void Stage40Prolog();
void Stage40Load();
void Stage40Free();
void Stage40RegisterMotions();
void Stage40Release();

// The stage's motion rows: motion 86 of 62 nodes, ended by id -1.
extern StageMotionRow Stage40MotionRows[2];
// The background task while it lives.
extern Task* Stage40BgTask;

// "BgExec": level 1, entity data. Null when it cannot be made.
Task* Stage40BgStart();
void Stage40BgExec(Task* task);
void Stage40BgDisplay(Task* task);
void Stage40BgDisplayLate(Task* task);
void Stage40BgDestroy(Task* task);
// One frame of the animated land rows (16-byte rows: a row without a mesh
// selector pulses its colour, any other scrolls); a data set without the
// rows or their count is logged and skipped.
void Stage40UvAnimate(std::uint32_t frame);
