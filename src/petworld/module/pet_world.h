// The pet world's module as the module table and the stage flow see it: the
// prolog of "VOBIMAIN" and of its two activities, the descriptor "ALMAIN  ",
// its constructor, destructor and exec. The pieces it is built from have
// their own headers, included here for the module's callers: the shared
// state (`world/pet_state.h`), the always-run tasks
// (`world/always_tasks.h`), the stage table and switch
// (`stage/pet_stage_table.h`, `stage/pet_stages.h`) and the race standings
// (`stg_race/race_standings.h`).
#pragma once
#include "src/core/game_state.h"
#include "src/petworld/stage/pet_stage_table.h"
#include "src/petworld/stage/pet_stages.h"
#include "src/petworld/stg_race/race_standings.h"
#include "src/petworld/world/always_tasks.h"
#include "src/petworld/world/pet_state.h"

#include <cstdint>

struct Task;
struct GardenSaveBlock;
struct ModuleDescriptor;

// Installs the pet world's descriptor and starts the pet world's own state.
void PetWorldProlog();

extern ModuleDescriptor PetWorldDescriptor;

// --- The module's exec, constructor, destructor ---
void AL_PetWorldConstructor();
void AL_PetWorldDestructor();
void AL_PetWorldExec(Task* task);
// Set once the garden has been loaded in this module's lifetime.
extern std::int32_t AL_GardenLoaded;
// The garden block's creature check after a load: clears records of a type
// above 25 and answers how many are present in an open garden.
int AL_CheckGardenRecords(GardenSaveBlock* block);
