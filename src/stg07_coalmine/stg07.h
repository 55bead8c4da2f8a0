// Stage 07, the flooded mine: its module (descriptor, load, release), its
// object list, its background "BgExec" and the under-water view that stage
// 49 shares.
#pragma once
#include <cstdint>

struct ModuleDescriptor;
struct ObjectList;
struct ObjectListEntry;
struct Task;
struct qzTexList;

extern ModuleDescriptor Stage07Descriptor;
extern const ObjectList Stage07ObjectList;
inline constexpr int kStage07ObjectRows = 111;
// The rows themselves (stage 49 copies them with six changes).
extern const ObjectListEntry Stage07ObjectRows[kStage07ObjectRows];

// The stage's object texture list ("objtex_stg07").
extern qzTexList Stage07ObjTex;
// The objects' own lists, their pictures bound by name from the stage's
// lists at load (stage 49 binds them too): the drum, the fire statue's
// flames ("flame01" to "flame10"), the rotor housing "MIMOCL"; and the group
// the load binds (null-terminated).
extern qzTexList Stage07DrumTex;
extern qzTexList Stage07FlameTex;
extern qzTexList Stage07MimoclTex;
extern qzTexList* const Stage07ObjectTexLists[];
// The objects' own lists that the data library holds by name (the placed land models and "MITOOL"; stage 49 gathers them too),
// gathered before the load so that it binds their pictures; null-terminated.
extern qzTexList* Stage07LibraryTexLists[];
void Stage07LibraryTexListsGather();

void Stage07Prolog();
void Stage07Load();
void Stage07Free();

// "BgExec": the ambient sound around player 1 (level 1, entity data).
Task* Stage07BgStart();
void Stage07BgExec(Task* task);
// Chooses the under-water or the above-water fog and shows or hides the debris.
void Stage07BgDisplay(Task* task);
// Whether the view is under water: the camera below the water under it, or,
// over no water piece, player 1 on land with the water bit.
bool Stage07ViewUnderWater();
// Sets the debris cloud's hidden byte, when there is a cloud.
void Stage07DebrisHide(Task* debris, bool hidden);
