// Player-body tests against boxes, gravity boxes, ramps, one-way walls and
// oriented cylinders. The box, ramp and wall tests look at where the player
// was a frame earlier, so that a fast player still lands on a top or is caught
// at the side it crossed, and rewrite the newest history entry after a move.
#include "src/collision/c_colli.h"
#include "src/collision/c_colli_vec.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

using namespace colli;

namespace {
CollisionInfo* Info(Task* t) { return t->entity->colli; }
EntityData* Ent(Task* t) { return t->entity; }

qzVector Centre(Task* t, const CollisionShape* s) {
    qzVector c;
    CollisionShapeWorldCenter(Ent(t), s, &c);
    return c;
}

// Runs before the acceptance test in the routines that use it, so a contact that is refused and
// moves nobody still leaves hit records and damage. It must also precede CollisionMarkTop, which
// looks for the record added here.
void HitsAndDamage(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    CollisionAddHits(a, sa, b, sb);
    CollisionApplyDamage(sa, a, sb, b);
}

// The owner's position one frame back. A non-player owner (no player number)
// has no history: its current position stands in, as for the box routines.
qzVector PreviousPosition(Task* t, bool currentForNonList0) {
    // With the flag set, an owner outside list 0 counts as having stood still, even if it has a
    // player number. The ramp and wall pass false, so there a player number from 0 to 7 is enough
    // to use the history.
    if (currentForNonList0 && Info(t)->type != 0) return Ent(t)->pos;
    const int n = CollisionPlayerOf(t);
    qzVector p = Ent(t)->pos;
    if (n >= 0 && n < 8) PlayerGetHistory(n, 1, &p, nullptr);
    return p;
}

// Overwrites entry 0 with the corrected position; otherwise a later sweep that reads this entry
// would start from the place the player was just moved out of.
void RewriteHistory(Task* t) {
    const int n = CollisionPlayerOf(t);
    if (n >= 0 && n < 8) PlayerSetHistory(n, &Ent(t)->pos, 0);
}

// The angle a box, ramp or wall frame is turned by about Y.
std::int32_t FrameAngle(Task* b, const CollisionShape* sb) {
    // Angles are in units of 65536 to a full turn. A box adds its owner's turn whatever its flags
    // say; a ramp or wall that is placed in the world or only translated keeps its own angle.
    if (sb->kind != kShapeBox && (sb->flags & (kShapeWorldCentre | kShapeTranslateOnly))) return sb->angY;
    return sb->angY + Ent(b)->rot.y;
}

// Probes of the walk: the previous point advanced in steps of 2.5, then the
// current point; `visit` returns true to end the walk.
template <typename Visit>
bool Walk(const qzVector& from, const qzVector& to, Visit visit) {
    // The start point itself is not probed. A move of 6 units gives n = 3: probes at 2.5 and 5,
    // then the end point. The step keeps a thin shape from being jumped over by a fast player.
    const qzVector m = Sub(to, from);
    float dist = Length(m);
    // A player that did not move would divide by zero below; with 0.01, n becomes 1, the loop is
    // skipped and the end point alone is visited.
    if (dist == 0.0f) dist = 0.01f;
    const int n = static_cast<int>(std::ceil(dist / 2.5f));
    const qzVector step = Scale(m, 2.5f / dist);
    for (int i = 1; i < n; ++i)
        if (visit(Add(from, Scale(step, static_cast<float>(i))))) return true;
    return visit(to);
}

// Gravity-box axes by gravity axis mode: the world axis of h (and its sign),
// u and v, and which of a, b, c is the half-height and the plane half-extents.
struct GravityAxes {
    // Axis indices are 0 x, 1 y and 2 z, the numbering that Axis and AxisOf use. The sign applies
    // to the height alone; u and v keep their world direction in each mode.
    int h, u, v;
    float sign;
    int hh, hu, hv; // 0 a, 1 b, 2 c
};
// Modes 0 and 1 have up along -x and +x, modes 2 and 3 along -y and +y, modes 4 and 5 along -z and
// +z. This must agree with UpDirection in the pass file.
constexpr GravityAxes kGravityAxes[6] = {
    {0, 2, 1, -1.0f, 0, 2, 1}, {0, 2, 1, 1.0f, 0, 2, 1}, {1, 0, 2, -1.0f, 1, 0, 2},
    {1, 0, 2, 1.0f, 1, 0, 2},  {2, 1, 0, -1.0f, 2, 1, 0}, {2, 1, 0, 1.0f, 2, 1, 0},
};
float& Axis(qzVector& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
float AxisOf(const qzVector& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
float Size(const CollisionShape* s, int i) { return i == 0 ? s->a : i == 1 ? s->b : s->c; }
// A body's local point: its two plane coordinates and its height.
struct Local {
    float u, v, h;
};
// The placed point and the face mean something only when contact is true; before that they hold
// the current point and 0.
struct Side {
    bool contact;
    Local placed; // the corrected local point
    int face;     // 0 -u, 1 +u, 2 -v, 3 +v (the nearest-face numbering)
};

// Side contact with the rectangle |u| < wu, |v| < wv for a body that moved
// from p to l in one frame. Started inside: the nearest face to p. Started
// outside: the u face it crossed, then the v face (which replaces it);
// `touch` runs for each contact found. With `hold` the body stays where it
// crossed (or where it was) instead of keeping its current position.
template <typename Touch>
Side SideContact(const Local& p, const Local& l, float wu, float wv, bool hold, Touch touch) {
    auto inside = [wu, wv](const Local& q) { return std::fabs(q.u) < wu && std::fabs(q.v) < wv; };
    Side side{false, l, 0};
    if (inside(p)) {
        // A body that began inside and is now outside has left by itself, so it is not pulled
        // back.
        if (!inside(l)) return side;
        touch();
        side.contact = true;
        if (hold) side.placed = p;
        // The face is chosen from the earlier point, so a body that went deep in one frame is
        // returned to the side it was near before, not to the one it is near now.
        side.face = CollisionNearestFace(wu, wv, p.u, p.v);
        switch (side.face) {
        // Placing the body 0.001 inside the face rather than on it keeps it within the strict
        // inside test, so a body still pressing against the side is found in contact again on the
        // next frame.
        case 0: side.placed.u = -wu + 0.001f; break;
        case 1: side.placed.u = wu - 0.001f; break;
        case 2: side.placed.v = -wv + 0.001f; break;
        default: side.placed.v = wv - 0.001f; break;
        }
        return side;
    }
    const Local m = {l.u - p.u, l.v - p.v, l.h - p.h};
    // One pass per axis: a = the crossed axis, b = the other.
    auto cross = [&](float Local::*a, float Local::*b, float wa, float wb, int faceBase) {
        const float ma = m.*a;
        // A body moving in the positive direction can enter only through the negative face, and
        // the other way round, so one face per axis is tested.
        const float face = ma >= 0.0f ? -wa : wa;
        // The end point need not be inside: a body that flew right through the rectangle in one
        // frame is still caught at the face it entered by.
        const bool crossed = ma >= 0.0f ? (p.*a <= face && face <= l.*a) : (p.*a >= face && face >= l.*a);
        // A zero move along this axis must leave here, because the next line divides by it.
        if (!crossed || ma == 0.0f) return;
        // The share of the move at which the face is reached. With wu 10 and wv 5, a move from
        // (-12, 0) to (-8, 2) gives t = 0.5 and other = 1, which is within 5, so the body is
        // placed at u = -9.999; with hold, v is set to 1 instead of 2.
        const float t = (face - p.*a) / ma;
        const float other = p.*b + m.*b * t;
        if (!(other >= -wb && other <= wb)) return;
        touch();
        side.contact = true;
        side.placed = l;
        side.placed.*a = face < 0.0f ? -wa + 0.001f : wa - 0.001f;
        if (hold) {
            side.placed.*b = other;
            side.placed.h = p.h + m.h * t;
        }
        side.face = faceBase + (face < 0.0f ? 0 : 1);
    };
    cross(&Local::u, &Local::v, wu, wv, 0);
    // Both passes can succeed only for a path through a corner. Then touch runs twice, and the v
    // face decides the placement and the face number.
    cross(&Local::v, &Local::u, wv, wu, 2);
    return side;
}
} // namespace

// Tries three cases in order: standing on the top, hitting the underside with the head, and
// touching a side. The first whose height condition fits settles the result, even when its
// footprint test then fails. The owner's position is at the feet, so half the height is added to
// get the body's centre.
void CollisionBodyBox(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    const bool list0 = Info(a)->type == 0;
    const float rp = sa->a, hp = sa->b, pc = sa->c;
    const float wx = sb->a, wy = sb->b, wz = sb->c;
    const qzVector g = Centre(b, sb);
    const std::int32_t angle = FrameAngle(b, sb);
    qzVector body = Ent(a)->pos;
    body.y += hp;
    qzVector prev = PreviousPosition(a, true);
    prev.y += hp;
    const float pt = body.y + hp, pb = body.y - hp;
    const float bt = g.y + wy, bb = g.y - wy;
    const qzVector l = TurnY(Sub(body, g), -angle);
    const qzVector lp = TurnY(Sub(prev, g), -angle);
    // Widening the box by the body's radius lets the side test treat the body as a point.
    const float wX = wx + rp, wZ = wz + rp;

    // The top counts when it lies in the lower 40% of the body, or when the feet were at most 0.1
    // below it a frame ago and the body has come down since. With feet at 0 and head at 20, a top
    // up to 8 is stepped onto; a higher one needs the second condition.
    if (bt > pb && (bt < 0.4f * pt + 0.6f * pb || (lp.y > wy + hp - 0.1f && l.y < lp.y))) {
        if (!(std::fabs(l.x) < wx + pc && std::fabs(l.z) < wz + pc)) return;
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(a, b);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(a, b, a);
            // The feet end 0.01 below the top, so the first condition still holds on the next
            // frame and the player stays in contact instead of alternating between standing and
            // falling.
            Ent(a)->pos.y += bt - 0.01f - pb;
            if (list0) RewriteHistory(a);
            Ent(a)->rot.x = 0;
            Ent(a)->rot.z = 0;
        }
        CollisionMarkTop(a, sa, b, sb);
        return;
    }
    if (bb < pt && pt < bb + 2.0f) {
        // The slightly smaller footprint leaves out a body held 0.001 inside a side face: with wX
        // = 10 it stands at 9.999, beyond the limit of 9.9.
        if (!(std::fabs(l.x) < 0.99f * wX && std::fabs(l.z) < 0.99f * wZ)) return;
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(b, a);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(b, a, a);
            // The position is left alone; the player's push vector takes the move. A head 1 unit
            // above the underside gives -0.99. Without a push vector nothing happens.
            if (qzVector* push = CollisionPlayerPush(CollisionPlayerOf(a))) push->y = bb + 0.01f - pt;
        }
        CollisionMarkTop(b, sb, a, sa);
        return;
    }
    if (!(pt > bb && bt > pb)) return;

    const Side side = SideContact({lp.x, lp.z, lp.y}, {l.x, l.z, l.y}, wX, wZ,
                                  (sb->flags & kShapeStopAtCrossing) != 0, [&] {
                                      HitsAndDamage(a, sa, b, sb);
                                      Info(a)->flags |= kColliSide;
                                      Info(b)->flags |= kColliSide;
                                  });
    if (!side.contact) return;
    if (CollisionContactAccepted(a, sa, b, sb)) {
        static constexpr qzVector kNormals[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
        // The placed height is that of the body's centre, so half the height is taken off again to
        // get back to the feet.
        const qzVector world = Add(g, TurnY({side.placed.u, side.placed.h, side.placed.v}, angle));
        Ent(a)->pos = {world.x, world.y - hp, world.z};
        // This push is a unit vector pointing out of the face that was touched, not the distance
        // moved.
        Info(a)->push = TurnY(kNormals[side.face], angle);
        if (list0) RewriteHistory(a);
    }
}

void CollisionBodyGravityBox(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    // A mode outside 0 to 5 is treated as 3, with up along +y, so the table is not read out of
    // bounds.
    const int mode = GravityAxisMode >= 0 && GravityAxisMode < 6 ? GravityAxisMode : 3;
    const GravityAxes& ax = kGravityAxes[mode];
    const bool list0 = Info(a)->type == 0;
    const float rp = sa->a, hp = sa->b, pc = sa->c;
    const float half = Size(sb, ax.hh), wu = Size(sb, ax.hu), wv = Size(sb, ax.hv);
    // The owner's rotation plays no part: the box stays aligned with the world axes, which is why
    // no turn appears in this routine.
    qzVector g = sb->centre;
    if (!(sb->flags & kShapeWorldCentre)) g = Add(Ent(b)->pos, sb->centre);

    // Coordinates relative to the box: height along up, and the two plane axes.
    auto split = [&](const qzVector& p, float& h, float& u, float& v) {
        const qzVector d = Sub(p, g);
        h = AxisOf(d, ax.h) * ax.sign;
        u = AxisOf(d, ax.u);
        v = AxisOf(d, ax.v);
    };
    qzVector up{};
    Axis(up, ax.h) = ax.sign;
    const qzVector body = Add(Ent(a)->pos, Scale(up, hp));
    const qzVector prev = Add(PreviousPosition(a, true), Scale(up, hp));
    float lh, lu, lv, ph, pu, pv;
    split(body, lh, lu, lv);
    split(prev, ph, pu, pv);
    // Heights are relative to the box's centre and measured along up, so the box reaches from
    // -half to half in each gravity mode.
    const float pt = lh + hp, pb = lh - hp;
    const float wU = wu + rp, wV = wv + rp;

    // Adds a move along h, u, v to the player's world position.
    auto moveBy = [&](float dh, float du, float dv) {
        qzVector& pos = Ent(a)->pos;
        Axis(pos, ax.h) += dh * ax.sign;
        Axis(pos, ax.u) += du;
        Axis(pos, ax.v) += dv;
        // Here push receives the displacement itself, in world axes.
        qzVector push{};
        Axis(push, ax.h) = dh * ax.sign;
        Axis(push, ax.u) = du;
        Axis(push, ax.v) = dv;
        Info(a)->push = push;
        if (list0) RewriteHistory(a);
    };

    if (half > pb && (half < 0.4f * pt + 0.6f * pb || (ph > half + hp - 0.1f && lh < ph))) {
        if (!(std::fabs(lu) < wu + pc && std::fabs(lv) < wv + pc)) return;
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(a, b);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(a, b, a);
            moveBy(half - 0.001f - pb, 0.0f, 0.0f);
        }
        CollisionMarkTop(a, sa, b, sb);
        return;
    }
    if (-half < pt && pt < -half + 2.0f) {
        if (!(std::fabs(lu) < wU && std::fabs(lv) < wV)) return;
        HitsAndDamage(a, sa, b, sb);
        CollisionRestBits(b, a);
        if (CollisionContactAccepted(a, sa, b, sb)) {
            CollisionRestFlags(b, a, a);
            // Unlike the upright box, this moves the position at once and leaves the head exactly
            // level with the underside.
            moveBy(-half - pt, 0.0f, 0.0f);
        }
        CollisionMarkTop(b, sb, a, sa);
        return;
    }
    if (!(pt > -half && half > pb)) return;
    const Side side = SideContact({pu, pv, ph}, {lu, lv, lh}, wU, wV, (sb->flags & kShapeStopAtCrossing) != 0, [&] {
        HitsAndDamage(a, sa, b, sb);
        Info(a)->flags |= kColliSide;
        Info(b)->flags |= kColliSide;
    });
    if (!side.contact) return;
    if (CollisionContactAccepted(a, sa, b, sb)) {
        // The differences are taken from the current local point, because moveBy adds to the
        // current position.
        moveBy(side.placed.h - lh, side.placed.u - lu, side.placed.v - lv);
        qzVector normal{};
        Axis(normal, side.face < 2 ? ax.u : ax.v) = side.face % 2 ? 1.0f : -1.0f;
        // Must follow moveBy, which has just written the displacement into push; a side contact
        // leaves the unit face normal there instead.
        Info(a)->push = normal;
    }
}

void CollisionBodyRamp(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    const float rp = sa->a, hp = sa->b, pc = sa->c;
    float wx = sb->a, wy = sb->b;
    const float wz = sb->c;
    std::int32_t zr = sb->angZ;
    // Takes whole quarter turns out of the tilt and swaps width and height for odd ones, so the
    // slope stays within 45 degrees and one face can serve as the top. A tilt of 0x5000 gives m =
    // 0x7000, so zr becomes 0x1000 (22.5 degrees) with wx and wy swapped.
    const std::int32_t m = (zr + 0x2000) & 0xFFFF;
    if (m >= 0xC000) {
        zr -= 0xC000;
    } else if (m >= 0x8000) {
        zr -= 0x8000;
    } else if (m >= 0x4000) {
        zr -= 0x4000;
    }
    if (m >= 0x4000 && (m < 0x8000 || m >= 0xC000)) std::swap(wx, wy);
    // Bring zr into -0x2000 <= zr < 0x2000 as a 16-bit angle.
    zr = static_cast<std::int16_t>(zr);
    const float s = std::tan(static_cast<float>(zr) * 2.0f * 3.14159265358979f / 65536.0f);
    const qzVector g = Centre(b, sb);
    const std::int32_t angle = FrameAngle(b, sb);
    qzVector from = PreviousPosition(a, false);
    from.y += hp;
    qzVector to = Ent(a)->pos;
    to.y += hp;
    // The two ends of the top edge, widened by the body's sa->c radius and tilted. The box is
    // symmetric about its centre, so the negated points are the ends of the underside.
    const qzVector k1 = TurnZ({-(wx + pc), wy, 0.0f}, zr);
    const qzVector k2 = TurnZ({wx + pc, wy, 0.0f}, zr);

    // The first probe that touches decides the contact. The correction is measured at that probe
    // but added to the owner's current position.
    const bool ended = Walk(from, to, [&](const qzVector& q) {
        const qzVector l = TurnY(Sub(q, g), -angle);
        if (!(std::fabs(l.z) < wz + rp)) return false;
        // The heights of the top and underside lines at this x; the underside is the top line
        // mirrored through the centre.
        const float top = k1.y + s * (l.x - k1.x);
        const float bot = s * (l.x + k1.x) - k1.y;
        const float t = l.y + hp, u = l.y - hp;
        if (std::fabs(l.z) < wz + pc && k1.x < l.x && l.x < k2.x && top - 3.0f < u && u <= top) {
            HitsAndDamage(a, sa, b, sb);
            // Set on the ramp even if the contact is refused, whereas the box routine sets its
            // entity flags only after acceptance.
            Ent(b)->flags |= 0x10;
            CollisionRestBits(a, b);
            if (CollisionContactAccepted(a, sa, b, sb)) {
                Ent(a)->flags &= ~0x8;
                Ent(a)->rot.x = 0;
                Ent(a)->rot.z = 0;
                Ent(a)->pos.y += top - u - 0.001f;
                if (Info(a)->type == 0 && CollisionHitByObjectTask(a)) Ent(a)->flags |= 0x20;
            }
            CollisionMarkTop(a, sa, b, sb);
            return true;
        }
        if (-k2.x < l.x && l.x < -k1.x && bot <= t && t <= bot + 3.0f) {
            HitsAndDamage(a, sa, b, sb);
            Ent(b)->flags |= 0x20;
            CollisionRestBits(b, a);
            // The acceptance call stands first because it also sets contact flags, which must
            // happen whatever entity flag 0x1 says.
            if (CollisionContactAccepted(a, sa, b, sb) && !(Ent(a)->flags & 0x1)) {
                Ent(a)->pos.y += bot - t;
                Ent(a)->flags &= ~0x8;
                if (Info(a)->type == 0 && CollisionHitByObjectTask(a)) Ent(a)->flags |= 0x10;
            }
            return true;
        }
        const qzVector lr = TurnZ(l, -zr);
        if (-(wx + rp) < lr.x && lr.x < wx + rp && -wy - rp + 2.0f < lr.y && lr.y < wy + rp - 4.0f) {
            HitsAndDamage(a, sa, b, sb);
            Info(a)->flags |= kColliSide;
            Info(b)->flags |= kColliSide;
            if (CollisionContactAccepted(a, sa, b, sb)) {
                const float bx = wx + rp, bz = wz + rp;
                // The signs of p and qv tell on which side of the two diagonals the point lies,
                // and so which of the four faces to leave by. With bx 10, bz 5 and a point at (2,
                // 4), p = 50 and qv = 30, so it goes 0.995 towards +z.
                const float p = lr.x * bz + lr.z * bx, qv = lr.z * bx - lr.x * bz;
                qzVector o;
                if (qv > 0.0f && p > 0.0f) o = {0.0f, 0.0f, 0.999f * bz - lr.z};
                else if (qv > 0.0f) o = {-0.999f * bx - lr.x, 0.0f, 0.0f};
                else if (p >= 0.0f) o = {0.999f * bx - lr.x, 0.0f, 0.0f};
                else o = {0.0f, 0.0f, -0.999f * bz - lr.z};
                const qzVector w = TurnY(TurnZ(o, zr), angle);
                // Only 30% of the way out is applied per contact, so the player slides out over
                // several frames instead of jumping.
                Ent(a)->pos.x += 0.3f * w.x;
                Ent(a)->pos.z += 0.3f * w.z;
                if (!(Ent(a)->flags & 0x1)) Ent(a)->pos.y += 0.3f * w.y;
                if (o.x != 0.0f || o.y != 0.0f || o.z != 0.0f) Info(a)->push = UnitOr01(w);
            }
            return true;
        }
        return false;
    });
    if (ended) RewriteHistory(a);
}

void CollisionBodyWall(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    const float rp = sa->a, hp = sa->b;
    const float wx = sb->a, wy = sb->b;
    const qzVector g = Centre(b, sb);
    const std::int32_t angle = FrameAngle(b, sb);
    qzVector from = PreviousPosition(a, false);
    from.y += hp;
    qzVector to = Ent(a)->pos;
    to.y += hp;
    qzVector stop;
    const bool found = Walk(from, to, [&](const qzVector& q) {
        const qzVector l = TurnY(Sub(q, g), -angle);
        // Anything from 30 units behind the plane up to the body's radius in front of it is
        // caught, whichever way it was moving. No hit record, flag or acceptance test is involved.
        if (-wy < l.y + hp && l.y - hp < wy && -wx < l.x + rp && l.x - rp < wx && l.z - rp < 0.0f && l.z > -30.0f) {
            stop = l;
            return true;
        }
        return false;
    });
    if (!found) return;
    // The sideways place of the first touching probe is kept and the depth is set 0.1 clear of the
    // plane: a radius of 4 gives z = 4.1. The owner's height is not changed.
    const qzVector world = Add(g, TurnY({stop.x, stop.y, rp + 0.1f}, angle));
    Ent(a)->pos.x = world.x;
    Ent(a)->pos.z = world.z;
    RewriteHistory(a);
}

void CollisionBodyOrientedCylinder(Task* a, CollisionShape* sa, Task* b, CollisionShape* sb) {
    const float rp = sa->a, hp = sa->b, pc = sa->c, r = sb->a;
    const qzVector p = Centre(a, sa), g = Centre(b, sb);
    qzVector u;
    CollisionShapeAxis(Ent(b), sb, &u);
    // The axis is lengthened by the body's half-height, so the body can be tested as a point
    // against the ends.
    const float lx = sb->b + hp;
    const qzVector ep = Add(g, Scale(u, lx)), em = Sub(g, Scale(u, lx));
    const qzVector f = Foot(g, u, p);
    const float d = Length(Sub(p, f));
    // The two vectors from the foot to the ends point in opposite directions only when the foot
    // lies between them.
    if (!(d < r + rp) || !(Dot(Sub(em, f), Sub(ep, f)) < 0.0f)) return;
    HitsAndDamage(a, sa, b, sb);
    Info(b)->flags |= kColliSide;
    const float along = Length(Sub(f, g));
    // More than 3 units short of the lengthened end counts as the side; nearer than that is
    // treated as the end face.
    if (along < lx - 3.0f) {
        qzVector v = Sub(p, f);
        // Bends a direction with almost no z part: (5, 0, 0) becomes (5, 0, 1) or (5, 0, -1),
        // depending on which side of the foot the plus end lies.
        if (v.z >= 0.0f && v.z <= 0.1f) v.z += ep.z >= f.z ? 1.0f : -1.0f;
        v = Scale(UnitOr01(v), r + rp - d - 0.1f);
        if (CollisionContactAccepted(a, sa, b, sb)) Ent(a)->pos = Add(Ent(a)->pos, v);
        if (CollisionContactAccepted(b, sb, a, sa)) Ent(b)->pos = Sub(Ent(b)->pos, v);
        return;
    }
    if (!(d < pc + r)) return;
    const qzVector w = UnitOr01(Sub(f, g));
    // Only an end facing upwards, within about 49 degrees of vertical, counts as something to
    // stand on. These flags do not wait for acceptance.
    if (w.y > 0.65f) {
        CollisionRestBits(a, b);
        CollisionRestFlags(a, b, a);
    }
    CollisionMarkTop(a, sa, b, sb);
    if (CollisionContactAccepted(a, sa, b, sb)) {
        // Moves the body along the axis for the rest of the way: with lx = 20 and a foot 18 from
        // the centre, 2 units.
        Ent(a)->pos = Add(Ent(a)->pos, Scale(w, lx - along));
        Ent(a)->flags &= ~0x8;
    }
}
