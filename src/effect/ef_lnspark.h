// Line sparks ("LnSparkExec"): bouncing streaks from the spark's position to
// where it will be a step ahead, drawn as orange 3D lines; one shared ring.
#pragma once
#include "src/effect/ef_spspark.h"

struct LineSparkRecord {
    qzVector points[2]; // the spark and its next position
    qzVector velocity;
    float floor;
    std::int32_t life;
};
using LineSparkRing = SparkRingOf<LineSparkRecord>;
extern LineSparkRing* LineSparkRingData;
extern Task* LineSparkTask;

void LnSparkStart(const qzVector* velocity, const qzVector* position, float spread, float floor);
void LnSparkExec(Task* task);
