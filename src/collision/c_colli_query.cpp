// Hit queries and shape settings: what an object reads of the last collision
// pass, walked through one shared iterator so that successive calls return
// successive matching hit records, and the setters of shapes and radius.
#include <cmath>

#include "src/collision/c_colli.h"
#include "src/core/task.h"

namespace {
// Answers questions about one object's hit records and edits its collision shapes. A hit query
// moves the shared iterator with Advance, then Scan looks from that record for the next one its
// filter accepts and leaves the index there, so a caller can loop until null. Switching to another
// task or query kind restarts at record 0, so a loop that makes a different hit query inside its
// body meets its first match again. The nearest-in-front searches and the plain getters work
// without the iterator.
enum Query {
    kNone,
    kByPlayer,
    kByPlayerTask,
    kByType1,
    kByType1Task,
    kByEnemy,
    kByEnemyTask,
    kByObject,
    kByObjectTask,
    kByPlayerShape,
    kByShapeAttribute,
    kByAttribute,
    kStandingOn,
    kStoodOnBy,
};

// The one iterator: shared by every object and query, reset by each pass.
struct Iterator {
    Task* last;
    int query;
    int index;
    int key;
};
Iterator g_it = {nullptr, kNone, -1, -1};

CollisionInfo* InfoOf(Task* task) { return task && task->entity ? task->entity->colli : nullptr; }

void Advance(Task* task, int query) {
    if (task != g_it.last) {
        g_it.last = task;
        g_it.query = kNone;
        g_it.index = -1;
        g_it.key = -1;
    }
    if (query != g_it.query) {
        g_it.query = query;
        g_it.index = -1;
        g_it.key = -1;
    }
    // An index at kCollisionHits makes Scan return null, and holding it there keeps repeated calls
    // from running on past the array.
    if (g_it.index < kCollisionHits) ++g_it.index;
}

void AdvanceKey(Task* task, int query, int key) {
    Advance(task, query);
    if (key != g_it.key) {
        // The stored key never takes the new key: every keyed call starts at record 0.
        g_it.index = 0;
        g_it.key = -1;
    }
}

// Scans from the iterator's index; on a match the index stays on it.
template <typename Match>
CollisionHitRecord* Scan(CollisionInfo* info, Match match) {
    for (int i = g_it.index; i >= 0 && i < kCollisionHits; ++i) {
        CollisionHitRecord& hit = info->hits[i];
        // 0xFF marks the end of the filled records; a record whose other task has no collision
        // info is only skipped, since later ones may still match.
        if (hit.otherShape == 0xFF) break;
        CollisionInfo* other = InfoOf(hit.other);
        if (!other) continue;
        if (match(hit, *other)) {
            // Kept on the match itself, as the next Advance adds the one that moves past it: a
            // match at 2 makes the following call start at 3.
            g_it.index = i;
            return &hit;
        }
    }
    return nullptr;
}

template <typename Match>
CollisionHitRecord* Query(Task* task, int query, Match match) {
    CollisionInfo* info = InfoOf(task);
    // Comes before Advance, so a task without collision info leaves another object's walk
    // undisturbed.
    if (!info) return nullptr;
    Advance(task, query);
    return Scan(info, match);
}

bool OfType(const CollisionInfo& other, int t0, int t1) { return other.type == t0 || other.type == t1; }
Task* TaskOf(const CollisionHitRecord* hit) { return hit ? hit->other : nullptr; }

// Radians to 16-bit angle units, 0x10000 a turn: pi gives about 0x8000.
constexpr float kK = 10430.38043493439f;

// Among the hit records up to the first without a task, those the filter takes
// whose bearing from the object lies within an eighth of a turn of `angle`: the nearest.
template <typename Filter>
Task* NearestInFront(Task* task, int angle, Filter filter) {
    CollisionInfo* info = InfoOf(task);
    if (!info) return nullptr;
    const qzVector& p = task->entity->pos;
    Task* best = nullptr;
    float bound = 1000000.0f;
    for (const CollisionHitRecord& hit : info->hits) {
        if (!hit.other) break;
        CollisionInfo* other = InfoOf(hit.other);
        if (!other || !filter(hit, *other)) continue;
        const qzVector& q = hit.other->entity->pos;
        const float dx = q.x - p.x, dz = q.z - p.z;
        // The bearing is taken on the x-z plane, 0 along +z and a quarter turn along +x; height
        // counts only in the distance below.
        const int bearing = static_cast<int>(std::atan2(dx, dz) * kK);
        // The cast wraps the difference to the shorter way round: bearing 0x0800 against angle
        // 0xF000 gives 0x1800, which is within 0x2000, rather than almost a whole turn.
        const int diff = static_cast<std::int16_t>(bearing - angle);
        if (diff > 0x2000 || diff < -0x2000) continue;
        const float dy = q.y - p.y;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < bound) {
            bound = d;
            best = hit.other;
        }
    }
    return best;
}

// The setters' shape: null (the setter does nothing and returns 0) for an
// index outside the object's shapes, which would otherwise write past them.
CollisionShape* ShapeOf(Task* task, int n) {
    CollisionInfo* info = InfoOf(task);
    if (!info || n < 0 || n >= info->shapeCount) return nullptr;
    return &info->shapes[n];
}
} // namespace

// Without this, repeating the last query on the same task after a new pass would resume at the old
// index and skip the records before it.
void CollisionQueryReset() { g_it = {nullptr, kNone, -1, -1}; }

CollisionHitRecord* CollisionHitByPlayer(Task* task) {
    return Query(task, kByPlayer, [](const CollisionHitRecord&, const CollisionInfo& o) { return o.type == 0; });
}
Task* CollisionHitByPlayerTask(Task* task) {
    return TaskOf(Query(task, kByPlayerTask, [](const CollisionHitRecord&, const CollisionInfo& o) { return o.type == 0; }));
}
CollisionHitRecord* CollisionHitByType1(Task* task) {
    return Query(task, kByType1, [](const CollisionHitRecord&, const CollisionInfo& o) { return o.type == 1; });
}
Task* CollisionHitByType1Task(Task* task) {
    return TaskOf(Query(task, kByType1Task, [](const CollisionHitRecord&, const CollisionInfo& o) { return o.type == 1; }));
}
CollisionHitRecord* CollisionHitByEnemy(Task* task) {
    return Query(task, kByEnemy, [](const CollisionHitRecord&, const CollisionInfo& o) { return OfType(o, 2, 3); });
}
Task* CollisionHitByEnemyTask(Task* task) {
    return TaskOf(Query(task, kByEnemyTask, [](const CollisionHitRecord&, const CollisionInfo& o) { return OfType(o, 2, 3); }));
}
CollisionHitRecord* CollisionHitByObject(Task* task) {
    return Query(task, kByObject, [](const CollisionHitRecord&, const CollisionInfo& o) { return OfType(o, 4, 5); });
}
Task* CollisionHitByObjectTask(Task* task) {
    return TaskOf(Query(task, kByObjectTask, [](const CollisionHitRecord&, const CollisionInfo& o) { return OfType(o, 4, 5); }));
}
// The iterator does not hold the shape, so a call with another shape goes on from the current
// record instead of starting over.
CollisionHitRecord* CollisionHitByPlayerShape(Task* task, int shape) {
    return Query(task, kByPlayerShape,
                 [shape](const CollisionHitRecord& h, const CollisionInfo& o) { return h.ownShape == shape && o.type == 0; });
}
CollisionHitRecord* CollisionHitByShapeAttribute(Task* task, int shape, int key) {
    return Query(task, kByShapeAttribute, [shape, key](const CollisionHitRecord& h, const CollisionInfo& o) {
        return h.ownShape == shape && h.otherShape < o.shapeCount && o.shapes[h.otherShape].attribute == key;
    });
}

CollisionHitRecord* CollisionHitByAttribute(Task* task, int key, CollisionShape** otherShapes) {
    CollisionInfo* info = InfoOf(task);
    if (!info) return nullptr;
    AdvanceKey(task, kByAttribute, key);
    if (!(info->flags & kColliTouched)) return nullptr;
    CollisionHitRecord* hit = Scan(info, [key](const CollisionHitRecord& h, const CollisionInfo& o) {
        return h.otherShape < o.shapeCount && o.shapes[h.otherShape].attribute == key;
    });
    // Gives the other object's whole shape array, so the matched shape is at hit->otherShape; with
    // no match the caller's pointer is left as it was.
    if (hit && otherShapes) *otherShapes = InfoOf(hit->other)->shapes;
    return hit;
}

CollisionHitRecord* CollisionStandingOn(Task* task) {
    CollisionInfo* info = InfoOf(task);
    if (!info) return nullptr;
    Advance(task, kStandingOn);
    // The flag is a quick way out before any record is read, but the iterator has already advanced
    // by then.
    if (!(info->flags & kColliOnTop)) return nullptr;
    return Scan(info, [](const CollisionHitRecord& h, const CollisionInfo&) { return (h.flags & 1) && h.other; });
}

CollisionHitRecord* CollisionStoodOnBy(Task* task) {
    CollisionInfo* info = InfoOf(task);
    if (!info) return nullptr;
    Advance(task, kStoodOnBy);
    if (!(info->flags & kColliStoodOn)) return nullptr;
    return Scan(info, [](const CollisionHitRecord& h, const CollisionInfo&) { return (h.flags & 2) && h.other; });
}

int CollisionGetHitCount(Task* task) {
    CollisionInfo* info = InfoOf(task);
    return info ? info->hitCount : 0;
}
int CollisionWasTouched(Task* task) {
    CollisionInfo* info = InfoOf(task);
    return info && (info->flags & kColliTouched) ? 1 : 0;
}
int CollisionWasDamaged(Task* task) {
    CollisionInfo* info = InfoOf(task);
    return info && (info->flags & kColliDamaged) ? 1 : 0;
}
int CollisionGetPushVector(Task* task, qzVector* out) {
    CollisionInfo* info = InfoOf(task);
    if (!info || !(info->flags & kColliSide)) return 0;
    *out = info->push;
    return 1;
}
CollisionHitRecord* CollisionGetHitRecord(Task* task, int n) {
    CollisionInfo* info = InfoOf(task);
    if (!info || n < 0 || n >= kCollisionHits || !info->hits[n].other) return nullptr;
    return &info->hits[n];
}
// The result is -1 rather than 0 without collision info, because 0 is a real type, the one the
// player queries look for.
int CollisionGetListType(Task* task) {
    CollisionInfo* info = InfoOf(task);
    return info ? info->type : -1;
}
int CollisionPrevEnemyCount(int which) {
    if (which == 0 || which == 1) return CollisionPrevEnemyCounts[which];
    return -1;
}

Task* CollisionNearestShotInFront(Task* task, int angle) {
    return NearestInFront(task, angle, [](const CollisionHitRecord&, const CollisionInfo& o) { return o.type == 9; });
}
Task* CollisionNearestTagged0x92InFront(Task* task, int angle) {
    return NearestInFront(task, angle, [](const CollisionHitRecord& h, const CollisionInfo& o) {
        return h.otherShape < o.shapeCount && o.shapes[h.otherShape].attribute == 0x92;
    });
}

void CollisionCalcRadius(Task* task) {
    CollisionInfo* info = InfoOf(task);
    if (!info) return;
    float largest = 0.0f;
    // Disabled shapes count too, so enabling one later needs no new radius.
    for (int i = 0; i < info->shapeCount; ++i) {
        const CollisionShape& s = info->shapes[i];
        // The centre's distance from the local origin plus the shape's own reach bounds the shape
        // whichever way it is turned.
        const float centre = std::sqrt(s.centre.x * s.centre.x + s.centre.y * s.centre.y + s.centre.z * s.centre.z);
        float extent;
        switch (s.kind) {
        case kShapeSphere: extent = s.a; break;
        case kShapeCylinder:
        // From the centre to the rim, with a and b as the legs of a right triangle: 3 and 4 reach
        // 5.
        case kShapeOrientedCylinder: extent = std::sqrt(s.a * s.a + s.b * s.b); break;
        case kShapeCapsule: extent = s.a + s.b; break;
        default: extent = std::sqrt(s.a * s.a + s.b * s.b + s.c * s.c); break;
        }
        if (centre + extent > largest) largest = centre + extent;
    }
    // One percent of margin is added: a sphere of radius 2 centred at (3, 4, 0) reaches 5 + 2 = 7
    // and gives 7.07. No shapes, or none reaching 0.1, gives 25.
    info->radius = largest < 0.1f ? 25.0f : 1.01f * largest;
}

void CollisionSetRadius(Task* task, float radius) {
    if (CollisionInfo* info = InfoOf(task)) info->radius = radius;
}

int CollisionShapeSetAttack(Task* task, int shape, int level) {
    CollisionShape* s = ShapeOf(task, shape);
    if (!s) return 0;
    // The attack level is bits 0 and 1, and the mask keeps the rest: level 1 on 0x0E gives 0x0D.
    // Only the low two bits of level count, so 5 is stored as 1.
    s->damage = static_cast<std::uint8_t>((s->damage & ~0x03) | (level & 0x03));
    return 1;
}
int CollisionShapeSetDefence(Task* task, int shape, int level) {
    CollisionShape* s = ShapeOf(task, shape);
    if (!s) return 0;
    // The defence level is bits 2 and 3: level 2 on 0x0D keeps 0x01 and adds 0x08, giving 0x09.
    s->damage = static_cast<std::uint8_t>((s->damage & ~0x0C) | (level & 0x03) << 2);
    return 1;
}
int CollisionShapeEnable(Task* task, int shape) {
    CollisionShape* s = ShapeOf(task, shape);
    if (!s) return 0;
    s->flags &= ~kShapeDisabled;
    return 1;
}
int CollisionShapeDisable(Task* task, int shape) {
    CollisionShape* s = ShapeOf(task, shape);
    if (!s) return 0;
    s->flags |= kShapeDisabled;
    return 1;
}
// Leaves info->radius alone; CollisionCalcRadius works it out again from the new centres.
int CollisionShapeSetCenter(Task* task, int shape, const qzVector* point) {
    CollisionShape* s = ShapeOf(task, shape);
    if (!s || !point) return 0;
    s->centre = *point;
    return 1;
}
