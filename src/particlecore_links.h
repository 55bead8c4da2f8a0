// What the effect-model table needs from the land and stage-light code, until
// those declare it themselves.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct LandEntry;
struct qzTexList;

// A land table's header as the data library exports it.
struct LandTable {
    std::int16_t count;
    std::int16_t effectCount; // leading entries that are decoration models
    std::uint32_t words[2];
    float drawDistance;
    Ptr32<LandEntry> entries;
    std::uint32_t words2[2];
    Ptr32<qzTexList> texList;
};
static_assert(sizeof(LandTable) == 32);

// Creates the stage's land task for the header.
void LandManager(const LandTable* header);
// The renderer's directional light from light slot n of the stage's light table.
void ApplyLight(int slot);
