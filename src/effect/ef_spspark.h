// Explosion flashes ("FlashManager": one explosion sprite, then sparks on the
// next frames) and the shared ring of bouncing sparks ("SpSparkExec").
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzModel;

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
// A ring of spark records of one kind (the sparks here, the line sparks).
template <typename Record> struct SparkRingOf {
    Record sparks[kSparkSlots];
    std::int32_t oldest;
    std::int32_t count;
};
using SparkRing = SparkRingOf<SparkRecord>;

// A slot for a new spark: the count grows up to kSparkLive, after which the
// oldest spark is dropped.
template <typename Record> Record& SparkRingTake(SparkRingOf<Record>& ring) {
    if (ring.count < kSparkLive) ++ring.count;
    else ring.oldest = (ring.oldest + 1) % kSparkSlots;
    return ring.sparks[(ring.oldest + ring.count - 1) % kSparkSlots];
}
// Steps every live spark from the oldest (`step` returns true when the spark
// has expired) and drops every spark up to the newest expired one: all live
// the same number of frames, so they expire in the order they started. The
// sparks left.
template <typename Record, typename Step> int SparkRingStep(SparkRingOf<Record>& ring, Step step) {
    int lastExpired = -1;
    for (int k = 0; k < ring.count; ++k)
        if (step(ring.sparks[(ring.oldest + k) % kSparkSlots])) lastExpired = k;
    if (lastExpired >= 0) {
        ring.oldest = (ring.oldest + lastExpired + 1) % kSparkSlots;
        ring.count -= lastExpired + 1;
    }
    return ring.count;
}
// The shared ring (null while no spark lives) and its task.
extern SparkRing* SparkRingData;
extern Task* SparkTask;

// A spark at `position` with the base velocity plus up to `spread` each way;
// null when no spark task could be made. A full ring drops its oldest spark.
// The base velocity with up to `spread` added each way (three draws: x, y, z).
qzVector SparkSpread(const qzVector* base, float spread);
SparkRecord* SpSparkStart(const qzVector* velocity, const qzVector* position, float spread, float floor);
void SpSparkExec(Task* task);

// The explosion sphere: drawn at the current matrix scaled to `size`, tinted
// from opaque white (age 0) to a faint yellow (age 1). The model is the
// program's own, made with the common objects' models at a stage's load;
// without one nothing is drawn.
inline constexpr float kExplosionSphereRadius = 10.60114574432373f;
extern qzModel* ExplosionSphereModel;
void ExplosionSphereDraw(float size, float age);
// The stages' glow-draw hook: the stages that name it put the explosion
// sphere's draw here at load (only into an empty slot) and take it out at
// release while it still holds it. The explosion manager draws its spheres
// directly; nothing in this program draws through the hook.
extern void (*GlowDrawHook)(float size, float age);
