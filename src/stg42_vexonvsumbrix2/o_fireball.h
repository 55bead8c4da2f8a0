// Stage 42's fireball "FIREBALL": a turning ball of fire over the track that
// hurts on contact, sheds sparks, and 60 frames after a hero first came near
// it (or at once when a hero touches it) bursts into pieces. It holds a
// camera collision sphere while it lives.
#pragma once
#include <cstdint>

struct CameraRegionRecord;
struct Task;

// The fireball's own record (task work 2).
struct FireballWork {
    CameraRegionRecord* cameraRegion; // null when no region slot was free
};

inline constexpr float kFireballRadius = 32.0f;
inline constexpr float kFireballCameraRadius = 55.0f;
inline constexpr std::uint16_t kFireballFuse = 60;

void FireballInit(Task* task);
void FireballExec(Task* task);
void FireballDraw(Task* task);
// The destructor: gives the camera region back (its kind word to 0).
void FireballCameraRegionFree(Task* task);
// The glow of a lit fireball at fuse time t: white to red by the positive
// half of a sine of period 51.2 frames.
std::uint32_t FireballGlow(std::uint16_t fuse);
