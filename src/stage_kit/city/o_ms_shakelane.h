// The city streets' rows of the shaking-lane engine: "SLANE" and "SLANE2".
#pragma once

struct ShakeLaneStage;

// A streets' column takes slot (rotation x & 0xFF) mod 17.
inline constexpr int kMsShakeSlots = 17;
extern const ShakeLaneStage kMsShakeLane;
extern const ShakeLaneStage kMsShakeLane2;
