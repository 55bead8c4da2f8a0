// Provisional bodies of the pet world, standing in until its modules are built:
// the pet world switches in as a module that loads nothing and runs nothing.
#include "src/core/module.h"
#include "src/petworld/pet_world.h"
#include "src/core/task.h"

namespace {
ModuleDescriptor g_petWorld = {{'A', 'L', 'M', 'A', 'I', 'N', ' ', ' '}, kModuleKindPlay, NullTaskFunc, NullTaskFunc,
                               {.exec = NullTaskFunc}};
} // namespace

void PetWorldProlog() { ModuleDescriptorSet(&g_petWorld); }

namespace PetActivityPrologs {
// The activities start no tasks yet and, as always, install no descriptor.
void Race() {}
void Karate() {}
} // namespace PetActivityPrologs

int PetStagePrevious = -1;

// --- Garden state words (read by the pad vibration) ---

// The garden is never between two states yet.
std::int32_t PetGardenStateWords[2];

// --- The action window's gate in the garden ---

// No garden runs yet, so nothing opens the window there.
int (*PetActionWindowHook)(int player);
