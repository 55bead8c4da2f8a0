// The collision pass: once per logic step the ten lists are tested against
// each other in a fixed order; every pair of objects whose bounding spheres
// overlap has its shapes tested pair by pair by a routine chosen by the two
// kinds, and both sides get hit records, contact flags, damage and the moves
// that separate them. The pass also keeps the proximity lists of players 1 and 2.
#include "src/collision/c_colli.h"
#include "src/collision/c_colli_vec.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

#include <initializer_list>

using namespace colli;

namespace {
// First index the player, second the list: 0 for entities of mode 17, 1 for the others.
int g_proximityCounts[2][2];

// Per-type tables, indexed by list type.
constexpr std::uint8_t kContactMask[10] = {0x01, 0x00, 0x02, 0x02, 0x04, 0x04, 0x08, 0x08, 0xFF, 0x01};
// Looked up by the partner's type and tested against the shape's own contact byte, whose upper
// four bits thus refuse contacts while the lower four, read through kContactMask, permit them.
// Type 1 has 0xFF here, so any contact bit on a shape refuses a type 1 partner; type 8 has 0 and
// is not refused this way.
constexpr std::uint8_t kRefusalMask[10] = {0x10, 0xFF, 0x20, 0x20, 0x40, 0x40, 0x80, 0x80, 0x00, 0x10};
// Bits of the attacking shape's damage byte, looked up by the victim's type. Types 1, 6, 7 and 8
// have 0 and so cannot be damaged through CollisionApplyDamage.
constexpr std::uint8_t kDamageMask[10] = {0x20, 0x00, 0x40, 0x40, 0x80, 0x80, 0x00, 0x00, 0x00, 0x20};
// Flag bits by which a shape opts out of tests against objects of a type. Types 1 and 8 have no
// such bit.
constexpr std::uint32_t kIgnoreMask[10] = {0x40000, 0, 0x80000, 0x80000, 0x100000, 0x100000, 0x200000, 0x200000, 0,
                                           0x400000};

CollisionInfo* Info(Task* t) { return t->entity->colli; }
EntityData* Ent(Task* t) { return t->entity; }
// A pointer difference, so the shape must be an element of this task's own shape array.
int ShapeIndex(Task* t, const CollisionShape* s) { return static_cast<int>(s - Info(t)->shapes); }

void Move(Task* t, const qzVector& v) { Ent(t)->pos = Add(Ent(t)->pos, v); }

qzVector Centre(Task* t, const CollisionShape* s) {
    qzVector c;
    CollisionShapeWorldCenter(Ent(t), s, &c);
    return c;
}

// A player (a task without parent that has a player number) is not moved: its
// push vector takes the move, which its own collision step applies.
void MoveOrPush(Task* t, const qzVector& v) {
    // The push vector is overwritten, not added to, so of several contacts in one pass the last
    // one counts. A player without a push vector is not moved at all.
    const int n = t->parent ? -1 : CollisionPlayerOf(t);
    if (n < 0) {
        Move(t, v);
    } else if (qzVector* push = CollisionPlayerPush(n)) {
        *push = v;
    }
}

void HitsAndDamage(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    CollisionAddHits(a, sa, b, sb);
    CollisionApplyDamage(sa, a, sb, b);
}

// Stores a direction, not a distance, and leaves the y part as it was.
void SetPushXZ(Task* t, const qzVector& dir) {
    Info(t)->push.x = dir.x;
    Info(t)->push.z = dir.z;
}

float HorizontalDistance(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// --- Sphere-like routines ---

void SphereSphere(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    // Overlap is measured in three dimensions but the separation is horizontal, so spheres do not
    // lift each other. Player bodies also come here, with sa->a as their radius.
    const qzVector ca = Centre(a, sa), cb = Centre(b, sb);
    const qzVector d = Sub(ca, cb);
    const float d2 = Dot(d, d);
    const float r = sa->a + sb->a;
    if (!(d2 < r * r)) return;
    HitsAndDamage(a, sa, b, sb);
    const qzVector dir = CollisionHorizontalDir(cb, ca);
    // Each side takes 49% of the depth, so a little overlap remains. Radii of 5 and 5 at a
    // distance of 8, side by side, overlap by 2 and give each 0.98.
    const qzVector v = Scale(dir, (r - std::sqrt(d2)) * 0.49f);
    SetPushXZ(a, dir);
    if (CollisionContactAccepted(a, sa, b, sb)) MoveOrPush(a, v);
    if (CollisionContactAccepted(b, sb, a, sa)) MoveOrPush(b, Scale(v, -1.0f));
}

// Two player bodies share the separation by forward speed, the faster one taking more. Speeds of 3
// and 1 make s = 0.75, so a depth of 2 becomes 1.5 for A and 0.5 for B in the opposite direction.
// If the speeds add up to 0, or one push vector is missing, the share stays one half.
void BodyBody(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    const qzVector ca = Centre(a, sa), cb = Centre(b, sb);
    const qzVector d = Sub(ca, cb);
    const float d2 = Dot(d, d);
    const float r = sa->a + sb->a;
    if (!(d2 < r * r)) return;
    HitsAndDamage(a, sa, b, sb);
    const qzVector dir = CollisionHorizontalDir(cb, ca);
    SetPushXZ(a, dir);
    const int na = CollisionPlayerOf(a), nb = CollisionPlayerOf(b);
    qzVector* pa = CollisionPlayerPush(na);
    qzVector* pb = CollisionPlayerPush(nb);
    float s = 0.5f;
    // A push vector exists only when the player link is set, so the link can be read inside this
    // branch.
    if (pa && pb) {
        const float speedA = CollisionPlayers->forwardSpeed(na);
        const float sum = speedA + CollisionPlayers->forwardSpeed(nb);
        // The cap matters when one speed is negative: 3 and -1 would otherwise give 1.5.
        if (sum != 0.0f) s = std::fmin(speedA / sum, 1.0f);
    }
    const float depth = r - std::sqrt(d2);
    // The acceptance test stands before the pointer test because its contact flags must be set
    // even when there is no push vector.
    if (CollisionContactAccepted(a, sa, b, sb) && pa) *pa = Scale(dir, depth * s);
    if (CollisionContactAccepted(b, sb, a, sa) && pb) *pb = Scale(dir, -depth * (1.0f - s));
}

// Sphere s (A) and upright cylinder c (B).
void SphereCylinder(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    const qzVector s = Centre(a, sa), c = Centre(b, sb);
    const float r = sa->a, cr = sb->a;
    const float h = HorizontalDistance(s, c);
    const float dx = s.x - c.x, dz = s.z - c.z;
    if (!(dx * dx + dz * dz < (r + cr) * (r + cr))) return;
    const float top = c.y + sb->b, bottom = c.y - sb->b;
    const float sBottom = s.y - r, sTop = s.y + r;
    // The sphere rests on the cylinder only while its lowest point is in the top fifth: for a
    // cylinder from 0 to 10, between 8 and 10. Lower than that, the branches below decide.
    if (sBottom < top && sBottom > 0.8f * top + 0.2f * bottom) {
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(a, b);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(a, b, a);
            Ent(a)->pos.y += top - sBottom;
        }
        CollisionMarkTop(a, sa, b, sb);
    } else if (bottom < sTop && bottom > 0.2f * sBottom + 0.8f * sTop) {
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(b, a);
        // Here it is the cylinder that rests on the sphere, so B is asked for acceptance and
        // lifted, while A stays where it is.
        if (CollisionContactAccepted(b, sb, a, sa)) {
            CollisionRestFlags(b, a, a);
            Ent(b)->pos.y += sTop - bottom;
        }
    } else if (sBottom < top && bottom < sTop) {
        HitsAndDamage(a, sa, b, sb);
        Info(a)->flags |= kColliSide;
        Info(b)->flags |= kColliSide;
        const qzVector dir = CollisionHorizontalDir(c, s);
        SetPushXZ(a, dir);
        // Each side that accepts takes 45% of the overlap, so 90% is removed when both do.
        const qzVector v = Scale(dir, (r + cr - h) * 0.45f);
        if (CollisionContactAccepted(a, sa, b, sb)) Move(a, v);
        if (CollisionContactAccepted(b, sb, a, sa)) Move(b, Scale(v, -1.0f));
    }
}

void CylinderCylinder(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    const qzVector ca = Centre(a, sa), cb = Centre(b, sb);
    const float dx = ca.x - cb.x, dz = ca.z - cb.z;
    const float r = sa->a + sb->a;
    if (!(dx * dx + dz * dz < r * r)) return;
    const float aT = ca.y + sa->b, aB = ca.y - sa->b;
    const float bT = cb.y + sb->b, bB = cb.y - sb->b;
    // The resting band is the top 30% here. The order of the branches matters: the last one asks
    // only for vertical overlap, which resting contacts also satisfy.
    if (aB < bT && aB > 0.7f * bT + 0.3f * bB) {
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(a, b);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(a, b, a);
            // A is left 0.001 below the top, so the overlap, and with it the contact, lasts into
            // the next pass.
            Ent(a)->pos.y += (bT - 0.001f) - aB;
        }
        CollisionMarkTop(a, sa, b, sb);
    } else if (bB < aT && bB > 0.7f * aT + 0.3f * aB) {
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(b, a);
        if (CollisionContactAccepted(b, sb, a, sa)) {
            CollisionRestFlags(b, a, a);
            // B is left 0.001 above the top of A, just clear of it.
            Ent(b)->pos.y += (aT + 0.001f) - bB;
        }
    } else if (aB < bT && bB < aT) {
        HitsAndDamage(a, sa, b, sb);
        Info(a)->flags |= kColliSide;
        Info(b)->flags |= kColliSide;
        const qzVector dir = CollisionHorizontalDir(cb, ca);
        SetPushXZ(a, dir);
        const qzVector v = Scale(dir, (r - HorizontalDistance(ca, cb)) * 0.45f);
        if (CollisionContactAccepted(a, sa, b, sb)) Move(a, v);
        if (CollisionContactAccepted(b, sb, a, sa)) Move(b, Scale(v, -1.0f));
    }
}

qzVector UpDirection() {
    switch (GravityAxisMode) {
    case 0: return {-1.0f, 0.0f, 0.0f};
    case 1: return {1.0f, 0.0f, 0.0f};
    case 2: return {0.0f, -1.0f, 0.0f};
    case 4: return {0.0f, 0.0f, -1.0f};
    case 5: return {0.0f, 0.0f, 1.0f};
    // Mode 3 and values outside 0 to 5 end up here, which matches the fallback of the gravity box.
    default: return {0.0f, 1.0f, 0.0f};
    }
}

// Player body (A) standing on, hitting from below or against an upright cylinder (B).
void BodyCylinder(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    const qzVector body = Add(Ent(a)->pos, Scale(UpDirection(), sa->b));
    const qzVector c = Centre(b, sb);
    const float pt = body.y + sa->b, pb = body.y - sa->b;
    const float ct = c.y + sb->b, cb = c.y - sb->b;
    const float h = HorizontalDistance(body, c);
    // The top of the cylinder can be stepped onto while it is within 40% of the body's height
    // above the feet: 8 for feet at 0 and head at 20.
    const float window = 0.4f * pt + 0.6f * pb;
    // Standing uses the body's sa->c radius, the tests below its sa->a radius. A failed footprint
    // does not end the routine, so the same contact can still count as a side contact.
    if (pb < ct && ct < window && h < sa->c + sb->a) {
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(a, b);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(a, b, a);
            Ent(a)->pos.y += ct - 0.01f - pb;
            Ent(a)->rot.x = 0;
            Ent(a)->rot.z = 0;
        }
        CollisionMarkTop(a, sa, b, sb);
        return;
    }
    if (!(h < sa->a + sb->a)) return;
    if (cb < pt && pt < cb + 2.0f) {
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(b, a);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(b, a, a);
            Ent(a)->pos.y += cb + 0.01f - pt;
        }
    } else if (ct > pb && pt > cb && ct > window) {
        const float gap = h - sa->a - sb->a;
        if (!(gap < 0.0f)) return;
        HitsAndDamage(a, sa, b, sb);
        Info(a)->flags |= kColliSide;
        Info(b)->flags |= kColliSide;
        const qzVector dir = CollisionHorizontalDir(c, body);
        SetPushXZ(a, dir);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            // Only the player moves, by half of the overlap less 0.1. An overlap of 2 gives 0.95,
            // so repeated contacts approach an overlap of 0.1 rather than separating fully.
            Ent(a)->pos.x += dir.x * (-gap - 0.1f) * 0.5f;
            Ent(a)->pos.z += dir.z * (-gap - 0.1f) * 0.5f;
        }
    }
}

// Sphere (A) and oriented cylinder or capsule (B): a side contact pushes both
// apart from the axis; past an end only the sphere moves, out of the end face
// (cylinder: measured from the foot on the axis) or off the end's half-sphere
// (capsule: measured from the centre).
void SphereRound(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb, bool capsule) {
    const qzVector s = Centre(a, sa), g = Centre(b, sb);
    qzVector u;
    CollisionShapeAxis(Ent(b), sb, &u);
    const float r = sa->a, reach = sa->a + sb->a;
    const qzVector ep = Add(g, Scale(u, sb->b)), em = Sub(g, Scale(u, sb->b));
    const qzVector f = Foot(g, u, s);
    const float d = Length(Sub(s, f));
    if (!(d < reach)) return;
    // True when the foot of the sphere's centre lies strictly between the ends, which makes this a
    // side contact.
    if (Dot(Sub(em, f), Sub(ep, f)) < 0.0f) {
        HitsAndDamage(a, sa, b, sb);
        Info(b)->flags |= kColliSide;
        // Each side that accepts takes this whole move; it is not halved between them.
        const qzVector v = Scale(UnitOr01(Sub(s, f)), reach - d - 0.1f);
        if (CollisionContactAccepted(a, sa, b, sb)) Move(a, v);
        if (CollisionContactAccepted(b, sb, a, sa)) Move(b, Scale(v, -1.0f));
        return;
    }
    // For a cylinder the foot on the axis is compared with the sphere's radius, so the move runs
    // along the axis; for a capsule the sphere's centre is compared with the sum of the radii, so
    // the move points away from the end point.
    const qzVector& from = capsule ? s : f;
    const float limit = capsule ? reach : r;
    const float toPlus = Length(Sub(from, ep)), toMinus = Length(Sub(from, em));
    const qzVector* end;
    std::uint16_t bit;
    float dist;
    // The plus end is tested first and wins if both are in reach. It sets the stood-on bit on B,
    // the minus end the on-top bit.
    if (toPlus < limit) {
        end = &ep, bit = kColliStoodOn, dist = toPlus;
    } else if (toMinus < limit) {
        end = &em, bit = kColliOnTop, dist = toMinus;
    } else {
        return;
    }
    HitsAndDamage(a, sa, b, sb);
    if (CollisionContactAccepted(a, sa, b, sb)) {
        Info(b)->flags |= bit;
        // Leaves an overlap of 0.1: a limit of 10 with a distance of 7 moves the sphere by 2.9.
        Move(a, Scale(UnitOr01(Sub(from, *end)), limit - dist - 0.1f));
    }
}

// Sphere or upright cylinder (A) against a box (B), in the box's frame.
void SolidBox(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    const bool cylinder = sa->kind == kShapeCylinder;
    const qzVector ca = Centre(a, sa), g = Centre(b, sb);
    const std::int32_t angle = sb->angY + Ent(b)->rot.y;
    const qzVector local = TurnY(Sub(ca, g), -angle);
    const float r = sa->a;
    // The box is widened by the radius on both axes, so its corners are square and not rounded for
    // this test.
    if (!(std::fabs(local.x) < sb->a + r && std::fabs(local.z) < sb->c + r)) return;
    const float sBottom = cylinder ? ca.y - sa->b : ca.y - r;
    const float sTop = cylinder ? ca.y + sa->b : ca.y + r;
    const float top = g.y + sb->b, under = g.y - sb->b;
    // Resting needs the top within the lower 40% of A's height; for a sphere from 0 to 10, a top
    // below 4.
    if (sBottom < top && top < 0.4f * sTop + 0.6f * sBottom) {
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(a, b);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(a, b, a);
            Ent(a)->pos.y += top - 0.01f - sBottom;
        }
        CollisionMarkTop(a, sa, b, sb);
    } else if (under < sTop && sTop < under + 2.0f) {
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(b, a);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(b, a, a);
            Ent(a)->pos.y += under + 0.01f - sTop;
        }
    } else if (sBottom < top && under < sTop) {
        HitsAndDamage(a, sa, b, sb);
        Info(a)->flags |= kColliSide;
        Info(b)->flags |= kColliSide;
        const float hx = sb->a + r, hz = sb->c + r;
        // This push points into the box, and it is written even if the contact is then refused.
        qzVector placed = local, inward{};
        switch (CollisionNearestFace(hx, hz, local.x, local.z)) {
        // Held 0.001 inside the widened face, so that contact continues while A keeps pressing
        // against it.
        case 0: placed.x = -(hx - 0.001f), inward = {1.0f, 0.0f, 0.0f}; break;
        case 1: placed.x = hx - 0.001f, inward = {-1.0f, 0.0f, 0.0f}; break;
        case 2: placed.z = -(hz - 0.001f), inward = {0.0f, 0.0f, 1.0f}; break;
        default: placed.z = hz - 0.001f, inward = {0.0f, 0.0f, -1.0f}; break;
        }
        Info(a)->push = TurnY(inward, angle);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            const qzVector world = Add(g, TurnY(placed, angle));
            // A cylinder's owner is put straight at the placed centre, while for a sphere the
            // difference is added, which keeps any offset between the shape's centre and its
            // owner.
            if (cylinder) {
                Ent(a)->pos.x = world.x;
                Ent(a)->pos.z = world.z;
            } else {
                Ent(a)->pos.x += world.x - ca.x;
                Ent(a)->pos.z += world.z - ca.z;
            }
        }
    }
}

// A fast shot's sphere swept from its start point to its owner's position (A).
void Swept(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    qzVector start;
    // With the flag set, the centre is read as a world point where the sweep starts, not as an
    // offset from the owner.
    if (sa->flags & kShapeStartStored) {
        start = sa->centre;
    } else {
        start = Ent(a)->pos;
        // Keeps the segment from having zero length, since its direction is needed to find the
        // foot.
        start.x += 0.001f;
        sa->flags |= kShapeStartStored;
    }
    const qzVector end = Ent(a)->pos;
    const qzVector p = Centre(b, sb);
    const float reach = sa->a + sb->a;
    const qzVector seg = Sub(end, start);
    const qzVector f = Foot(start, seg, p);
    bool hit;
    // If the foot lies within the segment, the distance to the line decides; otherwise the nearest
    // point is an end, so both ends are tried.
    if (Dot(Sub(start, f), Sub(end, f)) < 0.0f)
        hit = Length(Sub(p, f)) < reach;
    else
        hit = Length(Sub(p, start)) < reach || Length(Sub(p, end)) < reach;
    // A sweep records hits and damage only: nobody is moved and no side or resting flag is set.
    if (hit) HitsAndDamage(a, sa, b, sb);
}

// Proximity lists of players 1 and 2.
void ProximityAdd(Task* player, Task* other, float d2) {
    int p;
    if (Ent(player) == PlayerEntities[0]) p = 0;
    else if (Ent(player) == PlayerEntities[1]) p = 1;
    else return;
    const bool kind17 = Ent(other)->mode == 17;
    CollisionProximityEntry* list = kind17 ? CollisionProximityKind17[p] : CollisionProximityOther[p];
    const int cap = kind17 ? kProximityKind17 : kProximityOthers;
    int& count = g_proximityCounts[p][kind17 ? 0 : 1];
    // A full list drops what comes later, without regard to distance.
    if (count >= cap) return;
    list[count++] = {Ent(other), d2};
    // The entry after the last is kept null to end the list. Since count is at most cap here, the
    // one extra element of the arrays is enough.
    list[count].entity = nullptr;
}

void ListSelf(int t) {
    const int n = CollisionLists.counts[t];
    Task** l = CollisionLists.tasks[t];
    // Starting j after i tests each pair once and no object against itself.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) CollisionObjectPair(l[i], l[j]);
}

// The object from list m is always passed as A. This matters because CollisionShapePair handles
// some combinations in one order only, such as a player body against a box.
void ListAgainst(int m, std::initializer_list<int> others) {
    const int n = CollisionLists.counts[m];
    for (int i = 0; i < n; ++i) {
        Task* a = CollisionLists.tasks[m][i];
        for (int t : others)
            for (int j = 0; j < CollisionLists.counts[t]; ++j) CollisionObjectPair(a, CollisionLists.tasks[t][j]);
    }
}
} // namespace

// Readers can walk a list until the null entity; the stored distance is squared.
CollisionProximityEntry CollisionProximityKind17[2][kProximityKind17 + 1];
CollisionProximityEntry CollisionProximityOther[2][kProximityOthers + 1];

qzVector CollisionHorizontalDir(const qzVector& from, const qzVector& to) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float l = std::sqrt(dx * dx + dz * dz);
    // With centres in the same vertical line there is no direction, so +z is chosen. Its length is
    // 0.1, not 1, so the resulting moves are a tenth of the usual size: in SphereSphere,
    // coinciding centres with radii 5 and 5 separate by 0.49 each.
    if (l == 0.0f) return {0.0f, 0.0f, 0.1f};
    return {dx / l, 0.0f, dz / l};
}

// Compares the distances left to the x and z faces on the point's own side. A tie goes to the axis
// with the smaller half-extent, or to x if they are equal: with hx 10 and hz 4, the point (8, -2)
// is 2 from both and gives face 2.
int CollisionNearestFace(float hx, float hz, float x, float z) {
    const int xFace = x < 0.0f ? 0 : 1;
    const int zFace = z < 0.0f ? 2 : 3;
    if (hz < hx) return hx - std::fabs(x) < hz - std::fabs(z) ? xFace : zFace;
    return hz - std::fabs(z) < hx - std::fabs(x) ? zFace : xFace;
}

const CollisionPlayerLink* CollisionPlayers = nullptr;

// Without a player link the result is -1, so callers treat the task as one that is not a player.
int CollisionPlayerOf(Task* task) { return CollisionPlayers ? CollisionPlayers->number(task) : -1; }

qzVector* CollisionPlayerPush(int n) {
    // Callers must expect null: for a number outside 0 to 7, an empty player slot, or no link.
    if (n < 0 || n >= 8 || !PlayerWorks[n] || !CollisionPlayers) return nullptr;
    return CollisionPlayers->push(n);
}

void CollisionAddHits(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    auto add = [](Task* x, CollisionShape* sx, Task* y, CollisionShape* sy) {
        // Each direction is judged by itself, so one side may get a record while the other gets
        // none.
        if ((sx->flags & kShapeTakesNoHit) || (sy->flags & kShapeGivesNoHit)) return;
        CollisionInfo* info = Info(x);
        const int xi = ShapeIndex(x, sx), yi = ShapeIndex(y, sy);
        info->flags |= kColliTouched;
        for (CollisionHitRecord& hit : info->hits) {
            // An otherShape of 0xFF marks a free slot, so a shape index of 255 could not be told
            // apart from one. When no slot is free the record is dropped and hitCount stays, but
            // the touched flag and the last-contact fields are still written.
            if (hit.otherShape != 0xFF) continue;
            hit.ownShape = static_cast<std::uint8_t>(xi);
            hit.otherShape = static_cast<std::uint8_t>(yi);
            hit.other = y;
            ++info->hitCount;
            break;
        }
        info->lastOwnShape = static_cast<std::int16_t>(xi);
        info->lastOtherShape = static_cast<std::int16_t>(yi);
        info->lastOther = Info(y);
    };
    add(a, sa, b, sb);
    add(b, sb, a, sa);
}

void CollisionApplyDamage(CollisionShape* sa, Task* a, CollisionShape* sb, Task* b) {
    auto hurt = [](CollisionShape* victim, Task* v, const CollisionShape* attacker) {
        if (!(victim->flags & kShapeDamageable)) return;
        // The attacker's level, its lowest two bits, must be greater than the victim's resistance
        // in bits 2 and 3; equal is not enough. An attacker with 0x23 has level 3 and can hurt
        // types 0 and 9; a type 0 victim with 0x08 resists up to 2, so it is hurt and its byte
        // becomes 0x18.
        if ((attacker->damage & 0x3) <= ((victim->damage >> 2) & 0x3)) return;
        if (!(attacker->damage & kDamageMask[Info(v)->type % 10])) return;
        Info(v)->flags |= kColliDamaged;
        // Outside the bits compared above, so marking A does not change the test for B that
        // follows. CollisionContactAccepted reads this mark.
        victim->damage |= 0x10;
        Ent(v)->flags |= 0x4;
    };
    hurt(sa, a, sb);
    hurt(sb, b, sa);
}

// Answers whether x may be affected by y, so each side has to be asked separately. It is not a
// pure test: the touched flag is set at once, the accepted flag on success. For x of type 0
// against y of type 2, y's shape needs contact bit 0x01 and x's shape must not have 0x20.
int CollisionContactAccepted(Task* x, const CollisionShape* sx, Task* y, const CollisionShape* sy) {
    CollisionInfo* ix = Info(x);
    ix->flags |= kColliTouched;
    if (!(sy->contact & kContactMask[ix->type % 10])) return 0;
    // Two soft shapes stop blocking once y's has been damaged. Damage is applied before this call,
    // so a blow from this very contact already counts.
    if ((sx->flags & kShapeSoft) && (sy->flags & kShapeSoft) && (sy->damage & 0x10)) return 0;
    if (sx->contact & kRefusalMask[Info(y)->type % 10]) return 0;
    ix->flags |= kColliAccepted;
    return 1;
}

void CollisionMarkTop(Task* r, const CollisionShape* sr, Task* l, const CollisionShape* sl) {
    CollisionInfo* ir = Info(r);
    CollisionInfo* il = Info(l);
    const int ri = ShapeIndex(r, sr), li = ShapeIndex(l, sl);
    if (ir->hitCount > 0 && !(sr->flags & kShapeTakesNoHit) && !(sl->flags & kShapeGivesNoHit)) {
        // The newest record is compared with this pair first, because with a full list nothing was
        // added and the last record belongs to another contact. Flag 0x1 marks the record of the
        // upper side, 0x2 that of the lower.
        CollisionHitRecord& hit = ir->hits[ir->hitCount - 1];
        if (hit.other == l && hit.ownShape == ri && hit.otherShape == li) hit.flags |= 0x1;
    }
    if (il->hitCount > 0 && !(sl->flags & kShapeTakesNoHit) && !(sr->flags & kShapeGivesNoHit)) {
        CollisionHitRecord& hit = il->hits[il->hitCount - 1];
        if (hit.other == r && hit.ownShape == li && hit.otherShape == ri) hit.flags |= 0x2;
    }
}

// Works on the collision flags and is called before acceptance, while CollisionRestFlags works on
// the entity flags, normally after it.
void CollisionRestBits(Task* upper, Task* lower) {
    Info(upper)->flags |= kColliOnTop;
    Info(lower)->flags |= kColliStoodOn;
}

// The task passed as first gets its flag only if it is in list 0 and CollisionHitByObjectTask
// finds something for it; the other one gets its flag without a condition.
void CollisionRestFlags(Task* resting, Task* below, Task* first) {
    auto allowed = [first](Task* t) {
        if (t != first) return true;
        return Info(t)->type == 0 && CollisionHitByObjectTask(t) != nullptr;
    };
    if (allowed(resting)) Ent(resting)->flags |= 0x20;
    if (allowed(below)) Ent(below)->flags |= 0x10;
}

// Picks the routine by the kinds and passes the shapes in the roles it expects. Combinations
// without a case do nothing; for example, a box as sa reacts only to a sphere, and a player body
// is handled as sb only against another body or a swept shot.
void CollisionShapePair(CollisionShape* sa, CollisionShape* sb, Task* a, Task* b) {
    switch (sa->kind) {
    case kShapeSphere:
        switch (sb->kind) {
        case kShapeSphere: SphereSphere(a, sa, b, sb); break;
        case kShapeCylinder: SphereCylinder(a, sa, b, sb); break;
        case kShapeOrientedCylinder: SphereRound(a, sa, b, sb, false); break;
        case kShapeBox: SolidBox(a, sa, b, sb); break;
        case kShapeCapsule: SphereRound(a, sa, b, sb, true); break;
        default: break;
        }
        break;
    case kShapeCylinder:
        switch (sb->kind) {
        // Swapped, because the routine wants the sphere first; its moves and flags then apply to
        // the right owners.
        case kShapeSphere: SphereCylinder(b, sb, a, sa); break;
        case kShapeCylinder: CylinderCylinder(a, sa, b, sb); break;
        case kShapeBox: SolidBox(a, sa, b, sb); break;
        default: break;
        }
        break;
    case kShapeOrientedCylinder:
        if (sb->kind == kShapeSphere) SphereRound(b, sb, a, sa, false);
        break;
    case kShapeBox:
        if (sb->kind == kShapeSphere) SolidBox(b, sb, a, sa);
        break;
    case kShapePlayerBody:
        switch (sb->kind) {
        case kShapeSphere: SphereSphere(a, sa, b, sb); break;
        case kShapeCylinder:
            // Contact bit 0x1 is the one that lets types 0 and 9 be moved. Without it the simpler
            // sphere test is enough, with sa->a as the body's radius.
            if (sb->contact & 0x1) BodyCylinder(a, sa, b, sb);
            else SphereCylinder(a, sa, b, sb);
            break;
        case kShapeOrientedCylinder: CollisionBodyOrientedCylinder(a, sa, b, sb); break;
        case kShapeBox: CollisionBodyBox(a, sa, b, sb); break;
        case kShapeRamp: CollisionBodyRamp(a, sa, b, sb); break;
        case kShapeGravityBox: CollisionBodyGravityBox(a, sa, b, sb); break;
        case kShapeCapsule: SphereRound(a, sa, b, sb, true); break;
        case kShapePlayerBody: BodyBody(a, sa, b, sb); break;
        case kShapeWall: CollisionBodyWall(a, sa, b, sb); break;
        default: break;
        }
        break;
    case kShapeSwept:
        if (sb->kind == kShapeSphere || sb->kind == kShapePlayerBody) Swept(a, sa, b, sb);
        break;
    default: break;
    }
}

void CollisionObjectPair(Task* a, Task* b) {
    if (!a || !b || !a->entity || !b->entity) return;
    CollisionInfo* ia = Info(a);
    CollisionInfo* ib = Info(b);
    if (!ia || !ib) return;
    const qzVector d = Sub(Ent(a)->pos, Ent(b)->pos);
    const float d2 = Dot(d, d);
    // Stands before the radius test, so an object within 100 units is listed even if the two do
    // not touch. Only A can receive entries.
    if (ia->type == 0 && d2 < 10000.0f && (ib->flags & kColliProximity)) ProximityAdd(a, b, d2);
    const float r = ia->radius + ib->radius;
    // The spheres are centred on the entity positions, so a radius must reach from there over all
    // the object's shapes, or contacts would be missed. The test is made once; moves made by one
    // shape pair are seen by the next pairs but do not repeat it.
    if (!(r * r > d2)) return;
    const std::uint32_t ignoreB = kIgnoreMask[ib->type % 10], ignoreA = kIgnoreMask[ia->type % 10];
    for (int i = 0; i < ia->shapeCount; ++i) {
        for (int j = 0; j < ib->shapeCount; ++j) {
            CollisionShape* sa = &ia->shapes[i];
            CollisionShape* sb = &ib->shapes[j];
            // Each shape's flags are checked against the type of the other object, so either side
            // alone can rule the pair out.
            if (sb->flags & ignoreA) continue;
            if (sa->flags & ignoreB) continue;
            if ((sa->flags | sb->flags) & kShapeDisabled) continue;
            CollisionShapePair(sa, sb, a, b);
        }
    }
}

void CollisionListsInit() {
    for (std::uint16_t& count : CollisionLists.counts) count = 0;
    for (int p = 0; p < 2; ++p) {
        g_proximityCounts[p][0] = g_proximityCounts[p][1] = 0;
        CollisionProximityKind17[p][0].entity = nullptr;
        CollisionProximityOther[p][0].entity = nullptr;
    }
    CollisionListsReset();
    GravityAxisMode = 3;
}

void CollisionPass() {
    // The proximity lists are emptied at the start and not at the end, so their contents stay
    // readable until the next pass.
    for (int p = 0; p < 2; ++p) {
        g_proximityCounts[p][0] = g_proximityCounts[p][1] = 0;
        CollisionProximityKind17[p][0].entity = nullptr;
        CollisionProximityOther[p][0].entity = nullptr;
    }
    CollisionQueryReset();
    // No scratch matrix is pushed: the world centres and axes of shapes are
    // worked out in matrices of their own, and the stack is left alone.
    ListSelf(0);
    // The order has effects: moves made for earlier pairs change the positions that later pairs
    // are tested with. Lists 2, 4, 6, 7 and 8 are not tested against themselves, and list 8 meets
    // list 0 alone.
    ListAgainst(0, {2, 3, 4, 5, 6, 7, 8, 9});
    // Type 1 has no contact bits in kContactMask, so CollisionContactAccepted refuses to let these
    // objects be moved, though hits are still recorded and their partners may be damaged.
    ListAgainst(1, {0, 2, 3, 4, 5, 9});
    ListSelf(9);
    ListAgainst(9, {2, 3, 4, 5, 6, 7});
    ListSelf(3);
    ListAgainst(3, {4, 5});
    ListAgainst(4, {5});
    ListSelf(5);
    CollisionListsReset();
}
