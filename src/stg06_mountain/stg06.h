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
// The objects' own lists, their pictures bound by name from the stage's
// lists at load: the drum, the fire statue's flames ("flame01" to
// "flame10"), the machinery "MOTOOL", the rail wheels "RAILOBJBR" and
// "RAILOBJBL", the rotor housing "MOVENT"; and the group the load binds
// (null-terminated).
extern qzTexList Stage06DrumTex;
extern qzTexList Stage06FlameTex;
extern qzTexList Stage06MotoolTex;
extern qzTexList Stage06RailWheelTex;
extern qzTexList Stage06MoventTex;
extern qzTexList* const Stage06ObjectTexLists[];
// The objects' own lists that the data library holds by name (the decorations, "RAILOBJA" and "MOASIBA"),
// gathered before the load so that it binds their pictures; null-terminated.
extern qzTexList* Stage06LibraryTexLists[];
void Stage06LibraryTexListsGather();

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
