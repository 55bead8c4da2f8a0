// The steps of the per-frame hook that stages 44 and 50 share: the hum near
// the floor, each player's gravity from the gravity sources, and the start of
// a machine under the stage's object-set manager.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct PathRecord;
struct Task;
struct WindResult;

// Player 1 below this height hears the floor's hum.
inline constexpr float kStage44HumHeight = 500.0f;
// A turn of the gravity with old . new below this rumbles the pad.
inline constexpr float kStage44RumbleDot = 0.7f;
// The new gravity of a player whose old one was `old`, from the sources'
// sample: the sample when a source claimed the point, else straight down.
// True when the turn rumbles the pad.
bool Stage44GravityFrom(const WindResult& sample, const qzVector& old, qzVector* gravity);
// The two 16-bit gravity angles of a direction.
void Stage44GravityAngles(const qzVector& g, std::int32_t* angleX, std::int32_t* angleZ);
// Player n's gravity for this frame (player 1 the stage gravity, player 2 the
// second set); nothing when the player is absent.
void Stage44PlayerGravity(int n);
// The hum and both players' gravity.
void Stage44HookSteps(Task* hook);

// Creates a machine child of `manager` with the path and set id, and runs its
// first exec at once. Null when it cannot be made.
Task* Stage44MachineStart(Task* manager, void (*create)(Task*), const PathRecord* path, int id);
