// The lagoon's warp holes "WARP" and "WARP_N", its pots "TSUBO" and
// "MINITSUBO", and the camera-facing splash "EffectShibukiExec" that the
// turtle uses too. The warp's exec and the throwable pot's are the sand
// family's, which other water stages share.
#pragma once

#include "src/stage_kit/sand/throwable_pot.h"
#include "src/stage_kit/sand/warp_hole.h"

struct Task;
struct qzVector;

void WarpDisplay(Task* task);

void TsuboExec(Task* task);
void TsuboDisplay(Task* task);
void MiniTsuboDisplay(Task* task);

inline constexpr int kShibukiFrames = 31;
Task* EffectShibukiCreate(const qzVector* point, float scale);
void EffectShibukiExec(Task* task);
void EffectShibukiDisplay(Task* task);
