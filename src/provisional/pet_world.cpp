// Provisional bodies of the pet world, standing in until its modules are built.
#include "src/petworld/pet_world.h"

// The pet world is not built: its prolog installs no descriptor, and its
// stage switches in with none.
void PetWorldProlog() {}

namespace PetActivityPrologs {
// The activities start no tasks yet and, as always, install no descriptor.
void Race() {}
void Karate() {}
} // namespace PetActivityPrologs
