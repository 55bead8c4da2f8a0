// The effect emitter object "EFFOBJ0": a placed point that keeps emitting one
// of the common effects, chosen and shaped by its placement's angles and
// scales.
#pragma once

struct Task;

inline constexpr int kEffObjKinds = 18;
inline constexpr float kEffObjMaxSize = 20.0f;

// The object-list row function; the emitter's exec after it.
void EFFOBJ0(Task* task);
void EffObjExec(Task* task);
