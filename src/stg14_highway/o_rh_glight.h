// The highway's beacon "GLIGHT": a glowing billboard that turns with its
// place on the screen, with a light trail for each camera.
#pragma once
#include <cstdint>

struct Task;
struct Trail;
struct TrailDesc;

// The block the beacon keeps: one trail per camera.
struct RhBeaconTrails {
    Trail* trail[2];
};

extern const TrailDesc kRhBeaconTrail;
inline constexpr int kRhBeaconTrailPoints = 9;

// The billboard's turn for the beacon's view-space position.
std::int32_t RhBeaconTurn(float vx, float vy, float vz);

void RhGlightDisplay(Task* task);
void RhGlightDestroy(Task* task);
