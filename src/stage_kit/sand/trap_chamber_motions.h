// The trap chamber's motions, lent to the player motion table while stage 25
// or its two-player twin runs.
#pragma once

struct StageMotionRow;

inline constexpr int kStage25MotionRows = 13;
extern StageMotionRow Stage25Motions[kStage25MotionRows + 1];
void Stage25MotionsRegister();
void Stage25PlayersRelease();
