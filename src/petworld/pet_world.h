// The pet world's modules as the module table sees them: the prolog of the pet
// world ("VOBIMAIN") and those of its two activities.
#pragma once
#include "src/core/game_state.h"

#include <cstdint>

// Installs the pet world's descriptor and starts the pet world's own state.
void PetWorldProlog();

// The activities' prologs start their own tasks and install no descriptor, so
// the pet world's stays current.
namespace PetActivityPrologs {
void Race();
void Karate();
} // namespace PetActivityPrologs

