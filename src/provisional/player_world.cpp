// Provisional bodies of the player layer, standing in until those parts are
// built.
#include "src/player.h"
#include "src/task.h"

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


void CreatePoseEffect2PStartMan() {}
// The breath counter's own countdown is not built yet: it goes at once.
void BreathCounterP(Task* task) { TaskSetDeleted(task); }
void StageListReset() {}

// --- Player numbers and position histories (the command interface) ---

// A player task is found by its slot; no other task has a player number yet.
int TaskGetPlayerNumber(Task* task) {
    for (int i = 0; task && i < 8; ++i)
        if (PlayerTasks[i] == task) return i;
    return -1;
}
// No player counts as near an object yet, so nothing offers an action.
int PlayerWithinRadius(const qzVector*, float) { return 0; }
// No head-look target is kept yet.
void PlayerSetLookAt(PlayerWork*, Task*, const qzVector*, int) {}
// No history is kept yet: the current position stands for every frame back.
int PlayerGetHistory(int n, int, qzVector* position, qzAngle3* rotation) {
    if (n < 0 || n >= 8 || !PlayerEntities[n]) return 0;
    if (position) *position = PlayerEntities[n]->pos;
    if (rotation) *rotation = PlayerEntities[n]->rot;
    return 1;
}
int PlayerSetHistory(int n, const qzVector*, int) { return n >= 0 && n < 8 && PlayerEntities[n] ? 1 : 0; }

// --- Water effects, pre-update, standing and head look (the character tasks) ---
#include "src/land.h"

// No water effects yet: a character entering or wading in water makes none.
void PlayerWaterRipple(int, const qzVector*) {}
void PlayerWaterSplash(int, const qzVector*) {}
// No damage or support handling yet.
void PlayerPreUpdate(Task*, EntityData*, PlayerMoveWork*, PlayerWork*) {}
// Standing is the character's own action 0.
void PlayerStand(EntityData* entity, PlayerWork*) { entity->action = 0; }
// No head-look task yet.
int CreatePlayerHeadLook(qzObject*[3], int) { return 0; }
// No stage sets a second gravity yet: straight down.
GravitySet StageSecondGravity = {{0.0f, -1.0f, 0.0f}, 0, 0};
