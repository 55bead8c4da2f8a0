// The camera layer's view globals that the frame display reads.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

// Number of cameras (views) drawn this frame.
extern int CameraCount;
// The camera whose view is being drawn (0 or 1).
extern int CameraViewIndex;
// Victory poses: 1 hides the stage's display group while view 0 is drawn,
// 2 while view 1 is drawn, 3 always.
extern std::uint8_t PoseDisplayMode;
// Set while a victory pose is shown: only the first view is drawn.
extern std::uint8_t PoseOneView;

// Where a camera stands and looks, as the stick and the sound read it.
struct CameraLocation {
    qzVector position;
    qzAngle3 angles; // y: the yaw, a 16-bit angle
    qzVector direction;
};
inline constexpr int kCameraLocations = 4;
// One per camera view; null when that camera does not exist.
extern CameraLocation* CameraLocations[kCameraLocations];
// While non-zero the players' stick angles are turned relative to the cameras;
// cleared when the camera is created.
extern std::int32_t CameraInputRelative;

// Called last by the camera file loader: clears the kind of every record of
// the three record sets whose kind is 17 and whose third word is 1.
void CameraRecordsCleanup();

// The camera task "cameraCons" and the state of up to four cameras.
void CameraCreate(int viewCount);
void CameraDestroy();
// Camera mode 24 looks at a player from the front for the results.
inline constexpr int kCameraModeResult = 24;
// The stacks of camera modes (levels 0 to 15) and adjust modes per camera.
void CameraSetMode(int camera, int level, int mode);
// 0, or -1 when the stack is full (above level 15).
int CameraPushMode(int camera, int mode);
void CameraSetAdjust(int camera, int level, int adjust);
void CameraReleaseLevel(int camera, int level);
// The top level in use and its mode.
int CameraLevelGet(int camera);
int CameraModeGet(int camera);
// A scripted camera motion (the result poses).
struct CameraMotionRecord;
void CameraSetMotion(int level, const CameraMotionRecord* motion, float speed);
// The pose motion of a character id (with an alternate for one kind of
// characters 0, 1, 4 and 5); null for the characters without one.
const CameraMotionRecord* CameraPoseMotionGet(int character, int kind);
// The result camera of the result placements.
void CameraResultStart();
// Set for one camera start: the next mode set-up skips its initialisation.
extern std::uint8_t CameraSkipInitOnce;
