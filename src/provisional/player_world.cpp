// Provisional bodies of the player layer, standing in until those parts are
// built.
#include "src/player.h"
#include "src/task.h"

// --- A second player joining one-player play (read by the stage frame) ---

std::uint8_t SecondPlayer;

// --- Player layer and camera as the stage set-up drives them ---
#include "src/game_state.h"
#include "src/score.h"

void CreatePoseEffect2PStartMan() {}
void StageListReset() {}

// --- Path queries (the path layer) ---

// No path is measured yet: nothing is found and nothing written.
float PathNearestPoint(const PathRecord*, const qzVector*, qzVector*, float*) { return 0.0f; }
int PathFindSegment(const PathRecord*, float, int*) { return 0; }

// --- Water effects, pre-update, standing and head look (the character tasks) ---
#include "src/land.h"

// No water effects yet: a character entering or wading in water makes none.
void PlayerWaterRipple(int, const qzVector*) {}
void PlayerWaterSplash(int, const qzVector*) {}
// --- Shared actions (the player layer's action parts) ---

// Nothing is carried yet, so nothing is dropped.
void PlayerDropCarried(EntityData*, PlayerWork*) {}
// The standing motion is the character's own first row.
void PlayerSetStandingMotion(EntityData*, PlayerWork*) {}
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
