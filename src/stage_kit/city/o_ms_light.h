// The city streets' lamps "RLIGHT", "GLIGHT", "GLIGHT2" and fan "FUN": the
// highway's lamp, fan and beacon families with the streets' rows.
#pragma once
#include <cstdint>

struct RhLampStage;
struct Task;
struct TrailDesc;

extern const RhLampStage kMsLamps;
// The beacon's streak is drawn only while it stands nearer than this in front of the eye.
inline constexpr float kMsBeaconStreakReach = 350.0f;

// GLIGHT2's colours from its parameters: r, g, b = parameters 1-3 x 255,
// each clamped to 0..255.
std::uint32_t MsBeaconRgb(float r, float g, float b);
inline std::uint32_t MsBeaconOpaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }
inline std::uint32_t MsBeaconTranslucent(std::uint32_t rgb) { return 0x50000000u | rgb; }
// The trail of a coloured beacon: the beacon trail with its head in the
// translucent colour and its tail in the rgb with alpha 0.
TrailDesc MsBeaconTrail(std::uint32_t rgb);

void MsGlightDisplay(Task* task);
void MsGlight2Exec(Task* task);
void MsGlight2Display(Task* task);
