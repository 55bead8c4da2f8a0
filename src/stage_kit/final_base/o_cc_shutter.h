// The final base's sliding door SHUTTER: the engine room's shutter with the
// base's parts, sounds heard within 500, a thinner doorway wall, a doorway
// test reaching further out in front and the see-through view from behind.
// Its exec and display carry the base's prefix beside the stage-12 shutter's.
#pragma once

struct EeShutterStyle;
struct Task;

extern const EeShutterStyle kCcShutterStyle;

void ShutterInit(Task* task);
int ShutterCondition(Task* task);
void CcShutterExec(Task* task);
void CcShutterDisplay(Task* task);
void ShutterFree(Task* task);
