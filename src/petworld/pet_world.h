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

// The pet stage last entered; -1 makes the pet world forget it.
extern int PetStagePrevious;

// The pet world's say over the action window (stage 90): 1 to 3 lets the
// window switch and show; null or anything else keeps it still and hidden.
extern int (*PetActionWindowHook)(int player);
