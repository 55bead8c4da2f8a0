// Line sparks: the spark ring with two points a record, drawn through the 3D
// line batches.
#include "src/effect/ef_lnspark.h"

#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/effect/line3d.h"

#include <cmath>

namespace {

constexpr const char* kSource = "OBJECT/ef_lnspark";
// A line spark is a two-coloured segment, dark red 0xFF902000 at its tail and
// orange 0xFFFFA030 at its head; the 3D line batches hold one colour a batch,
// so the segment takes the orange. It goes into the blended line kind (2),
// where the other glowing two-point lines go, so that it glows like them.
constexpr int kLineKind = 2;
constexpr std::uint32_t kLineColour = 0xFFFFA030u;

void RingFree() {
    if (LineSparkRingData) MemFreeTagged(LineSparkRingData, kSource, __LINE__);
    LineSparkRingData = nullptr;
}

void Destroy(Task*) {
    RingFree();
    LineSparkTask = nullptr;
}

bool Step(LineSparkRecord& s) {
    qzVector& p = s.points[0];
    qzVector& v = s.velocity;
    v.y = v.y * 0.98f - 0.08f;
    p.y += v.y;
    if (s.floor > p.y) {
        p.y = s.floor;
        v.y = std::fabs(v.y) * 0.7f;
    }
    v.x *= 0.98f;
    v.z *= 0.98f;
    p.x += v.x;
    p.z += v.z;
    s.points[1] = {p.x + v.x * 0.9506f, p.y + (v.y * 0.98f * 0.97f - 0.08f), p.z + v.z * 0.9506f};
    if (s.points[1].y < s.floor) s.points[1].y = s.floor;
    return --s.life <= 0;
}

void Display(Task*) {
    if (!LineSparkRingData) return;
    const LineSparkRing& ring = *LineSparkRingData;
    for (int k = 0; k < ring.count; ++k) {
        const LineSparkRecord& s = ring.sparks[(ring.oldest + k) % kSparkSlots];
        const float segment[6] = {s.points[0].x, s.points[0].y, s.points[0].z,
                                  s.points[1].x, s.points[1].y, s.points[1].z};
        DrawLine3D(kLineKind, kLineColour, segment);
    }
}

} // namespace

LineSparkRing* LineSparkRingData = nullptr;
Task* LineSparkTask = nullptr;

void LnSparkStart(const qzVector* velocity, const qzVector* position, float spread, float floor) {
    if (!LineSparkTask) {
        LineSparkTask = TaskCreate(2, LnSparkExec, "LnSparkExec");
        if (!LineSparkTask) {
            RingFree();
            return;
        }
        LineSparkTask->destructor = Destroy;
        LineSparkTask->display = Display;
    }
    if (!LineSparkRingData) {
        LineSparkRingData = static_cast<LineSparkRing*>(MemCallocTagged(1, sizeof(LineSparkRing), kSource, __LINE__));
        if (!LineSparkRingData) return;
    }
    LineSparkRecord& s = SparkRingTake(*LineSparkRingData);
    s.velocity = SparkSpread(velocity, spread);
    s.points[0] = s.points[1] = *position;
    s.floor = floor;
    s.life = kSparkLife;
}

void LnSparkExec(Task* task) {
    if (!LineSparkRingData || SparkRingStep(*LineSparkRingData, Step) == 0) task->exec = TaskDelete;
}
