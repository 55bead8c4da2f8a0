// Explosion flashes ("FlashManager": one explosion sprite, then sparks on the
// next frames) and the shared ring of bouncing sparks ("SpSparkExec").
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;

struct FlashWork {
    std::uint8_t state; // 0 start, 1 throwing sparks, 2 done
    std::uint8_t sparks;
    qzVector position;
    float scale;
    float depth;
    float timer;
};

// Each calls the explosion hook first, then starts a flash at task level 3;
// null when no task was made. The basic flash throws 3 sparks a frame.
FlashWork* FlashStartBasic(float x, float y, float z, float scale);
FlashWork* FlashStartSimple(float x, float y, float z, float scale, int sparks);
FlashWork* FlashStart(float x, float y, float z, float scale, int sparks, float depth);
void FlashManager(Task* task);

inline constexpr int kSparkSlots = 255;
inline constexpr int kSparkLive = 254;
inline constexpr int kSparkLife = 80;
inline constexpr float kNoFloor = -100000.0f;

struct SparkRecord {
    qzVector points[6]; // 0 the spark, 1 to 5 its predicted path
    qzVector velocity;
    float floor;
    std::int32_t life;
};
struct SparkRing {
    SparkRecord sparks[kSparkSlots];
    std::int32_t oldest;
    std::int32_t count;
};
// The shared ring (null while no spark lives) and its task.
extern SparkRing* SparkRingData;
extern Task* SparkTask;

// A spark at `position` with the base velocity plus up to `spread` each way;
// null when no spark task could be made. A full ring drops its oldest spark.
SparkRecord* SpSparkStart(const qzVector* velocity, const qzVector* position, float spread, float floor);
void SpSparkExec(Task* task);
