// What every pet stage constructor sets up the same way: its fog and light
// blocks, the light reset of the neutral garden and the outing, and the
// stage music started as a fade-in from silence.
#pragma once
#include <cstdint>

#include "src/world/stage_light.h"

// The pet stages with fog and light blocks of their own.
enum class PetStageLook : int { Neutral, Hero, Dark, Lobby, Entrance, Stadium, Outing, Count };

// A stage's 32-byte fog block: the head of the stage fog record (flags, colour,
// far, near; far at 100000 or more is fog off) and four spare words.
struct PetFogBlock {
    std::uint32_t flags;
    std::uint32_t colour;
    float far;
    float near;
    std::uint32_t spare[4];
};
static_assert(sizeof(PetFogBlock) == 32);

struct PetStageLookRow {
    PetFogBlock fog;
    LightSlot light; // the 32-byte light block
};
extern const PetStageLookRow PetStageLooks[static_cast<int>(PetStageLook::Count)];

// Copies the stage's fog block into the stage fog record and applies it,
// then its light block into light slot 0 and applies player 1's light.
void AL_StageFogLightApply(PetStageLook look);
// Every device light slot keeps its record with its position moved to
// (-10, 100, 100).
void AL_StageLightReset();
// Stops a fade that runs, fades in from silence (-55 on a mono set) and
// plays the stage's music.
void AL_StageMusicStart(const char* name);
