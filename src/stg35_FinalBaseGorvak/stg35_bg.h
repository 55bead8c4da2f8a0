// Stage 35's background list: which panels, tanks, machinery, beam and wave
// places, lamp rings, chase and running lights it draws, in which zones, and
// the names of their data.
#pragma once
#include <cstdint>

#include "src/stage_kit/final_base/walker_bg.h"

struct qzTexList;

inline constexpr int kStage35Panels = 61;
extern const std::uint32_t Stage35PanelMasks[kStage35Panels];
inline constexpr int kStage35Tanks = 4;
extern const std::uint32_t Stage35TankMasks[kStage35Tanks];
// The machinery list: groups of pieces with their spin a frame and zones.
inline constexpr int kStage35MachineGroups = 5;
extern const int Stage35MachineSizes[kStage35MachineGroups];
extern const std::int32_t Stage35MachineSpeeds[kStage35MachineGroups];
extern const std::uint32_t Stage35MachineMasks[kStage35MachineGroups];
// The beam emitters and wave rings share their seven places.
inline constexpr int kStage35EmitterPlaces = 7;
extern const WalkerPlace Stage35EmitterPlaces[kStage35EmitterPlaces];
// The two lamp rings (18 lamps each, the second running the other way).
extern const WalkerPlace Stage35RingPlaces[2];
extern const int Stage35RingCounts[2];
inline constexpr int kStage35ChasePlaces = 3;
extern const WalkerPlace Stage35ChasePlaces[kStage35ChasePlaces];
// The running lights: strings of dots and of arrows, under one zone mask.
inline constexpr std::uint32_t kStage35RunningZones = 0x1C00;
extern const int Stage35DotStrings[4];
extern const int Stage35ArrowStrings[2];
// The light spot is drawn in more zones than it is probed in.
inline constexpr std::uint32_t kStage35SpotDrawZones = 0xC0702;

// The stage table's machinery list ("stg35_machine").
extern qzTexList Stage35MachineTexList;
