// The creature parameter timer: in the gardens the world control updates one
// creature slot every third frame, so each creature is stepped every 96
// frames; each step counts the creature's own sub-timers (ageing, two
// condition steps, state decay, memory).
#pragma once

struct Task;

inline constexpr int kParamTimerSlotPeriod = 3;

// The rotation counts in the world control's two timer counters (its frame
// count and slot selector), which its creation clears, so every pet stage
// starts the rotation afresh. This clears them too.
void AL_ParamTimerReset();
// Counts a frame: the slot (0..31) to update this frame, or -1.
int AL_ParamTimerNextSlot();
// Counts a frame and steps the creature of the slot it comes to.
void AL_ParamTimerSlot();
// One step of a creature (only while its timer flag is set).
void AL_ParamTimer(Task* task);
