// Paths: the sampler, segment search, length sums and nearest-point search
// over a stage's static path tables, and the stage's "ManagePath" task that
// starts the controllers the paths name.
#include "src/world/path.h"

#include "platform/crt/float_to_int.h"
#include "src/collision/c_colli_vec.h"
#include "src/core/angles.h"
#include "src/core/task.h"
#include "src/world/land.h"

#include <algorithm>
#include <cmath>

using colli::Add;
using colli::Dot;
using colli::Length;
using colli::Scale;
using colli::Sub;

// Turns a distance along a path into a position, direction and orientation, and answers the
// reverse questions, by walking the lengths stored with the points. The sampler, segment search,
// length sum and nearest-point search share the same kind check and the same rule for neighbours,
// which wraps on loops and stops at the ends of open paths. The path tables are only read.
// ManagePath is separate: it creates the manager task and hands the paths that name a controller
// to the PathControllerStart hook.
Task* PathManagerTask = nullptr;
const PathRecord* const* PiecePathList = nullptr;
std::int32_t PiecePathCount = -1;

namespace {

bool IsLoop(const PathRecord* path) { return (static_cast<std::uint16_t>(path->kind) & kPathLoop) != 0; }
// The loop flag shares this word, so it is masked off before kinds are compared.
int KindOf(const PathRecord* path) { return path->kind & 0x7FFF; }

const PathPoint1& Point1(const PathRecord* path, int i) { return static_cast<const PathPoint1*>(path->points)[i]; }
const PathPoint2& Point2(const PathRecord* path, int i) { return static_cast<const PathPoint2*>(path->points)[i]; }

// Paths the queries other than PathGetPoint accept.
bool Sampled(const PathRecord* path) {
    // The count test also guards the helpers below, which index count - 1 without checking.
    const int kind = KindOf(path);
    return path->points && path->count > 0 && (kind == kPathAngles || kind == kPathUpVectors);
}

const qzVector& PositionOf(const PathRecord* path, int i) {
    return KindOf(path) == kPathAngles ? Point1(path, i).position : Point2(path, i).position;
}

float StoredLength(const PathRecord* path, int i) {
    return KindOf(path) == kPathAngles ? Point1(path, i).length : Point2(path, i).length;
}

// The last point of an open path is its own neighbour, which makes its segment a single point; a
// loop returns to point 0.
int Next(const PathRecord* path, int i) {
    if (i + 1 < path->count) return i + 1;
    return IsLoop(path) ? 0 : path->count - 1;
}

int Prev(const PathRecord* path, int i) {
    if (i > 0) return i - 1;
    return IsLoop(path) ? path->count - 1 : 0;
}

// The two ends the sampler interpolates between for segment i.
struct SegmentEnds {
    std::int32_t startA, startB, endA, endB; // kind 1
    qzVector startUp, endUp;                 // kind 2
    qzVector start, end;
};

// With angles 0, 1000 and 3000 at the previous, current and next points, the segment runs from 500
// to 2000, and the next one starts at 2000. At the first point of an open path the start is that
// point's own angle.
SegmentEnds PathSegmentEnds(const PathRecord* path, int i) {
    SegmentEnds e{};
    const int next = Next(path, i);
    if (KindOf(path) == kPathAngles) {
        const PathPoint1& p = Point1(path, Prev(path, i));
        const PathPoint1& c = Point1(path, i);
        const PathPoint1& n = Point1(path, next);
        // Each end sits at the angle halfway to the neighbour, so that
        // consecutive segments meet at the same orientation.
        e.startA = p.a + AngleDiff(c.a, p.a) / 2;
        e.startB = p.b + AngleDiff(c.b, p.b) / 2;
        e.endA = c.a + AngleDiff(n.a, c.a) / 2;
        e.endB = c.b + AngleDiff(n.b, c.b) / 2;
        e.start = c.position;
        e.end = n.position;
    } else {
        const PathPoint2& c = Point2(path, i);
        const PathPoint2& n = Point2(path, next);
        e.startUp = c.up;
        e.endUp = n.up;
        e.start = c.position;
        e.end = n.position;
    }
    return e;
}

qzVector Normalised(const qzVector& v) {
    const float l = Length(v);
    return l == 0.0f ? v : Scale(v, 1.0f / l);
}

// The angle a fraction t of the way from `from` to `to`; a t from damaged data
// (NaN, infinite, huge) cannot overflow, the sum wraps as angles do.
std::int32_t AngleAlong(std::int32_t from, std::int32_t to, float t) {
    const std::int32_t step = platform::crt::FloatToIntSaturated(static_cast<float>(AngleDiff(to, from)) * t);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(from) + static_cast<std::uint32_t>(step));
}

std::int32_t Angle(float radians) { return platform::crt::FloatToIntSaturated(radians * kRadiansToAngle); }

// Undoes PathUpFromAngles: z is the sine of a, and x over y gives minus b. The clamp keeps a z
// rounded just past 1 from giving NaN.
void AnglesOfUp(const qzVector& up, std::int32_t* a, std::int32_t* b) {
    *a = Angle(std::asin(std::clamp(up.z, -1.0f, 1.0f)));
    *b = -Angle(std::atan2(up.x, up.y));
}

} // namespace

// Both angles 0 give straight up, (0, 1, 0); b tilts that toward -x and a toward +z.
qzVector PathUpFromAngles(std::int32_t a, std::int32_t b) {
    const float ra = static_cast<float>(a) * kQzRadPerAng;
    const float rb = static_cast<float>(b) * kQzRadPerAng;
    return {-std::sin(rb) * std::cos(ra), std::cos(rb) * std::cos(ra), std::sin(ra)};
}

int PathGetPoint(const PathRecord* path, int index, qzVector* out) {
    if (!path || !path->points || index < 0 || index >= path->count) return 0;
    switch (KindOf(path)) {
    case kPathPositions: *out = static_cast<const PathPoint0*>(path->points)[index].position; return 1;
    case kPathAngles:
    case kPathUpVectors: *out = PositionOf(path, index); return 1;
    default: return 0;
    }
}

// On a loop the wrapped distance is written back to the sample. On an open path a distance outside
// 0 to the length returns 0 and leaves the sample untouched.
int PathGetPosition(const PathRecord* path, PathSample* sample) {
    if (!path || !Sampled(path)) return 0;
    float distance = sample->distance;
    if (IsLoop(path)) {
        distance = FloatMod(distance, path->length);
        sample->distance = distance;
    } else if (distance < 0.0f || distance > path->length) {
        return 0;
    }

    float s = 0.0f;
    float segment = 1.0f;
    int i = 0;
    for (; i < path->count; ++i) {
        const float stored = StoredLength(path, i);
        // A zero length counts as 1 to keep the division below defined; the other queries add the
        // stored lengths as they are.
        segment = stored == 0.0f ? 1.0f : stored;
        // With lengths 10 and 20, distance 15 stops in segment 1 with s = 10 and t = 0.25. Exactly
        // 10 belongs to segment 0 with t = 1.
        if (distance <= s + segment) break;
        s += segment;
    }
    // A stored total longer than its segments leaves the distance past them
    // all: sample the end of the last segment rather than the point past the
    // array.
    bool overran = false;
    if (i == path->count) {
        i = path->count - 1;
        // Steps back to the start of the last segment. With lengths 10 and 20 but a total of 40,
        // distance 35 gives t = 25 / 20, then cut to 1.
        s -= segment;
        overran = true;
    }
    float t = (distance - s) / segment;
    if (overran) t = std::min(t, 1.0f);

    const SegmentEnds e = PathSegmentEnds(path, i);
    sample->position = Add(e.start, Scale(Sub(e.end, e.start), t));
    sample->direction = Normalised(Sub(e.end, e.start));
    if (KindOf(path) == kPathAngles) {
        sample->a0 = e.startA;
        sample->b0 = e.startB;
        sample->a = AngleAlong(e.startA, e.endA, t);
        sample->b = AngleAlong(e.startB, e.endB, t);
        sample->up0 = PathUpFromAngles(sample->a0, sample->b0);
        sample->up = PathUpFromAngles(sample->a, sample->b);
    } else {
        sample->up0 = e.startUp;
        sample->up = Normalised(Add(Scale(e.startUp, 1.0f - t), Scale(e.endUp, t)));
        // Angles are derived from the vectors here, so both kinds fill the same sample fields.
        AnglesOfUp(sample->up0, &sample->a0, &sample->b0);
        AnglesOfUp(sample->up, &sample->a, &sample->b);
    }
    return 1;
}

// Does not wrap on loops: a negative distance finds segment 0, and one past the sum sets the index
// to count and returns 0.
int PathFindSegment(const PathRecord* path, float distance, int* index) {
    if (!path || !Sampled(path)) return 0;
    float end = 0.0f;
    for (int i = 0; i < path->count; ++i) {
        end += StoredLength(path, i);
        if (distance <= end) {
            *index = i;
            return 1;
        }
    }
    *index = path->count;
    return 0;
}

int PathGetLengthTo(const PathRecord* path, int n, float* length) {
    if (!path || !Sampled(path)) return 0;
    // As unsigned, a negative n becomes huge and is refused too; n equal to count gives the whole
    // sum.
    if (static_cast<unsigned>(n) > static_cast<unsigned>(path->count)) return 0;
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) sum += StoredLength(path, i);
    *length = sum;
    return 1;
}

// A refused path returns 0, the same as a point lying on the path, and leaves both outputs unset.
// Either output may be null.
float PathNearestPoint(const PathRecord* path, const qzVector* point, qzVector* foot, float* along) {
    if (!path || !Sampled(path)) return 0.0f;
    // A one-point open path has no segment: its point stands for one.
    const int segments = IsLoop(path) ? path->count : std::max(path->count - 1, 1);
    float best = 0.0f;
    float before = 0.0f;
    for (int i = 0; i < segments; ++i) {
        const qzVector& a = PositionOf(path, i);
        const qzVector& b = PositionOf(path, Next(path, i));
        qzVector closest;
        const float d = SegmentPointDistance(&a, &b, point, &closest);
        // The first segment seeds the result; on equal distances the earlier segment is kept.
        if (i == 0 || d < best) {
            best = d;
            if (foot) *foot = closest;
            // Stored lengths up to this segment, plus the straight distance inside it.
            if (along) *along = before + Length(Sub(closest, a));
        }
        before += StoredLength(path, i);
    }
    return best;
}

void (*PathControllerStart)(const PathRecord* path) = nullptr;

namespace {

// Keeps the global from pointing at a task that is gone.
void ManagePathDestructor(Task*) { PathManagerTask = nullptr; }

} // namespace

// The list ends at a null entry, and a null list still creates the task. PathManagerTask is
// already set when the hook runs; without a hook no controller starts, yet the result is 1.
int ManagePath(const PathRecord* const* paths) {
    Task* task = TaskCreateWithWork(kTaskEntity, 0, nullptr, "ManagePath");
    if (!task) return 0;
    PathManagerTask = task;
    task->destructor = ManagePathDestructor;
    for (const PathRecord* const* p = paths; p && *p; ++p) {
        if ((*p)->controller && PathControllerStart) PathControllerStart(*p);
    }
    return 1;
}
