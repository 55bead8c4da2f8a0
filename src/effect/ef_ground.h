// Ground effects of the players: puffs of mud or sand in wet soft ground,
// dust kicked up on dry soft ground ("SmokeExec"), black smoke pouring from a
// damaged walker ("BrokenDownSmokeExec" and its "BlackSmokeGeneratorExec"
// bursts) and white breath in cold stages ("WhiteBreathExec"). One watcher
// per player slot and kind; each ends when its player leaves.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

// The watchers of each kind by player slot (0 or 1); null where none runs.
extern Task* MuddyTasks[2];
extern Task* SandyTasks[2];
extern Task* SmokeTasks[2];
extern Task* BrokenDownSmokeTasks[2];
extern Task* WhiteBreathTasks[2];

// Each starts its watcher at task level 1 for the slot unless one runs for it
// already; the task, or null when none was started.
Task* MuddyStart(int slot);
Task* SandyStart(int slot);
Task* SmokeStart(int slot);
Task* BrokenDownSmokeStart(int slot);
Task* WhiteBreathStart(int slot);

void MuddyExec(Task* task);
void SandyExec(Task* task);
void SmokeExec(Task* task);
void BrokenDownSmokeExec(Task* task);
void WhiteBreathExec(Task* task);

// One burst generator (task level 5): two puffs of black smoke from the
// walker's body, the first 0 to 15 frames after the start, the second 8 to 31
// frames after the first. Null when the slot holds no character.
struct SmokeGeneratorWork {
    std::uint8_t slot;
    std::int8_t delay;
    std::uint8_t burstsLeft;
    qzVector point;
    float offsetX;
    float offsetZ;
};
Task* BlackSmokeGeneratorStart(int slot);
void BlackSmokeGeneratorExec(Task* task);
// How many generators the damage smoke starts in 256 frames for a walker at
// this health: trunc((10 - health) x 1.6), none below 1.
int DamageSmokeLevel(float health);
