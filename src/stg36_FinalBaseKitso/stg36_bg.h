// Stage 36's background list: the panels (two pattern lists), beams, wave
// rings, the light spot, two machinery trees, chase lights and two lamp
// rings, each in its zones, and the names of their data.
#pragma once
#include <cstdint>

#include "src/stage_kit/final_base/walker_bg.h"

struct qzTexList;

inline constexpr int kStage36Panels = 46;
extern const std::uint32_t Stage36PanelMasks[kStage36Panels];
// The panels of the two machine halls (zones 0x100 and 0x800) take their
// frames from the second pattern list.
bool Stage36PanelUsesSecondPattern(int panel);
inline constexpr int kStage36BeamPlaces = 6;
extern const WalkerPlace Stage36BeamPlaces[kStage36BeamPlaces];
inline constexpr int kStage36WavePlaces = 3;
extern const WalkerPlace Stage36WavePlaces[kStage36WavePlaces];
// The machinery trees: place and X, Y, Z turns (drawn in every zone).
struct Stage36Machine {
    qzVector at;
    std::int32_t turn[3];
};
extern const Stage36Machine Stage36Machines[2];
// The chase lights: the first set's places and the second's.
extern const WalkerPlace Stage36ChasePlacesA[2];
extern const WalkerPlace Stage36ChasePlacesB[3];
extern const WalkerPlace Stage36RingPlaces[2];
extern const int Stage36RingCounts[2];

// The stage table's pattern lists ("stg36_texpattern", "stg36_texpattern2").
extern qzTexList Stage36PatternTexList;
extern qzTexList Stage36Pattern2TexList;
