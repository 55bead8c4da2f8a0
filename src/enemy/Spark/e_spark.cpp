// The enemy sparks: creation of a burst, the falling step and the line each
// spark adds to the batched 3D line drawing.
#include "src/enemy/Spark/e_spark.h"

#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"
#include "src/world/land.h"

#include <cmath>

namespace {

// Throws a burst of sparks, each one a task with its own allocated record in work4. CreateSparks
// scatters their positions, velocities and lifetimes; SparkExecute then moves and ages each
// record, and SparkDisplay turns it into one line segment. After creation the sparks share
// nothing, so each ends by itself.
constexpr const char* kSource = "e_spark";
constexpr int kLevel = 3;
constexpr int kLineKind = 5;

using platform::crt::Rand01;

EnemySpark* SparkOf(Task* task) { return static_cast<EnemySpark*>(task->work4); }

} // namespace

int CreateSparks(int count, const qzVector* position, const qzVector* base) {
    for (int i = 0; i < count; ++i) {
        Task* task = TaskCreate(kLevel, SparkExecute, "SparkExecute");
        if (!task) return kSparksFailed;
        auto* s = static_cast<EnemySpark*>(MemCallocTagged(1, sizeof(EnemySpark), kSource, __LINE__));
        if (!s) {
            TaskDelete(task);
            return kSparksFailed;
        }
        task->work4 = s;
        // The offset lies between -0.25 and 0.25 on each axis.
        s->position.x = position->x + (0.5f - Rand01()) * 0.5f;
        s->position.y = position->y + (0.5f - Rand01()) * 0.5f;
        s->position.z = position->z + (0.5f - Rand01()) * 0.5f;
        if (base) {
            s->velocity.x = base->x + (0.5f - Rand01()) * 1.5f;
            // The random part is added upward only, so sparks rise from the base velocity before
            // gravity bends them down.
            s->velocity.y = base->y + Rand01() * 0.5f;
            s->velocity.z = base->z + (0.5f - Rand01()) * 1.5f;
            s->life = 0;
        } else {
            s->velocity.x = (0.5f - Rand01()) * 2.6f;
            s->velocity.y = Rand01() * 1.7f;
            s->velocity.z = (0.5f - Rand01()) * 2.6f;
            s->life = 30;
        }
        // Index 1 of each four gets one look, index 3 another, and the even ones the default.
        // Lifetimes come to 15, 18 and 12 frames with a base, or 45, 48 and 42 without.
        switch (i % 4) {
        case 1:
            s->life = static_cast<std::int16_t>(s->life + 15);
            s->colour = kSparkColourB;
            break;
        case 3:
            s->life = static_cast<std::int16_t>(s->life + 18);
            s->colour = kSparkColourC;
            break;
        default:
            s->life = static_cast<std::int16_t>(s->life + 12);
            s->colour = kSparkColourA;
            break;
        }
        task->display = SparkDisplay;
    }
    // Taken 0 to 3 also for a count below 1 (no negative remainder).
    return ((count - 1) % 4 + 4) % 4;
}

void SparkExecute(Task* task) {
    if (TimeStopMask) return;
    EnemySpark* s = SparkOf(task);
    // The old value is tested, so a life of 12 moves the spark 12 times and the thirteenth run
    // deletes it.
    if (s->life-- <= 0) {
        TaskDelete(task);
        return;
    }
    s->position.x += s->velocity.x;
    s->position.y += s->velocity.y;
    s->position.z += s->velocity.z;
    s->velocity.x += 0.02f * GravityDirection.x;
    s->velocity.y += 0.02f * GravityDirection.y;
    s->velocity.z += 0.02f * GravityDirection.z;
}

void SparkDisplay(Task* task) {
    const EnemySpark* s = SparkOf(task);
    const qzVector& v = s->velocity;
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Gives the streak a fixed length of 0.6 ahead of the spark at any speed: at speed 3, k is
    // 0.2. A resting spark collapses to a point instead of dividing by zero.
    const float k = length > 0.0f ? 0.6f / length : 0.0f;
    const float points[6] = {s->position.x,           s->position.y,           s->position.z,
                             s->position.x + v.x * k, s->position.y + v.y * k, s->position.z + v.z * k};
    DrawLine3D(kLineKind, s->colour, points);
}
