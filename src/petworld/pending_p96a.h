// Calls into the pet world module and its world entity table, declared here
// until the module is merged in; the module's own headers replace this file.
#pragma once

struct Task;
struct ItemSaveEntry;

// The current pet stage kind (-1 while none is loaded).
int AL_GetStageKind();
// The always-run task list: the save task adds itself and removes itself.
void AL_AddAlwaysTask(Task* task);
void AL_RemoveAlwaysTask(Task* task);
// The owner task of the n-th registered entity of a kind (free entries
// skipped), the save entry it registered with, and the registration count.
Task* ALW_GetEntityTask(int kind, int n);
ItemSaveEntry* ALW_GetEntitySaveEntry(int kind, int n);
int ALW_GetEntityCount(int kind);
// The owner of entry `index` of a kind; null when the entry is free.
Task* ALW_GetEntryOwner(int kind, int index);
