// The security cameras of the engine room and the dark colony "CAMV" (bobs up and down) and "CAMH"
// (swings from side to side): a base, a head with a hit target that breaks
// it for 20 points, and a blinking lamp. A broken camera stays broken when
// placed again.
#pragma once
#include <cstdint>

struct Task;

// The entries of stage 24's list.
void ObjectCamV(Task* task); // "CAMV": the security camera that pans up and down
void ObjectCamH(Task* task); // "CAMH": the security camera that pans sideways

inline constexpr std::uint8_t kCamWorking = 0;
inline constexpr std::uint8_t kCamBroken = 1;
inline constexpr int kCamBreakScore = 20;

// The stages' looks of the cameras (kept in the task's second spare word):
// the engine room's, and the dark colony's with its own models and list and
// the lamp drawn outside the fog.
inline constexpr int kEeCamEngineRoom = 0;
inline constexpr int kEeCamColony = 1;
// The entry of both cameras in a stage's look.
void EeCamStart(Task* task, bool camV, int style);

void CamVExec(Task* task);
void CamHExec(Task* task);
void CamVDisplay(Task* task);
void CamHDisplay(Task* task);
// The cameras' destructor: a broken camera marks its placement entry.
void CamBrokenRelease(Task* task);
// The head yaw of a camera placed with the rotation: rotation y, half a turn
// more when bit 0 of rotation x is set (16-bit).
std::uint16_t CamHeadYaw(std::int32_t rotX, std::int32_t rotY);
// CAMH's lamp drop step for the frame counter: m of l / 20 with l = frame
// mod 160, folded back from 5 on (0, 1, 2, 3, 4, 3, 2, 1).
int CamHLampStep(std::uint32_t frame);
