// The cameras as the rest of the game sees them: up to four views, one per
// screen, the stack operations through which objects, bosses, events and the
// player code change them, and the camera task's life in a stage.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/core/camera_view.h"
#include "src/player/camera_calls.h"

#include <cstdint>

struct qzMotion;

inline constexpr int kCameraLevels = 16;

// While set, the camera task does nothing.
extern std::int32_t CameraFrozen;
// While set, no camera is collided with the land or the collision regions.
extern std::int32_t CameraCollisionOff;

// Camera modes (rows of the mode table).
enum CameraModeNumber : int {
    kCamNone = 0,
    kCamUser = 1,
    kCamFollow = 2,
    kCamBrawlkn = 3,
    kCamEditor = 4,
    kCamEditor2 = 5,
    kCamSnapshot = 6,
    kCamKestrel = 7,
    kCamPoint = 8,
    kCamAlbatross = 9,
    kCamFix = 10,
    kCamLeave = 11,
    kCamSpace = 12,
    kCamCormorant = 13,
    kCamMotion = 14,
    kCamBossInit = 15,
    kCamBossPoint = 16,
    kCamCollision = 17,
    kCamPstone = 18,
    kCamInit = 19,
    kCamEasySet = 20,
    kCamBossKestrel = 21,
    kCamGakugaku = 22,
    kCamBrawlkinL = 23,
    kCamFix2 = 24,
    kCamPstone2 = 25,
    kCamSs = 26,
    kCamColliLr = 27,
    kCameraModeCount = 28,
};
// The result camera of the stage flow holds the view where it is.
inline constexpr int kCameraModeResult = kCamFix2;

// Adjust modes (rows of the adjust table).
enum CameraAdjustNumber : int {
    kAdjNone = 0,
    kAdjUser = 1,
    kAdjHalf = 2,
    kAdjThree1 = 3,
    kAdjThree5 = 7,
    kAdjRelative1 = 8,
    kAdjRelative2 = 9,
    kAdjRelative3 = 10,
    kAdjRelative6 = 13,
    kCameraAdjustCount = 14,
};

struct CameraWork;
struct CameraLevel;
using CameraFunc = void (*)(CameraWork* camera, CameraLevel* level);

// --- The camera task's life ---
void CameraCreate(int count);
void CameraReset(int c);
void CameraDestroy();

// --- Stack operations (c camera 0-3, L level 0-15) ---
// Null for a camera or level out of range.
CameraLevel* CameraSetMode(int c, int level, int mode);
// 0 when the level above the top would be 16 or more.
CameraLevel* CameraPushMode(int c, int mode);
CameraLevel* CameraSetModeParam(int c, int level, int mode, std::int32_t word);
CameraLevel* CameraSetUserFunc(int c, int level, CameraFunc function);
CameraLevel* CameraPushUserFunc(int c, CameraFunc function);
// 0 when the level is above the top, else 1.
int CameraSetAdjust(int c, int level, int adjust);
void CameraReleaseLevel(int c, int level);
void CameraReleaseTop(int c);
int CameraFindLowerLevel(int c);
int CameraGetTopLevel(int c);
int CameraGetLevelMode(int c, int level);
void CameraSnapToPoint(int c, const qzVector* point);
// Camera c's view from a position and a target (its stacks untouched): how a
// view made elsewhere, as an event's, reaches the camera.
void CameraViewLookAt(int c, const qzVector* position, const qzVector* target);

// CameraMotionRecord: src/player/camera_calls.h (the player layer fills it too).
// Plays the motion on level 13 of camera c.
void CameraSetMotion(int c, const CameraMotionRecord* record);
void CameraMotionEnd(int c);

// Shakes a camera: mode 1 shakes for `count` frames (-1 without end) and then
// fades over 60; the offset goes only to the renderer.
void CameraShakeStart(int c, int mode, int count, float amplitude);
// The offset handed to the renderer (earthquakes set it directly; null clears it).
void CameraShakeOffsetSet(int c, const qzVector* offset);
qzVector CameraShakeOffsetGet(int c);

// Angles of a vector as the stage objects use them: the first from z over the
// x-y length, the second from x and y.
void CameraVecToAnglesZ(const qzVector* v, std::int32_t* first, std::int32_t* second);
// A shared stage vector that the stage loads set beside their lights.
extern qzVector StageVector;
void StageVectorSet(float x, float y, float z);

// --- Regions (camera files) ---
// Frees every collision record added at run time; the camera file loader calls it.
void CameraRegionsClearAdded();
// Adds a collision region {shape, centre[3], rotation[3], size[3]}; null when full.
struct CameraRegionRecord;
CameraRegionRecord* CameraCollisionAdd(const std::int32_t record[10]);

// --- Boss and two-player pushes (each returns 1, or 0 with the stack full) ---
struct CameraBossRecord;
struct CameraBossInitRecord;
struct CameraSsRecord;
struct CameraBossKestrelRecord;
int CameraPushBossPoint(int c, const CameraBossRecord* record);
void CameraSetBossParams(int c, float heightGoal, float distanceGoal, float weightGoal);
int CameraPushBossInit(const CameraBossInitRecord* record, int c);
int CameraPushSS(const CameraSsRecord* record);
int CameraPushBossKestrel(int c, const CameraBossKestrelRecord* record);
