// The tomb's player motions (stage 28 and its versus stage 54): lent to the
// player motion table from the data library while the stage runs.
#pragma once
#include <cstdint>

struct StageMotionRow;

inline constexpr int kStage28MotionRows = 8;
inline constexpr std::int16_t kStage28MotionIds[kStage28MotionRows] = {192, 193, 194, 195, 196, 197, 198, 86};
extern StageMotionRow Stage28Motions[kStage28MotionRows + 1];
// Fills the empty slots of the player motion table with the stage's motions
// (from the data library); a slot that holds a motion keeps it.
void Stage28MotionsRegister();
// Finishes the players' blends, stands them up (unless an event holds them)
// and empties the slots that still hold the stage's own motions.
void Stage28MotionsRelease();
