// A garden rebuilt from the garden save block and written back: the saved
// object lists, the trees, the creatures of the garden, the one creature or
// object player 1 carries into the next pet stage (the module's carry words), and the counts and lists
// over the creature records that the menus use.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct VobiRecord;
struct ItemSaveEntry;
struct GardenSaveBlock;

// The creature list table: lists 0..2 for gardens 1..3 of the current copy,
// 3..5 for those of the other copy, 8 records each (null ends a list).
extern VobiRecord* AL_CreatureLists[6][8];

// Spawn points of gardens 1..3, 16 each.
extern const qzVector AL_GardenSpawnPoints[3][16];

ItemSaveEntry* AL_ClearSaveEntry(ItemSaveEntry* entry);
// The saved list of kind 2 (small animals and drives), 3 (fruit), 7 (seeds)
// or 9 (hats), with its length; null and 0 for any other kind.
ItemSaveEntry* AL_GetSavedList(int kind);
int AL_GetSavedListSize(int kind);
// Frees every entry of a kind's saved list; answers the garden block copy
// the list lies in (the current one).
GardenSaveBlock* AL_ClearSavedList(int kind);
ItemSaveEntry* AL_FindFreeItemSaveSlot(int kind);
int AL_CountSavedObjects(int kind);
// How many objects of a kind the garden keeps: 40 fruit, 12 seeds, 24 hats;
// 0 for any other kind.
int AL_SavedObjectLimit(int kind);
// Used entries of the saved hat list (the world control stops a new hat at 24).
int AL_CountUsedHatEntries();
int AL_CountGardenCreatures(int garden);
int AL_CountCreatureSpace();
VobiRecord* AL_AllocVobiRecord();
void AL_ListCreaturesByGarden(int mode);

void AL_RestoreGarden();
void AL_RestoreSavedObjects(int kind);
void AL_PopulateGarden();
Task* AL_CreateCarriedCreature();
Task* AL_RestoreCarriedObject();
void AL_CarryCreature(Task* task);
ItemSaveEntry* AL_DropCarriedObject();

// Writes one live object back into its save entry (kinds 2, 3, 7, 9).
void AL_PackSavedEntry(int kind, Task* owner, ItemSaveEntry* entry);
void AL_PackTrees();
void AL_PackSavedObjects(int kind);
// The live garden into the current copy, the shop and bag, the race progress
// in the race, and a new checksum.
void AL_PackGardenSaveData();
