// The soft light spot the walker stages draw on the floor under player 1:
// four land probes around player 1 find the floor's height and tilt; a
// probe over a special floor (attribute 0x800), two probes without a floor,
// or a step of more than 31.5 across the spot leave it where it was.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

// The spot's record (208 bytes, zeroed when made).
struct LightSpotRecord {
    float x, y, z;
    std::int32_t kind; // 2 once placed
    std::int32_t tiltX, tiltZ;
    float height;
    std::uint8_t rest[180];
};
static_assert(sizeof(LightSpotRecord) == 208);

// What one probe found: a floor (its height and surface flags) and the
// wall on the probe's own side (toward player 1).
struct LightSpotProbe {
    bool floor;
    float floorHeight;
    std::uint32_t floorFlags;
    bool wall;
    float wallCoordinate;
};
inline constexpr std::uint32_t kLightSpotSpecialFloor = 0x800;
inline constexpr float kLightSpotProbeStep = 15.0f;
inline constexpr float kLightSpotWallReach = 30.0f;
inline constexpr float kLightSpotMaxStep = 31.5f;

// The spot from the four probes at P + (15, 0, 0), P - (15, 0, 0),
// P + (0, 0, 15), P - (0, 0, 15) (in that order); false when the spot stays.
bool LightSpotSolve(const qzVector& p, const LightSpotProbe probes[4], LightSpotRecord* out);
// Probes the land around player 1 and moves the spot of the background task
// (its record in the task's first spare word, made on first use); the spot's
// brightness in the entity's scale x and y.
void LightSpotUpdate(Task* task);
// The brightness at game frame `count`: 0.8 + 0.2 (sin(count x 640) + 1) / 2.
float LightSpotBrightness(std::uint32_t count);
// Releases the record of the background task.
void LightSpotRelease(Task* task);
