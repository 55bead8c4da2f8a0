// The dark colony's sliding shutter "SHUTTER": the engine room's shutter with
// the colony's parts and list, sounding the unlock again at full opening.
#pragma once

struct EeShutterStyle;
struct Task;

extern const EeShutterStyle kLcShutterStyle;

void LcShutterExec(Task* task);
void LcShutterDisplay(Task* task);
void LcShutterFree(Task* task);
