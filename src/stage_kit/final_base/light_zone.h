// The light zones the dark colony's platforms carry: each asks for light slot
// 3 for the players near it, which stage 27's background grants.
#pragma once
#include <cstdint>

struct Task;

// Per player: a light zone asked for slot 3 this frame; the slot is held by
// a zone; the slot to return to.
struct Stage27ZoneState {
    std::uint8_t request;
    std::uint8_t forced;
    int saved;
};
extern Stage27ZoneState Stage27Zones[2];

// A platform's light zone: a child with entity data, radius (scale x + 1) x
// 35 about its position, never clipped. Null when it cannot be made.
Task* LightZoneCreate(Task* platform);
void Stage27LightZoneExec(Task* task);
inline constexpr float kStage27ZoneRadius = 35.0f;
