// The kart's movement in each state of the racer task: the parameter rows by
// kart kind, the player's drive with its steering smoothing, the drift, the
// spin, the roll-in, the computer driver over the gate points, the panels'
// launch, and the per-player history rings the camera and the lean read.
#pragma once
#include "src/Cart/ModeMain/cart_work.h"

#include <cstdint>

// A parameter row: 0 acceleration, 1 braking (negative), 2 coasting
// (negative), 3 speed scale of the acceleration curve, 4 gravity, 5 carried,
// 6 drift push, 7 drift threshold speed, 8 carried, 9 top speed.
struct CartParamRow {
    float v[10];
};
// Rows 0-8 by kart kind, then the special karts of kinds 2-7 (rows 9-14).
inline constexpr int kCartParamRows = 15;
extern CartParamRow CartParamTable[kCartParamRows];
// The row of the kart being run this frame (the boost scales 0 and 3).
extern CartParamRow CartParams;
// The special kart of `slot` (kind 2-7) takes its special row.
void CartSpecialParamsApply(int slot);
// Puts the table back to its built-in rows (each race set-up).
void CartParamTableReset();

// The computer's speed factors: overall F, place P, behind bonus B.
struct CartComputerFactors {
    float overall;
    float place;
    float behind;
};
extern CartComputerFactors CartComputer;
// Each race starts from 0.8, 0.3, 0.1, then the course kind's own values, so a
// course never inherits the factors of the one raced before it.
void CartCourseTuning(CartCourse kind);

// --- Histories (players 0 and 1) ---
inline constexpr int kCartHistory = 60;
struct CartSteerHistory {
    std::int32_t entries[kCartHistory];
    std::int32_t index;
};
struct CartPoseHistory {
    qzVector position[kCartHistory];
    qzAngle3 rotation[kCartHistory];
    std::int32_t index;
};
extern CartSteerHistory CartSteerHistories[2];
extern CartPoseHistory CartPoseHistories[2];
void CartHistoriesClear();
// One entry a frame: the pad's stick x / 2.
void CartSteerRecord(int player, int stickX);
// The sum of the last 10 steering entries.
int CartSteerInput(int player);
void CartPoseRecord(int player, const qzVector& position, const qzAngle3& rotation);
// The entry `back` frames before the newest.
const qzVector& CartPositionBehind(int player, int back);
const qzAngle3& CartHistoryBehind(int player, int back);

// --- Helpers ---
// v turned by rotation (Z, then X, then Y) / by its inverse.
qzVector CartTurn(const qzVector& v, const qzAngle3& rotation);
qzVector CartToLocal(const qzVector& v, const qzAngle3& rotation);
// The yaw of travel from the velocity; unchanged below 0.5 on both axes.
void CartHeadingFromVelocity(CartCarWork* work, EntityData* entity);
void CartGravityStep(CartCarWork* work);

// What a state's movement reads besides the work.
struct CartDriveInput {
    int stickX;       // the pad's stick x (-128..127)
    int steer;        // CartSteerInput of the player
    int twoPlayers;   // the two-player race
};

// --- The states' movement (the proposed position in work->proposed) ---
void CartDrive(CartCarWork* work, EntityData* entity, const CartDriveInput& in);
void CartDriftEntry(CartCarWork* work, EntityData* entity);
void CartDrift(CartCarWork* work, EntityData* entity, const CartDriveInput& in);
void CartSpin(CartCarWork* work, EntityData* entity);
// The story roll-in; the roll-in counter starts at 0 with each race set-up.
void CartRollIn(CartCarWork* work, EntityData* entity);
void CartRollInReset();
extern std::int32_t CartRollInCounter;

// The computer driver's view of the gates: the point of lane l of gate g.
using CartGatePointFunc = bool (*)(int gate, int lane, float* x, float* z);
struct CartComputerCourse {
    CartGatePointFunc point;
    int gateCount;
};
float CartComputerSpeedCap(const CartCarWork* work);
void CartComputerDrive(CartCarWork* work, EntityData* entity, const CartComputerCourse& course);
// The panels' push.
void CartLaunch(CartCarWork* work, EntityData* entity, const qzVector& u);
