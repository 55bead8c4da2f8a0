// The race's rival entrants: the constant table of rival definitions, the
// entrant set of every single-player course, and the seven rival records
// (and the preview's one) built from them with fresh random numbers.
#pragma once
#include <cstdint>

struct VobiRecord;

inline constexpr int kRivalDefinitions = 115;
inline constexpr int kRivalSlots = 7;

// One rival definition; fields in their stored order.
struct RivalDefinition {
    std::uint8_t name;  // 0-6 an entry of the language's name table; 7 and above no name
    std::uint8_t form;  // the record type, or a rule (3, 4, 23-28)
    std::uint8_t look1; // 11-13 a random pick
    std::uint8_t look2; // 13-15 a random pick
    std::uint8_t look3;
    std::uint8_t unused;
    std::uint8_t looks4to7[4];
    std::uint8_t look8;
    std::uint8_t look9; // 1, 6, 7 also give the part bytes a second pass
    std::uint8_t partMode;
    float floatMean[4], floatSpread[4]; // record floats +168, +172, +176, +192
    std::uint16_t abilityMode;          // 0, 2 from the total; 1 from the pairs
    std::uint32_t abilityTotal;
    struct {
        std::uint16_t mean, spread;
    } abilityPairs[7];
};

// An entrant set: the fixed-order flag (0 shuffle), the featured slot (0-6),
// then the definition numbers of slots 0-6.
struct RivalEntrantSet {
    std::int32_t fixedOrder;
    std::int32_t featured;
    std::int32_t definition[kRivalSlots];
};

const RivalDefinition& AL_RaceRivalDefinition(int n);
// The entrant set of a single-player course; null for the multiplayer race or
// a course outside its table.
const RivalEntrantSet* AL_RaceRivalSetOf(int category, int group, int course);

// Builds one rival record from definition `n` (0-114; another number leaves
// the record zeroed but marked as built).
void AL_RaceBuildRival(int n, VobiRecord* out);
void AL_RaceBuildRivalFrom(const RivalDefinition& d, VobiRecord* out);
// Builds the seven rival records of a set, shuffled unless its order is fixed.
void AL_RaceBuildRivalSet(const RivalEntrantSet& set);
// The set's featured rival alone, into the preview record.
void AL_RaceBuildRivalPreview(const RivalEntrantSet& set);
VobiRecord* AL_RaceRivalPreviewRecord();
