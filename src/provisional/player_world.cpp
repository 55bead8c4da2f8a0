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

// --- Ground update, pre-update, standing and head look (the character tasks) ---
#include "src/land.h"

// No land probes yet: the probes keep what they hold.
void CharacterGroundUpdate(EntityData*, PlayerWork*) {}
// No damage or support handling yet.
void PlayerPreUpdate(Task*, EntityData*, PlayerMoveWork*, PlayerWork*) {}
// No stage sets a second gravity yet: straight down.
GravitySet StageSecondGravity = {{0.0f, -1.0f, 0.0f}, 0, 0};

// --- Command posters (the command interface) ---
#include "src/path.h"

// The posters only hand the path over and post the command; the distances,
// segments and speeds they set come with the command interface.
namespace {
void PostPath(int n, int command, const PathRecord* path, float d) {
    if (n < 0 || n >= 8 || !PlayerWorks[n]) return;
    PlayerWorks[n]->ridePath = path;
    PlayerWorks[n]->pathDistance = d;
    PlayerSetCommand(n, command, 0);
}
} // namespace
void PlayerStartPathRide(int n, const PathRecord* path) { PostPath(n, 1, path, 0.0f); }
void PlayerStartPathRide2(int n, const PathRecord* path) { PostPath(n, 17, path, 0.0f); }
void PlayerStartRailGrind(int n, const PathRecord* path, float d) { PostPath(n, 31, path, d); }
void PlayerStartRailHang(int n, const PathRecord* path, float d) { PostPath(n, 32, path, d); }
void PlayerSetVelocity(int n, const qzVector* velocity) {
    if (n >= 0 && n < 8 && PlayerMoveWorks[n]) PlayerMoveWorks[n]->velocity = *velocity;
}

// --- The object in front (player input and turning) ---
#include "src/pl_input.h"

// No object in front is found yet: nothing to interact with or align to.
int PlayerGetObjectInteraction(PlayerWork*, EntityData*) { return 0; }
int PlayerFrontObjectIsKind10(PlayerWork*, EntityData*) { return 0; }
int PlayerClassifyInputOnSlope(EntityData*, PlayerWork*) { return 0; }
int PlayerClassifyFacingVsObject(PlayerWork*, EntityData*) { return 0; }
int PlayerAlignToFrontObject(PlayerMoveWork*, EntityData*, PlayerWork*) { return 0; }

// --- The other player (the command interface) ---

int FindOtherPlayer(int n) {
    for (int i = 0; i < 8; ++i)
        if (i != n && PlayerEntities[i] && (PlayerEntities[i]->mode == 1 || PlayerEntities[i]->mode == 3)) return i;
    return -1;
}

// --- Camera start (the start poses) ---

// No camera mode set-up reads it yet.
std::uint8_t CameraSkipInitOnce;
