// The engine room's engine core "DORYOKURO": a machine of moving land with a
// core block that bars the way, nine weak points, two turrets firing homing
// shots and two shaking pistons. Two hits on two frames destroy a weak
// point; with all nine gone the core blows apart into eight pieces on its
// next frame, the player scores and the pad shakes.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

struct Task;

inline constexpr int kDrrTargets = 9;
inline constexpr int kDrrPieces = 8;
inline constexpr int kDrrPieceScore = 20;
inline constexpr std::uint32_t kDrrAllGone = 0xFFFFFFFFu;
// Where the weak points sit (in the frame offset by (240.7805, -40, 0) from
// the machine) and their extra yaw.
struct DrrTargetPlace {
    qzVector at;
    std::int32_t yaw;
};
extern const DrrTargetPlace kDrrTargetPlaces[kDrrTargets];

// The machine's and the core's work: their land record.
struct DrrWork {
    qzObject land;
};

// The first machine while one exists.
extern Task* DrrMachineTask;

// The sum of three sines of n mod 0x10000: (0x2800, 0.25), (0x1A00, 0.35),
// (0x1300, 0.25): the pistons' shake.
float DrrPistonShake(std::int32_t n);
// The turret's yaw step toward player 1 at `target` (the step toward the
// aim limited to 32 a frame, then held within machine yaw + 0x4000 +-
// 0x800).
std::int32_t DrrTurretYawStep(std::int32_t yaw, std::int32_t machineYaw, const qzVector& turret,
                              const qzVector& target);
// The core's destruction: the pieces thrown, 20 points each (40 with
// player 1's invincible bit), the pad shake. The pieces are the children of
// `pieces` (null: none are thrown, the score is still added). Returns the
// pieces thrown.
int DrrCoreDestroy(Task* core, const qzObject* pieces);

void DrrExec(Task* task);
void DrrDisplay(Task* task);
void DrrRelease(Task* task);
void DrrCoreExec(Task* task);
void DrrCoreDisplay(Task* task);
void DrrCoreRelease(Task* task);
void DrrTargetExec(Task* task);
void DrrTargetDisplay(Task* task);
void DrrTurretExec(Task* task);
void DrrTurretDisplay(Task* task);

