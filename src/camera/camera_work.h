// The camera's own records: the per-camera work with its mode and adjust
// stacks, the one working view that modes write, the region and line records
// of the camera files, the boss records, and the helpers the mode files share.
// Native records (they hold pointers), except the two file layouts.
#pragma once
#include "src/camera/camera.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

struct EntityData;
struct PlayerWork;

// A level of a mode stack or an adjust stack.
struct CameraLevel {
    std::int32_t mode;
    std::int32_t param;
    std::int32_t counter; // 0 when set, +1 after each call
    CameraFunc function;
    CameraRegionRecord* region; // the region record that set the level, or null
    alignas(16) unsigned char work[256];
};

// The tracking camera's share of a level's work: modes that fall back to it
// keep their own fields behind it.
inline constexpr std::size_t kTrackWorkSize = 192;

// The work of a level's function, laid over its 256 bytes.
template <typename T> T* LevelWork(CameraLevel* level) {
    static_assert(sizeof(T) <= sizeof(CameraLevel::work));
    static_assert(alignof(T) <= 16);
    return reinterpret_cast<T*>(level->work);
}

// The working view of the camera being run: the form names the fields a mode
// wrote (0 position and target, 1 position, angles and distance, 2 position and
// direction, 3 target, angles and distance, 4 target and direction).
struct CameraWorkingView {
    std::int32_t form;
    std::int32_t collision; // camera collision this frame
    std::int32_t autoFlag;  // the automatic BRAWLKN level is allowed
    qzVector position;
    qzAngle3 angles;
    qzVector direction;
    qzVector target;
    float distance;
};
static_assert(sizeof(CameraWorkingView) == 64);

// The sweep query of a camera's collision.
struct CameraSweepQuery {
    qzVector start;
    qzVector end;
    std::uint32_t mask; // land entries sharing a bit with it are ignored
    float radius;
    qzVector resolved;
    qzVector normal;
    std::int32_t angleX, angleZ;
    std::uint32_t landFlags;
    std::int32_t contacts;
};

struct CameraRenderRecord {
    qzVector position;
    qzVector direction;
    std::int32_t roll;
    std::int32_t fov;
};

struct CameraWork {
    std::int32_t fov;
    std::int32_t fovTarget;
    std::int32_t fovStep;
    std::int32_t autoHunter;
    std::int32_t still;
    CameraSweepQuery sweep;
    qzVector shakeOffset;
    std::int32_t shakeMode;
    std::int32_t shakeCount;
    float shakeAmplitude;
    CameraRenderRecord renderer;
    CameraView view;
    CameraView prevView;
    CameraView modeView;
    std::int32_t top;
    CameraLevel levels[kCameraLevels];
    CameraLevel adjusts[kCameraLevels];
};

// A camera region (the camera files' 152-byte layout).
struct CameraRegionRecord {
    std::int32_t mode; // 0 free; 17 and 27 collision regions
    std::int32_t adjust;
    std::int32_t level; // 1 in a collision record added at run time
    std::int32_t shape; // 1 sphere, 2 gate, 3 box
    qzVector centre;
    std::int32_t rotation[3];
    qzVector size; // half sizes; a sphere: radius in x, squared radius in z
    qzVector cameraPosition;
    unsigned char spare64[8];
    std::int32_t roll;
    qzVector point;
    std::int32_t word88; // ALBATROSS field of view; SPACE: no automatic level
    std::int32_t word92; // ALBATROSS field-of-view step; SPACE: no collision
    unsigned char spare96[24];
    float distance;
    float height;
    unsigned char spare128[24];
};
static_assert(sizeof(CameraRegionRecord) == 152);
static_assert(offsetof(CameraRegionRecord, roll) == 72 && offsetof(CameraRegionRecord, distance) == 120);

enum : std::int32_t { kRegionSphere = 1, kRegionGate = 2, kRegionBox = 3 };

// A camera-line point (the camera-line files' 48-byte layout).
struct CameraLinePoint {
    qzVector pathPoint;
    float width;
    qzVector cameraPoint;
    unsigned char spare28[4];
    std::int16_t links[6];
    std::int16_t next;
    std::uint8_t active;
    std::uint8_t pull;
};
static_assert(sizeof(CameraLinePoint) == 48);
// Whole records in a 16 KiB line buffer.
inline constexpr int kCameraLinePoints = 341;

// Boss-fight record given to CameraPushBossPoint (a copy lives in the level).
struct CameraBossRecord {
    const qzVector* boss;
    float distance;
    float height;
    std::int32_t adjust;
    std::int8_t collision;
    std::int8_t autoFlag;
    std::uint8_t spare[2];
    float weight;
    float lift;
    std::int32_t nearFlag; // written by the boss's code while the player is close
    float heightGoal;
    float distanceGoal;
    float weightGoal;
    std::int32_t nearCounter; // 0 to 30
};
// What CameraBossRecordTable points at: the BOSSPOINT level's work.
struct CameraBossLevel {
    std::int32_t player;
    qzVector offset;
    CameraBossRecord record;
};
extern CameraBossLevel* CameraBossRecordTable[kCameraMax];

struct CameraBossInitRecord {
    float step;
    std::int32_t angleY;
    const qzVector* point;
    float startDistance;
    float endDistance;
    std::int32_t turn; // Y turn over the swing
};
struct CameraSsRecord {
    std::int32_t adjust;
    const qzVector* a;
    const qzVector* b;
    float t;
};
struct CameraBossKestrelRecord {
    const qzVector* a;
    const qzVector* b;
    float distance;
    float height;
    std::int32_t adjust;
    std::int8_t collision;
    std::int8_t autoFlag;
    std::uint8_t spare[2];
    float t;
};

// --- Camera state ---
extern CameraWork CameraWorks[kCameraMax];
extern CameraWorkingView CameraWorking;
extern std::int32_t CameraFrameCount;
extern EntityData* CameraEntity;
extern std::uint8_t CameraMotionActive;
extern std::uint8_t CameraOrbitLock[kCameraMax];
extern std::uint8_t CameraOrbitOff[kCameraMax];
extern CameraWorkingView CameraEasySet[kCameraMax];

inline constexpr int kCameraTrailLength = 50;
struct CameraTrailRing {
    qzVector entries[kCameraTrailLength];
    std::int32_t index;
    std::int32_t appended; // entries added since the stage began
};
extern CameraTrailRing CameraTrails[kCameraMax];
struct CameraJitter {
    qzVector samples[10];
    std::int32_t counter;
    std::int32_t cooldown;
};
extern CameraJitter CameraJitters[kCameraMax];
// The player's action byte of the last 16 camera frames.
extern std::uint8_t CameraActionHistory[kCameraMax][16];
// The editor camera record (nothing in the game writes it).
struct CameraEditorRecord {
    qzVector position;
    qzVector target;
    std::int32_t roll;
};
extern CameraEditorRecord CameraEditor;

// --- Tables ---
struct CameraModeRow {
    const char* name;
    CameraFunc function;
};
extern const CameraModeRow CameraModeTable[kCameraModeCount];
extern const CameraModeRow CameraAdjustTable[kCameraAdjustCount];
extern const float CameraAdjustFrames[kCameraAdjustCount];

// --- Shared helpers ---
inline constexpr float kCameraAngPerRad = 10430.38043f;

// The working view completed from the fields its form names.
void CameraViewConvert(CameraWorkingView* view);
void CameraVecToAngles(const qzVector* v, std::int32_t* angleX, std::int32_t* angleY);
qzVector CameraAnglesToVec(std::int32_t angleX, std::int32_t angleY);
int CameraIndexOf(const CameraWork* camera);
// The camera's player (by the camera's index) and its head height; null when none.
EntityData* CameraPlayer(const CameraWork* camera);
PlayerWork* CameraPlayerWork(const CameraWork* camera);
float CameraHead(const CameraWork* camera);
// The player raised by its head height.
qzVector CameraHeadPoint(const CameraWork* camera);
// The player's position-history entry k frames back (its position without a history).
qzVector CameraPlayerHistory(int c, int k);
// The trail entry k steps behind the next write position.
qzVector CameraTrailGet(int c, int k);
void CameraTrailFill(int c);
// The player's position one frame back (its current position after a hang).
qzVector CameraPlayerPrevPos(int c);
// The player's ring position k frames back.
qzVector CameraPlayerRingPos(int c, int k);
std::uint8_t CameraActionAgo(int c, int frames);
int CameraGakugakuCheck(int c);
// Pad record words of camera c's player.
std::uint32_t CameraPadHeld(int c);
int CameraPadAnalogsQuiet(int c); // both analog values at most 30
// The two stick axes of a pad x 256, 0 inside -4999..4999.
void CameraPadAxes(int pad, int* axis1, int* axis2);

// Per frame: the field of view one step toward its target, the shake, and
// the current camera's view handed to the renderer.
void CameraFovStep(CameraWork& w);
void CameraShakeUpdate(CameraWork& w);
void CameraApplyView();

// Regions and collision.
void CameraRegionExit(int c);
void CameraRegionEnter(int list, int c);
int CameraRegionInside(const CameraRegionRecord* r, const qzVector* p, const qzVector* previous);
// A point into a region's frame (about Z, X and Y, inverted) and back.
qzVector CameraRegionToLocal(const CameraRegionRecord* r, const qzVector& p);
qzVector CameraRegionToWorld(const CameraRegionRecord* r, const qzVector& local);
void CameraCollisionStep(int c);
int CameraLineBlocked(const qzVector* position, int c);
int CameraSphereSweep(CameraSweepQuery* query, int keepBehind = 0);
int CameraLineSweep(CameraSweepQuery* query);
// The start and end of region list 0 to 2.
CameraRegionRecord* CameraRegionListBegin(int list);
CameraRegionRecord* CameraRegionListEnd(int list);
// The camera-line buffer of camera c (0 or 1), else null.
CameraLinePoint* CameraLineBuffer(int c);

// Camera lines: the segment test (distance of p from the segment b to a, or
// -1), a point's predecessor, and a chain's list length with the point's place
// (0 when there is no list).
float CameraLineSegmentTest(const CameraLinePoint* points, int a, int b, const qzVector& p, qzVector* foot);
int CameraLinePredecessor(const CameraLinePoint* points, int x);
int CameraLineChainList(const CameraLinePoint* points, int a, int* place);

// Mode functions that other modes run.
void CameraModeBrawlkn(CameraWork* camera, CameraLevel* level);
void CameraModeFix(CameraWork* camera, CameraLevel* level);

// A form-0 working view: position, target and the two flags.
inline void CameraWorkingLook(const qzVector& position, const qzVector& target, int collision, int autoFlag) {
    CameraWorking.position = position;
    CameraWorking.target = target;
    CameraWorking.form = 0;
    CameraWorking.collision = collision;
    CameraWorking.autoFlag = autoFlag;
}

// Small vector arithmetic.
inline qzVector CamAdd(qzVector a, qzVector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline qzVector CamSub(qzVector a, qzVector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline qzVector CamScale(qzVector a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float CamDot(qzVector a, qzVector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float CamLength(qzVector a);
// a + (b - a) x t
inline qzVector CamLerp(qzVector a, qzVector b, float t) { return CamAdd(a, CamScale(CamSub(b, a), t)); }
// The unit vector; zero stays zero.
qzVector CamUnit(qzVector a);
