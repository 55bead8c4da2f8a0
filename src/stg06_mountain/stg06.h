// Stage 06, the mountain: its module (descriptor, load, release), its object
// list and its background "BgExec".
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct ObjectListEntry;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage06Descriptor;
extern const ObjectList Stage06ObjectList;
inline constexpr int kStage06ObjectRows = 85;
extern const ObjectListEntry Stage06ObjectRows[kStage06ObjectRows];

// The stage's object texture list ("objtex_stg06").
extern qzTexList Stage06ObjTex;

void Stage06Prolog();
void Stage06Load();
void Stage06Free();

// "BgExec": the sky (normal pass) and three cloud layers (depth-sorted pass)
// above the screen's player; nothing on a screen that hides backgrounds.
Task* Stage06BgStart();
void Stage06BgDisplay(Task* task);
void Stage06BgDisplaySorted(Task* task);
// The texture offset of cloud layer 0 or 1 at a frame (wraps at 512).
std::int32_t Stage06CloudOffset(int layer, std::uint32_t frame);
