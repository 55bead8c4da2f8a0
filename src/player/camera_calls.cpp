// The camera calls: harmless until the camera task registers its own.
#include "src/player/camera_calls.h"

namespace {

// Holds the hooks for the camera calls, most starting on functions that do nothing or answer null
// or 0, so they can be called before a camera registers.
void NoCameraCreate(int) {}
void NoCameraReset(int) {}
CameraLevel* NoCameraSetMode(int, int, int) { return nullptr; }
int NoCameraSetAdjust(int, int, int) { return 0; }
void NoCameraReleaseLevel(int, int) {}
int NoCameraGetTopLevel(int) { return 0; }
void NoCameraSetMotion(int, const CameraMotionRecord*) {}

} // namespace

void (*CameraCreateHook)(int count) = NoCameraCreate;
void (*CameraResetHook)(int c) = NoCameraReset;
CameraLevel* (*CameraSetModeHook)(int c, int level, int mode) = NoCameraSetMode;
int (*CameraSetAdjustHook)(int c, int level, int adjust) = NoCameraSetAdjust;
void (*CameraReleaseLevelHook)(int c, int level) = NoCameraReleaseLevel;
int (*CameraGetTopLevelHook)(int c) = NoCameraGetTopLevel;
void (*CameraSetMotionHook)(int c, const CameraMotionRecord* record) = NoCameraSetMotion;
// Unlike the other hooks this one starts null, so a caller must test it before calling.
void (*CameraShakeStopHook)(int c) = nullptr;
