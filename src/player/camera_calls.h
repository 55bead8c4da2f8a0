// The camera calls the player layer makes: the restart's reset, a miss's death
// view, the poses' camera motions and the cameras the two-player start pose
// creates when it ends. The camera task registers them when the program
// starts (src/camera/camera.cpp, and camera_mode.cpp for the motion); the
// player layer may not include it. Until then each does nothing, and the top
// level reads 0 as it does for a camera out of range.
#pragma once
#include <cstdint>

struct qzMotion;
struct qzVector;
struct CameraLevel;

// A camera motion (the record handed to CameraSetMotion; the level keeps a copy).
struct CameraMotionRecord {
    float step;
    std::int32_t angleY;
    const qzMotion* motion;
    const qzVector* offset; // or null
    std::uint32_t flags;    // 1 hold, 2 loop, 4 RELATIVE1 adjust, 8 keep the view, 0x10 re-read the offset,
                            // 0x20 end callback, 0x40 aim at the offset point
    void (*endCallback)(int c);
};

extern void (*CameraCreateHook)(int count);
extern void (*CameraResetHook)(int c);
extern CameraLevel* (*CameraSetModeHook)(int c, int level, int mode);
extern int (*CameraSetAdjustHook)(int c, int level, int adjust);
extern void (*CameraReleaseLevelHook)(int c, int level);
extern int (*CameraGetTopLevelHook)(int c);
extern void (*CameraSetMotionHook)(int c, const CameraMotionRecord* record);
// Stops camera c's shake: its offset and its shake mode back to 0. Null
// (nothing to do) until the camera task registers it.
extern void (*CameraShakeStopHook)(int c);
