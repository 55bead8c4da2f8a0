// The warp hole "KDWARPHOLE": two linked ends that open when the hole's stand
// group is played and carry a player who comes near one end to the other.
#pragma once
#include <cstdint>

struct Task;

// Work area 2 of a warp hole.
struct WarpHoleWork {
    float opening; // 0 to 1
    float size;    // 0 to 10
    Task* effect[2];
    std::int16_t traveller[2]; // player travelling from end A, from end B; -1 none
};

// Entity byte 0 (action): closed, opening, open.
enum : std::uint8_t { kWarpHoleClosed = 0, kWarpHoleOpening = 1, kWarpHoleOpen = 2 };

void ObjectKdWarpHole(Task* task);
void KdWarpHoleExec(Task* task);
void KdWarpHoleDestructor(Task* task);
