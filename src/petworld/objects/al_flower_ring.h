// The flower ring: ten flowers that pop up one after another in a circle
// around a creature while its behaviour keeps the ring alive, and wither
// away when it stops.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

inline constexpr int kFlowerRingInterval = 8; // a flower when the count before counting exceeds it
inline constexpr int kFlowerRingCount = 10;
inline constexpr float kFlowerRingRadius = 5.0f;

struct AL_FlowerRing {
    bool started; // all flowers placed
    bool alive;
    std::int32_t placed;
    std::int32_t counter;
    float angle; // radians; -36 degrees a flower
    qzVector centre;
};
struct AL_Flower {
    std::int32_t model; // 0 or 1
    float size;         // 0 to 1
};

// The ring as a child of the creature, centred at it; sets the creature's
// ring-alive word. Null when it could not be made.
Task* AL_CreateFlowerRing(Task* creature);
void AL_FlowerRingExec(Task* task);
void AL_FlowerExec(Task* task);
void AL_FlowerDisplay(Task* task);
AL_FlowerRing* AL_FlowerRingOf(Task* task);
AL_Flower* AL_FlowerOf(Task* task);
