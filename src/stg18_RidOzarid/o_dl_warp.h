// The lagoon's warp holes "WARP" and "WARP_N", its pots "TSUBO" and
// "MINITSUBO", and the camera-facing splash "EffectShibukiExec" that the
// turtle uses too. The warp and the throwable pot serve other water stages.
#pragma once

struct Task;
struct qzVector;

inline constexpr int kWarpMoveFrame = 75;
inline constexpr int kWarpEndFrame = 116;

// The warp's timer (0 idle, 1 to 116 while warping).
int& WarpTimer(Task* task);
// A touched warp starts when player 1 is in action 65, 66 or 67 with his
// motion frame at 10.0 or more: HUD hidden, pause locked, timer 1.
void WarpExec(Task* task);
void WarpDisplay(Task* task);

void TsuboExec(Task* task);
void TsuboDisplay(Task* task);
// Whether a pot releases its animal on the first pick-up: the high nibble n
// of byte `b` gives the chance 0.1 n + 0.05 against u (0 to 1); n = 0 never.
bool MiniTsuboReleases(int b, float u);
void ThrowablePotExec(Task* task);
void MiniTsuboDisplay(Task* task);

inline constexpr int kShibukiFrames = 31;
Task* EffectShibukiCreate(const qzVector* point, float scale);
void EffectShibukiExec(Task* task);
void EffectShibukiDisplay(Task* task);
