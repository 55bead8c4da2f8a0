// Least bodies of the module's calls until the module is merged in: no pet
// stage is loaded and no entity is registered.
#include "src/petworld/pending_p96a.h"

int AL_GetStageKind() { return -1; }
void AL_AddAlwaysTask(Task*) {}
void AL_RemoveAlwaysTask(Task*) {}
Task* ALW_GetEntityTask(int, int) { return nullptr; }
ItemSaveEntry* ALW_GetEntitySaveEntry(int, int) { return nullptr; }
int ALW_GetEntityCount(int) { return 0; }
Task* ALW_GetEntryOwner(int, int) { return nullptr; }
