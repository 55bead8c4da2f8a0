// The prison's shutter manager "ShutManTask" (stages 11 and 58): one mask the
// lock shutters and the background share, and the background task the
// shutters look for.
#pragma once
#include <cstdint>

struct Task;

// Its mask: bit 0 the opening voice played; bits 1-5 group + 1 burst; bits
// 28-31 the alarm switched (see Stage11AlarmOn).
extern Task* ShutManTaskSlot;
// Makes the manager unless it exists (level 3, entity data); null when it
// cannot be made.
Task* ShutManTaskCreate();
// Bit n of the mask (1 when the manager cannot be made).
bool ShutManTestBit(int n);
void ShutManSetBit(int n);
// On while bit 30 is set without 31, or bit 28 without 29.
bool Stage11AlarmOn();

// The stage's background task "BgExec" while it lives (the alarm sounds
// only with it); null otherwise.
extern Task* Stage11Background;
