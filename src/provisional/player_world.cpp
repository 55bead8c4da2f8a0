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

// No player exists yet.
int PlayerGetCharacter(int) { return -1; }
// No camera record is interpreted yet, so none needs clearing.
void CameraRecordsCleanup() {}

// --- Player slots (cleared by the stage switch, read by the stage frame) ---

Task* PlayerTasks[8];
EntityData* PlayerEntities[8];
std::uint8_t SecondPlayer;

// --- Player layer and camera as the stage set-up drives them ---
#include "src/game_state.h"
#include "src/score.h"

PlayerWork* PlayerWorks[8];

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

// --- Camera locations (read by the players' stick angles) ---

// No camera keeps a location yet, and the sticks stay absolute.
CameraLocation* CameraLocations[kCameraLocations];
std::int32_t CameraInputRelative;

// --- Player numbers and position histories (the command interface) ---

// A player task is found by its slot; no other task has a player number yet.
int TaskGetPlayerNumber(Task* task) {
    for (int i = 0; task && i < 8; ++i)
        if (PlayerTasks[i] == task) return i;
    return -1;
}
// No history is kept yet: the current position stands for every frame back.
int PlayerGetHistory(int n, int, qzVector* position, qzAngle3* rotation) {
    if (n < 0 || n >= 8 || !PlayerEntities[n]) return 0;
    if (position) *position = PlayerEntities[n]->pos;
    if (rotation) *rotation = PlayerEntities[n]->rot;
    return 1;
}
int PlayerSetHistory(int n, const qzVector*, int) { return n >= 0 && n < 8 && PlayerEntities[n] ? 1 : 0; }
