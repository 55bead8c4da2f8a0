// Provisional bodies of the player, camera and collision world, standing in
// until that subsystem is built.
#include "src/c_colli.h"
#include "src/camera.h"
#include "src/task.h"

// --- Collision ---

// No collision info is created yet, so there is nothing to free but the link.
void CollisionFree(EntityData* entity) { entity->colli = nullptr; }

// --- Camera ---

int CameraCount = 1;
int CameraViewIndex;
std::uint8_t PoseDisplayMode;
std::uint8_t PoseOneView;

// --- Player layer and camera records (read by the camera file loader) ---
#include "src/player.h"

// No camera record is interpreted yet, so none needs clearing.
void CameraRecordsCleanup() {}

// --- Player slots and the stage light table (cleared by the stage switch) ---
#include "src/stage_light.h"

std::uint8_t StageLightBasic[kStageLightSlots][32];
std::uint8_t StageLightExtended[kStageLightSlots][48];

// --- Player entities, gravity, item stock and the collision pass (read by the stage frame) ---

std::uint8_t SecondPlayer;
qzVector GravityDirection = {0.0f, -1.0f, 0.0f};
// No item stock is kept yet.
void ItemStockReset() {}
// No collision lists are filled yet.
void CollisionPass() {}

// --- Land queries (the stage frame's land cache and the land ray cast) ---
#include "src/land.h"

std::int16_t LandCandidateCount;
LandCandidate LandCandidates[kLandCandidateMax];
LandSphereProbe LandProbe;
// No land is loaded yet: no polygons to cache, and the candidates are what a
// test put there.
void LandPolygonCacheUpdate() {}
void LandPolygonGather(LandQuery*) {}
int LandObjectSphereHit(const LandCandidate* candidate, LandQuery* query, std::uint32_t) {
    return LandProbe ? LandProbe(candidate, query) : 0;
}

// --- Player layer, camera, land and placement as the stage set-up drives them ---
#include "src/game_state.h"
#include "src/score.h"
#include "src/set.h"

std::int32_t GravityAngleX;
std::int32_t GravityAngleZ;
std::int32_t LandQueryMode = 3;
int LandDrawEnabled;

// Without the characters' own restart, a miss is marked by the missed bit of
// the power-up flags; it costs a life in one-player play.
void PlayerResetForRestart(int n) {
    PlayerWork* work = (n >= 0 && n < 8) ? PlayerWorks[n] : nullptr;
    if (!work) return;
    if (work->powerUpFlags & kPowerMissed) {
        if (!TwoPlayerMode) LivesAdd(n, -1);
        work->powerUpFlags &= static_cast<std::uint16_t>(~kPowerMissed);
    }
}

void GravityReset() {
    GravityAngleX = 0;
    GravityAngleZ = 0;
    LandQueryMode = 3;
    GravityDirection = {0.0f, -1.0f, 0.0f};
}
// The direction is not derived from the angles yet; only the angles are kept.
void GravitySetByAngles(int angleX, int angleZ) {
    GravityAngleX = angleX;
    GravityAngleZ = angleZ;
}

void CreatePoseEffect2PStartMan() {}
// The breath counter's own countdown is not built yet: it goes at once.
void BreathCounterP(Task* task) { TaskSetDeleted(task); }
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

// No collision lists, placement, land or lights are kept yet.
void CollisionLists() {}
void CollisionStateReset() {}
void PlacementReset(int) {}
void PlacementFlagsReset() {}
void LandStart() {}
void LandRelease() {}
void LandPolygonCacheReset() {}
void StageLightsReset() {}

// --- Camera locations (read by the players' stick angles) ---

// No camera keeps a location yet, and the sticks stay absolute.
CameraLocation* CameraLocations[kCameraLocations];
std::int32_t CameraInputRelative;

// --- Land task and stage light of the effect-model table ---
// No land task or stage light exists yet: the header is not used and the
// directional light stays as it is.
#include "src/land.h"
#include "src/stage_light.h"

void LandManager(const LandTable*) {}
void ApplyLight(int) {}

// --- Six-axis land probes and the collision flag word (read by the object move work) ---

LandAxisProbe LandSixAxisProbe;
// No land is loaded yet: the candidates are what a test put there.
void LandGatherNearPoint(const qzVector*, float) {}
int LandObjectSixAxisHit(const LandCandidate* candidate, const qzVector* origin, LandAxisHit results[6]) {
    return LandSixAxisProbe ? LandSixAxisProbe(candidate, origin, results) : 0;
}
// No collision info is created yet.
unsigned CollisionInfoFlags(const CollisionInfo*) { return 0; }

// --- Collision records, ground probes, pre-update and head look (the character tasks) ---
#include "src/land.h"

// No collision info is kept yet: the object is simply not tested.
int CollisionInit(Task* task, const CollisionShape*, int, int) { return task && task->entity ? 1 : 0; }
int CollisionListAdd(Task*) { return 0; }
void CollisionSetRadius(Task*, float) {}
// No land probes yet: the probes keep what they hold.
void CharacterGroundUpdate(EntityData*, PlayerWork*) {}
// No damage or support handling yet.
void PlayerPreUpdate(Task*, EntityData*, PlayerMoveWork*, PlayerWork*) {}
// Standing is the character's own action 0.
void PlayerStand(EntityData* entity, PlayerWork*) { entity->action = 0; }
// No head-look task yet.
int CreatePlayerHeadLook(qzObject*[3], int) { return 0; }
// No stage sets a second gravity yet: straight down.
GravitySet StageSecondGravity = {{0.0f, -1.0f, 0.0f}, 0, 0};
