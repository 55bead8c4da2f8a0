// The world control task "ALW_Control", present in every pet stage: the pet
// world's light, the creature parameter timer in the gardens, the hat that may
// turn up after one action of player 1, the view-matrix copies, and the
// garden pack when the pause menu opens.
#pragma once
#include "src/petworld/world/alw_control_state.h"

struct Task;

// Deletes an existing control task, creates a new one and clears the world: 1.
int ALW_CreateControl();
void ALW_Control(Task* task);
void ALW_ControlDisplay(Task* task);
void ALW_ControlDestructor(Task* task);
// The chance that a hat turns up on the frame player 1's action goes from 61
// to 62, with `hats` hats already registered: 0.2 / (hats + 1)^2.
float ALW_HatChance(int hats);
