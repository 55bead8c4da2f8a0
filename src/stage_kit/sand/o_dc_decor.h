// Stage 25's sparks, reliefs, shrines, lion heads and wall map: what their
// tests share.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct EntityData;

struct MeshFrameAnim;
struct Task;
struct qzChunkModel;

// Whether a spark with player 1 at distance d crackles (strictly within 120).
bool BiribiriCrackles(float d);
// The angle triple (z, y, x order) of a relief's placed turn (z, then x,
// then y), for its lights.
qzAngle3 ScorpionLightAngles(const EntityData* e);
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
// One letter line at its draw: a scrolling line's texture coordinates are
// moved to its frame (v by the frame from the offset list's first key), then
// its clock runs. A resting line keeps the coordinates it stopped at.
void WallMapLetterLine(const MeshFrameAnim* offsets, qzChunkModel* line, std::int16_t* state, std::int16_t* timer,
                       std::int16_t frame);
void MikoshiExec(Task* task);
