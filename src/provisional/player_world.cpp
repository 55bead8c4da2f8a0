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

// No player exists yet.
int PlayerGetCharacter(int) { return -1; }
// No camera record is interpreted yet, so none needs clearing.
void CameraRecordsCleanup() {}

// --- Player slots and the stage light table (cleared by the stage switch) ---
#include "src/stage_light.h"

Task* PlayerTasks[8];
std::uint8_t StageLightBasic[kStageLightSlots][32];
std::uint8_t StageLightExtended[kStageLightSlots][48];

// --- Player entities, gravity, item stock and the collision pass (read by the stage frame) ---

EntityData* PlayerEntities[8];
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

PlayerWork* PlayerWorks[8];
std::int32_t GravityAngleX;
std::int32_t GravityAngleZ;
std::int32_t LandQueryMode = 3;
int LandDrawEnabled;

// The slots are forgotten; the tasks themselves went with the task lists.
void InitPlayerSystem() {
    for (int i = 0; i < 8; ++i) {
        PlayerTasks[i] = nullptr;
        PlayerEntities[i] = nullptr;
        PlayerWorks[i] = nullptr;
    }
}
void ExitPlayerSystem() {}

// Without the characters' own restart, a miss is marked by the missed bit of
// the power-up flags; it costs a life in one-player play.
void PlayerResetForRestart(int n) {
    PlayerWork* work = (n >= 0 && n < 8) ? PlayerWorks[n] : nullptr;
    if (!work) return;
    if (work->powerUpFlags & 0x4000u) {
        if (!TwoPlayerMode) LivesAdd(n, -1);
        work->powerUpFlags &= ~0x4000u;
    }
}

void PlayerSetCommand(int n, int command, int parameter) {
    if (n < 0 || n >= 8 || !PlayerEntities[n]) return;
    PlayerEntities[n]->flags |= 0x1000;
    PlayerEntities[n]->command = static_cast<std::uint8_t>(command);
    if (PlayerWorks[n]) PlayerWorks[n]->motionWord = parameter;
}

// There is no physics yet: the facing and the floor follow the entity.
void PlayerPhysicsPlace(int n) {
    if (n < 0 || n >= 8 || !PlayerEntities[n] || !PlayerWorks[n]) return;
    PlayerWorks[n]->angleY = PlayerEntities[n]->rot.y;
    PlayerWorks[n]->floorHeight = PlayerEntities[n]->pos.y - 10.0f;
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
std::int32_t CurrentLightSlot;

// --- Six-axis land probes and the collision flag word (read by the object move work) ---

LandAxisProbe LandSixAxisProbe;
// No land is loaded yet: the candidates are what a test put there.
void LandGatherNearPoint(const qzVector*, float) {}
int LandObjectSixAxisHit(const LandCandidate* candidate, const qzVector* origin, LandAxisHit results[6]) {
    return LandSixAxisProbe ? LandSixAxisProbe(candidate, origin, results) : 0;
}
// No collision info is created yet.
unsigned CollisionInfoFlags(const CollisionInfo*) { return 0; }
