// The stage hook slots by number: the common function each slot of the hook
// table receives from a stage that names it, put only into an empty slot and
// taken out only while the slot still holds it.
#pragma once

// Slots (StageHookSlot) whose common function is not built install nothing.
void StageHookSlotInstall(int slot);
void StageHookSlotClear(int slot);
