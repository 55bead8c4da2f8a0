// The floating rock "ROCK" of the canyon's updraft: the bob it rides in the
// wind (who may break it is the sand family's strike test).
#pragma once
#include <cstdint>

#include "src/stage_kit/sand/can_break_objects.h"

struct Task;

// The rock's height above its home at bob frame n (phase plus frame counter)
// for the placement parameters p2 and p3: a rise of 2L and fall over trunc(4
// q) frames, q = p3 + 1 (0.1 when that is 0), L = (p2 + 1) x 0.1 x q x 0.5.
// A period of 0 frames gives no bob.
float CanyonRockBobOffset(long long n, float p2, float p3);

#include "graphics/math/qz_matrix.h"

#include <cstdint>

inline constexpr int kCanyonRockPieces = 8;

// A floating rock's work: its spin, home, bob phase, the two world matrices
// (this frame's and the frame before's) and its eight pieces once broken.
// The matrices are kept in the record rather than in two blocks beside it:
// one allocation, which is had or missed whole, and nothing to free apart.
struct CanyonRockWork {
    std::int32_t spinStep[3];
    qzVector home;
    float spinRate;
    std::int32_t phase;
    qzVector piecePos[kCanyonRockPieces];
    std::int32_t pieceRot[kCanyonRockPieces][3];
    qzVector pieceVel[kCanyonRockPieces];
    qzVector pieceAcc[kCanyonRockPieces];
    std::int32_t pieceSpin[kCanyonRockPieces][3];
    bool matricesValid;
    qzMatrix current;
    qzMatrix previous;
};

// The upward acceleration of a piece of model m (1 to 8): 0.06 S / V - 0.08.
float CanyonRockPieceLift(int model);

void CanyonRockExec(Task* task);
void CanyonRockFloatExec(Task* task);
void CanyonRockPiecesExec(Task* task);
void CanyonRockBreak(Task* task, Task* hitter);
// Where a break's dust puff starts: d ahead (local z) of the origin, in the
// direction of the matrix-stack top (the view while objects run) turned about
// y by turnY and about x by turnX.
qzVector CanyonRockDustPoint(const qzVector& origin, float d, std::int32_t turnY, std::int32_t turnX);
// One dust puff of a break: turned about y by 120 to 240 degrees and about x
// by up to 60 from the view's direction, d from the origin.
void CanyonRockDustBurst(const qzVector& origin, const qzVector& velocity, float d, float scale);
void CanyonRockDisplay(Task* task);
void CanyonRockDestroy(Task* task);
// The late display of the broken rock's last 46 frames (45 to 90): the pieces
// fade from alpha 1 to 0.
void CanyonRockFadeDisplay(Task* task);
// The fade's tint at a frame after the break: alpha trunc((90 - frame) / 45 x
// 255), clamped to 0 to 255, over white.
std::uint32_t CanyonRockFadeColour(int frame);
