// Enemy sparks: a burst of short glowing streaks thrown when an enemy bomb or
// pod explodes or an enemy bullet is fired or hits. Each spark is a small
// "SparkExecute" task that falls under gravity and adds itself to the batched
// 3D line drawing in one of three warm colours.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct EnemySpark {
    std::int16_t life; // frames left
    std::uint32_t colour; // ARGB
    qzVector position;
    qzVector velocity;
};

// The three colours, by spark index mod 4.
inline constexpr std::uint32_t kSparkColourA = 0xFFE03000u; // indices 0 and 2
inline constexpr std::uint32_t kSparkColourB = 0xFFFF6010u; // index 1
inline constexpr std::uint32_t kSparkColourC = 0xFFA04030u; // index 3
// What CreateSparks returns when a spark cannot be had. No caller reads the
// result; it is the same 0 that a burst of 1, 5, 9 ... sparks returns.
inline constexpr int kSparksFailed = 0;

// Creates `count` sparks about `position`, moving from `base` (null: thrown
// from rest, living 30 frames longer). Returns (count - 1) mod 4 (0 to 3), or
// kSparksFailed when a spark's task or record could not be allocated (the
// burst stops there; the sparks made so far stay).
int CreateSparks(int count, const qzVector* position, const qzVector* base);
void SparkExecute(Task* task);
void SparkDisplay(Task* task);
