// Stage 07, the flooded mine: its module (descriptor, load, release), its
// object list and its background "BgExec". Its objects, rows, texture lists,
// water, debris and under-water view are the mine family's
// (src/stage_kit/mine/), which its two-player twin 49 shares.
#pragma once

struct ModuleDescriptor;
struct ObjectList;
struct Task;

extern ModuleDescriptor Stage07Descriptor;
// The list of the family's rows (flooded_mine_rows.h).
extern const ObjectList Stage07ObjectList;

void Stage07Prolog();
void Stage07Load();
void Stage07Free();

// "BgExec": the ambient sound around player 1 (level 1, entity data), its
// exec the family's Stage07BgExec.
Task* Stage07BgStart();
// Chooses the under-water or the above-water fog and shows or hides the debris.
void Stage07BgDisplay(Task* task);
