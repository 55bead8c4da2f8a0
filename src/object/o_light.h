// The light zone "LIGHT SW": an invisible box, sphere or cylinder that picks
// the stage light record lighting a player while inside it, restoring the
// previous one or the stage's default on leaving, or switching for good.
#pragma once
#include <cstdint>

struct Task;
struct EntityData;

// Work area 4 of a light zone.
struct LightZoneWork {
    std::uint8_t inside[2];
    std::uint8_t saved[2];  // the selection each player had on entering
};

void ObjectLightZone(Task* task);
void LightZoneExec(Task* task);
// Whether the player's first collision shape lies in the zone.
int LightZoneContains(const EntityData* player, const Task* zone);
