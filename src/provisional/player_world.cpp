// Provisional bodies of the player layer and the camera, standing in until
// those subsystems are built.
#include "src/camera.h"
#include "src/task.h"

// --- Camera ---

int CameraCount = 1;
int CameraViewIndex;
std::uint8_t PoseDisplayMode;
std::uint8_t PoseOneView;

// --- Player layer and camera records (read by the camera file loader) ---
#include "src/player.h"

// No camera record is interpreted yet, so none needs clearing.
void CameraRecordsCleanup() {}

// --- A second player joining one-player play (read by the stage frame) ---

std::uint8_t SecondPlayer;

// --- Player layer and camera as the stage set-up drives them ---
#include "src/game_state.h"
#include "src/score.h"

void CreatePoseEffect2PStartMan() {}
void StageListReset() {}
void Extra_Exec(Task*) {}
void Extra_Destructor(Task*) {}

// No camera exists yet: only the number of views is kept (the frame display
// draws that many), mode requests are dropped, and every camera answers level
// 0 in mode 0.
void CameraCreate(int viewCount) { CameraCount = viewCount; }
void CameraDestroy() { CameraCount = 1; }
void CameraSetMode(int, int, int) {}
int CameraPushMode(int, int) { return 0; }
void CameraSetAdjust(int, int, int) {}
void CameraReleaseLevel(int, int) {}
int CameraLevelGet(int) { return 0; }
int CameraModeGet(int) { return 0; }
void CameraSetMotion(int, const CameraMotionRecord*, float) {}
const CameraMotionRecord* CameraPoseMotionGet(int, int) { return nullptr; }
void CameraResultStart() {}
void CameraReset(int) {}

// --- Camera locations (read by the players' stick angles) ---

// No camera keeps a location yet, and the sticks stay absolute.
CameraLocation* CameraLocations[kCameraLocations];
std::int32_t CameraInputRelative;

// --- Path queries (the path layer) ---

// No path is measured yet: nothing is found and nothing written.
float PathNearestPoint(const PathRecord*, const qzVector*, qzVector*, float*) { return 0.0f; }
int PathFindSegment(const PathRecord*, float, int*) { return 0; }

// --- Ground update, pre-update, standing and head look (the character tasks) ---
#include "src/land.h"

// No land probes yet: the probes keep what they hold.
void CharacterGroundUpdate(EntityData*, PlayerWork*) {}
// --- Shared actions and sub-effects (the player layer's action parts) ---

// Nothing is carried yet, so nothing is dropped.
void PlayerDropCarried(EntityData*, PlayerWork*) {}
// The standing motion is the character's own first row.
void PlayerSetStandingMotion(EntityData*, PlayerWork*) {}
// No water effects are drawn yet.
void PlayerWaterSplash(const qzVector*) {}
// No walker health bound is kept yet: the health moves by the delta.
void PlayerAddWalkerHealth(int n, float delta) {
    if (n >= 0 && n < 8 && PlayerWorks[n]) PlayerWorks[n]->walkerHealth += delta;
}

// Standing is the character's own action 0.
void PlayerStand(EntityData* entity, PlayerWork*) { entity->action = 0; }
// No head-look task yet.
int CreatePlayerHeadLook(qzObject*[3], int) { return 0; }
// No stage sets a second gravity yet: straight down.
GravitySet StageSecondGravity = {{0.0f, -1.0f, 0.0f}, 0, 0};
