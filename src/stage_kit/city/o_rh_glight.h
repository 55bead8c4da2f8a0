// The beacon "GLIGHT" of the highway and of the city streets: a glowing
// billboard that turns with its place on the screen, with a light trail for
// each camera.
#pragma once
#include <cstdint>

struct Task;
struct Trail;
struct TrailDesc;
struct qzTexList;

// The block the beacon keeps: one trail per camera.
struct RhBeaconTrails {
    Trail* trail[2];
};

extern const TrailDesc kRhBeaconTrail;
inline constexpr int kRhBeaconTrailPoints = 9;

// The billboard's turn for the beacon's view-space position.
std::int32_t RhBeaconTurn(float vx, float vy, float vz);

// The beacon's trail block and trails; 0 when the block cannot be had.
int RhBeaconStart(Task* task);
// The billboard in `colour` and the current camera's trail: updated with
// `trail` while the beacon stands less than `streakReach` in front of the
// eye, else emptied; with frozenKeepsTrail the trail is left alone while the
// stage is frozen.
void RhBeaconDraw(Task* task, qzTexList* textures, std::uint32_t colour, const TrailDesc* trail, float streakReach,
                  bool frozenKeepsTrail);

// The beacon's destructor, which RhBeaconStart gives every beacon.
void RhGlightDestroy(Task* task);
