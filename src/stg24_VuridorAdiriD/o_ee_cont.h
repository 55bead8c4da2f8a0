// The sliding spinning container "EECONT" (stage 24, placed by stage 22 as
// well): a body that runs along a line through its placement point, spinning
// about it, fading in over the first stretch and out over the last, and
// jumping back when it reaches the end; a cylinder child travels with it.
#pragma once

struct Task;

// One frame's step of the travelled distance d over a line of length L =
// 2 p1 + p2 at speed p3: below 0 it jumps to L, beyond L to 0.
float EeContStep(float d, float p1, float p2, float p3);
// The fade at distance d: d / p1 over the first stretch, back down over the
// last, 1 between; 1 throughout with no fade stretch (p1 of 0 or less).
float EeContFade(float d, float p1, float p2);
// The opaque body is drawn above this fade, the translucent one up to it.
inline constexpr float kEeContOpaque = 0.99f;

void EeContExec(Task* task);
void EeContDisplay(Task* task);
void EeContRelease(Task* task);
