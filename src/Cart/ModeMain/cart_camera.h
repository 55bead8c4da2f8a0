// The kart camera: a USER level of each human player's camera that swings
// down onto the kart, runs the open race's start count-down and releases the
// karts, follows the kart, eases to a side view when the ending car picks
// the kart up, and switches the ambient loop in tunnels. Also the distance
// tests the course objects use.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct CameraWork;
struct CameraLevel;
struct CartCarWork;
struct Task;

// Camera states.
enum CartCameraState : std::int32_t {
    kCartCamFirst = 0,
    kCartCamIntro = 1,
    kCartCamCountDown = 2,
    kCartCamFollow = 3,
    kCartCamOver = 5,
    kCartCamPickUp = 6,
};
// The level's own words, laid over its work.
struct CartCameraLevelWork {
    std::int32_t state;
    std::int32_t next;
    qzVector savedKart;
};

// The count-down number the start gate's lamps show: 3, 2, 1 or 0.
extern std::int32_t CartCountdownNumber;
// -1 before the first camera frame, then 0 outside tunnels, 1 inside.
extern std::int32_t CartAmbientState;

inline constexpr int kCartIntroFrames = 300;
inline constexpr int kCartCountTwo = 360;
inline constexpr int kCartCountOne = 420;
inline constexpr int kCartCountGo = 480;

void CartCameraFunc(CameraWork* camera, CameraLevel* level);
// The camera index whose function runs (set by the camera task before the call).
int CartCameraIndexOf(const CameraWork* camera);
Task* CartStartExecCreate();
// True inside a tunnel piece; sets the sound environment to match.
bool CartInTunnel(const CartCarWork* work);
bool CartInTunnelFirst();
// 2000 units or more from the current camera / from every camera.
bool CartFarFromCamera(const qzVector& point);
bool CartFarFromAllCameras(const qzVector& point);
void CartLerp(const qzVector& a, qzVector* out, const qzVector& b, float t);
