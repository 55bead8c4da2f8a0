// Stage 25's sparks, reliefs, shrines, lion heads and wall map: what their
// tests share.
#pragma once
#include <cstdint>

struct Task;

// Whether a spark with player 1 at distance d crackles (strictly within 120).
bool BiribiriCrackles(float d);
// The wall map's dot brightness at frame counter t (51 to 255).
std::uint32_t WallMapPulse(std::uint32_t t);
// The wall map's two letter-line clocks (in the fourth work area).
struct WallMapWork {
    std::int16_t aState, aTimer, aFrame;
    std::int16_t bState, bTimer, bFrame;
};
WallMapWork* WallMapWorkOf(Task* task);
void WallMapExec(Task* task);
// One letter line's clock at its draw: scrolling lines rest once their timer
// runs out, resting ones scroll again.
void WallMapLineClock(std::int16_t* state, std::int16_t* timer);
void MikoshiExec(Task* task);
