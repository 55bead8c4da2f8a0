// What the course, the gates, the race end, the HUD and the course objects
// call of the racer task, its physics and the kart camera. Declared here
// until those parts bring their own headers.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EntityData;
struct CartCarWork;

// The kart camera's distance tests: 2000 units or more from the current
// camera, and from every player's camera.
bool CartFarFromCamera(const qzVector& point);
bool CartFarFromAllCameras(const qzVector& point);
// The start count-down's number: 3, 2, 1, then 0.
extern std::int32_t CartCountdownNumber;
// The first restart marker's race set-up, and camera n's kart camera.
void CartRaceSetUp();
void CartCameraStart(int n);
// A player's kart knocked back by an obstacle car at (carX, carZ).
void CartCarHitByCar(Task* task, float carX, float carZ);
// The balloon item's invincibility.
void CartInvincibleStart(Task* task);
// A panel's launch along u (turned by the panel's yaw already).
void CartLaunch(CartCarWork* work, EntityData* entity, const qzVector& u);
// Whether the kart is on a tunnel piece (and the sound environment for it).
bool CartInTunnel(Task* kart);
