// Stage 54's ship "SHIP": a large rocking model on a 200-frame motion, with a
// looping sound near the players; its even variant is also land.
#pragma once
#include <cstdint>

struct Task;

void ShipStart(Task* task);
void ShipExec(Task* task);
void ShipDisplay(Task* task);

// Whether the ship sounds at distance d from the nearer player and its
// volume, a signed byte as the sound layer takes it: 85 up to 750, falling to
// -25 at 1500, silent from 1500 on.
struct ShipSound {
    bool plays;
    std::int8_t volume;
};
ShipSound Stage54ShipVolume(float d);

// The animation frame after one frame at speed factor scale y: it moves by
// (scale y + 1) x 0.667 and wraps from past 199 to 0 and from below 0 to 199.
float Stage54ShipFrameStep(float frame, float scaleY);

// The variant from the third placement parameter: the integer part of |p|,
// even solid, odd decoration only.
bool Stage54ShipSolid(float scaleZ);
