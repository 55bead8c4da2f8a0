// The stage's light table: the light slots the stage light files fill and the
// stage code reads.
#pragma once
#include <cstdint>

inline constexpr int kStageLightSlots = 12;
// Twelve basic light records (32 bytes) and twelve extended ones (48 bytes).
extern std::uint8_t StageLightBasic[kStageLightSlots][32];
extern std::uint8_t StageLightExtended[kStageLightSlots][48];

// Recomputes the enabled stage-light bits from the stage's light masks.
void StageLightsReset();

// The renderer's directional light from light slot n of the stage's light table.
void ApplyLight(int slot);
// The slot last applied; viewports re-apply it after changing the screen.
extern std::int32_t CurrentLightSlot;
