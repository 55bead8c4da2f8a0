// A creature's stored record: a 2,048-byte slot of the garden save, read and
// written by its byte offsets, little-endian, because the record is part of
// the garden save file and its fields are known by their offsets.
#pragma once
#include <cstdint>
#include <cstring>

struct VobiRecord {
    std::uint8_t bytes[2048];
};
static_assert(sizeof(VobiRecord) == 2048);

namespace vobi {

// Offsets of the fields the garden save, the population and the parameter
// timer use.
inline constexpr int kFirstByte = 0;
inline constexpr int kProgress = 32; // 8 bytes, ability progress
inline constexpr int kGrades = 40;   // 8 bytes, ability grades 0..5
inline constexpr int kLevels = 48;   // 8 bytes, ability levels
inline constexpr int kPoints = 56;   // 8 x u16, ability points
inline constexpr int kType = 128;    // 0 none, 1 egg, 2 child, 5.. adult forms; above 25 invalid
inline constexpr int kGarden = 129;  // home garden 1..3
// 0xFF once the genes are applied and the creature is at home; another value
// while it is away (race, kindergarten), when it is not placed in its garden.
inline constexpr int kStatus = 132;
inline constexpr int kMood = 130;      // s16, -100..100
inline constexpr int kAgeA = 134;      // u16
inline constexpr int kAgeB = 136;      // u16
inline constexpr int kLife = 138;      // u16
inline constexpr int kLifeMax = 140;   // u16
inline constexpr int kAgeTick = 164;   // u32
inline constexpr int kAxisA = 168;     // float, -1..1
inline constexpr int kAxisB = 172;     // float, -1..1
inline constexpr int kAlignment = 176; // float, -1..1
inline constexpr int kGrowth = 192;    // float, 0..1.2
inline constexpr int kEye = 209;
inline constexpr int kMouth = 210;
inline constexpr int kIconStyle = 211;
inline constexpr int kHat = 213;
inline constexpr int kCostume = 214;  // nonzero: the ghost costume is worn
inline constexpr int kJewel = 215;    // 1..7: the jewel part worn, 0 none
inline constexpr int kColour = 216;
inline constexpr int kColourFlag = 217;
inline constexpr int kSecondColour = 218;
inline constexpr int kSecondColourFlag = 219;
inline constexpr int kPartSlots = 284; // 8 bytes, 0xFF none
inline constexpr int kTickA = 294;     // u16, condition step A counter
inline constexpr int kTickB = 296;     // u16, state decay counter
// u16 at 298: one field with two meanings. The parameter timer counts its
// condition step B in it (0 to 10, back to 0); the behaviours read "0" as
// "the conditions have not been stepped this period" and set it to 1 when
// they step them once (AL_TryOnce, the sleep and water updates). The stored
// record has always held it as 16 bits; reading it as a byte, as some of the
// behaviours did, sees only its low half.
inline constexpr int kTickOnce = 298;
inline constexpr int kConditionsA = 300;    // 8 bytes, conditions 0..7 (0..200)
inline constexpr int kConditionsB = 308;    // 11 x u16, conditions 8..18 (0..10,000)
inline constexpr int kPersonality = 330;    // 13 x s8, p330..p342
inline constexpr int kStates = 346;         // 6 x s8
inline constexpr int kFixedBehaviour = 310; // u16: nonzero starts the creature on a fixed behaviour
inline constexpr int kMemoryTick = 360;     // u32
inline constexpr int kGenes = 1080;         // 164 bytes

template <typename T> inline T Get(const VobiRecord* r, int offset) {
    T v;
    std::memcpy(&v, r->bytes + offset, sizeof v);
    return v;
}
template <typename T> inline void Set(VobiRecord* r, int offset, T v) {
    std::memcpy(r->bytes + offset, &v, sizeof v);
}

} // namespace vobi
