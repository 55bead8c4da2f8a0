// Stage 46's decorations: its flocks of butterflies "BUTTERFLY" and
// "BUTTERFLY_F" (the lagoon's flock with bigger butterflies, 2.0 to 2.5) and
// the light beam "LIGHTING".
#pragma once

struct Task;

inline constexpr float kStage46ButterflySizeMin = 2.0f;
inline constexpr float kStage46ButterflySizeSpan = 0.5f;

void ButterflyStart(Task* task);
void LightingStart(Task* task);
void LightingDisplay(Task* task);
