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

// The group of the objects' own lists the load binds by name from the
// stage's lists (null-terminated): the drum, the fire statue's flames, the
// machinery, the rail wheels and the rotor housing, which are the mine
// family's (mine_texlists.h) with the stage's object list ("objtex_stg06").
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
