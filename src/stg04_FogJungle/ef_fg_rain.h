// The rain of stage 04 ("AmeExec"): a ball of falling drops around each
// player, centred between the player and his camera, moved against the
// centre's movement so that the drops stay in the world while they fall, and
// drawn as streaks whose length follows the camera's pitch.
#pragma once
#include <cstdint>

struct Task;
struct qzVector;

inline constexpr int kRainGroups = 5;
inline constexpr float kRainRadius = 200.0f;
// Each frame the drops fall this much, and group g a further 0.5 x g.
inline constexpr float kRainFall = 3.0f;
inline constexpr float kRainGroupFall = 0.5f;
// A centre that jumps further than this in a frame does not sweep the drops.
inline constexpr float kRainMaxShift = 100.0f;

struct RainWork {
    qzVector* drops; // kRainGroups x perGroup points, relative to the centre
    int perGroup;
    Task** slot; // the creator's slot, cleared when the task ends
};

// Rain about player `player` with `count` drops (count / 5 a group, the rest
// dropped); stored in `*slot` (when given). Null, with nothing left behind,
// when the player does not exist or memory runs out.
Task* RainStart(int player, int count, Task** slot);
void RainExec(Task* task);
void RainDisplay(Task* task);
void RainDestroy(Task* task);
// The streak height for a camera pitch: |cos(pitch) x 2.3| + 0.05.
float RainStreakLength(std::int32_t pitch);
