// The engine room's tank "TANK": four weak points around it, each shot once:
// a shot one flashes and smokes, the lid jolts and the tank glows red; with
// all four gone it bursts into 15 pieces, scores and shakes the pad. The
// destroyed weak points stay in the placement, so a tank that comes back is
// as damaged as it was.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

inline constexpr int kTankTargets = 4;
inline constexpr std::uint8_t kTankAllGone = 0xF;
inline constexpr int kTankPieces = 15;
inline constexpr int kTankScore = 20;
inline constexpr std::uint32_t kTankWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kTankRed = 0xFFFF1E1Eu;
inline constexpr std::uint32_t kTankDark = 0xFF301010u;

// The tank's work: the lid's bounce and the glow (fraction and lid colour).
struct EeTankWork {
    qzVector v;
    qzVector p;
    float c;
    std::uint32_t colour;
};

// Weak point i's place: (0, 15, 7.5 i - 15) by translate(position) and
// rotate z(i x 0x4000 + yaw), raised by 13.5; the vector (when given) turned
// by the same matrix.
void TankTargetPoint(const Task* tank, int i, qzVector* out, qzVector* vector);
// One frame of the glow (state byte 0 to 3, fraction and colour).
void TankGlowStep(std::uint8_t* state, EeTankWork* w);
// One frame of the lid's bounce.
void TankLidStep(EeTankWork* w);

void EeTankExec(Task* task);
void EeTankDisplay(Task* task);
void TankRelease(Task* task);
void TankTargetInit(Task* task);
void TankTargetExec(Task* task);
