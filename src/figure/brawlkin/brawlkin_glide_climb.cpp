// The treasure hunters' jump, the glide that follows a second press with its
// wall bumps and deflections, clinging to and climbing walls, the kick off a
// wall, and hanging hand over hand from a rail.
#include "src/figure/brawlkin/brawlkin_common.h"

#include "src/collision/c_colli.h"
#include "src/collision/c_colli_vec.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/world/land.h"

#include <cmath>

using namespace brawlkin;
using namespace colli;

namespace {

// Tested as a mask, so either bit is enough.
constexpr std::uint32_t kSpecialGround = 0x2002;
constexpr std::uint32_t kStopLand = 0x8001080;
constexpr float kTwoPi = 6.2831853f;

float Radians(std::int32_t angle) { return static_cast<float>(angle) * (kTwoPi / 65536.0f); }
// Takes z first, so 0 points along +X and 0x4000 along +Z, matching the cosine and sine that
// AheadQuery uses for the heading.
std::int32_t AngleOf(float z, float x) { return static_cast<std::int32_t>(std::atan2(z, x) * kRadiansToAngle); }
std::int32_t Wrap(std::int32_t a) { return a & 0xFFFF; }

qzVector UpAxis(const EntityData* e) {
    qzVector u = {0.0f, 1.0f, 0.0f};
    PlayerVecToWorld(&u, e);
    return u;
}

// The sphere the glide and the fall look ahead with: half the body height,
// that far in front of the body's centre, swept by this frame's velocity.
void AheadQuery(LandSphereQuery* q, const EntityData* e, const PlayerMoveWork* move, const PlayerWork* w) {
    const float r = w->physics.height * 0.5f;
    const float yaw = Radians(e->rot.y);
    q->radius = r;
    q->centre = Add(BodyCentre(e), {std::cos(yaw) * r, 0.0f, std::sin(yaw) * r});
    q->motion = move->velocity;
    LandPolygonGather(q);
}

// Centre and motion are written again for each object so that one test cannot disturb the next. A
// hit leaves its normal in the query and its contacts in LandSphereHits.
bool Hits(const LandCollisionEntry& entry, LandSphereQuery* q, const qzVector& centre, const qzVector& motion) {
    q->centre = centre;
    q->motion = motion;
    return LandObjectSphereHit(entry.object, q, 0) != 0;
}

// The ahead test shared by the glide (which bumps off what it meets) and the
// fall (which only looks for a wall to catch).
int AheadTest(EntityData* e, PlayerMoveWork* move, PlayerWork* w, bool glide) {
    // Returns 0 for nothing met, 3 for special ground, 2 for a wall on which PlayerUpdateCollision
    // reports a result, and 1 for other contacts. A collision already accepted this frame ends the
    // test at once, as 0 for the glide and 1 for the fall.
    if (e->colli && (e->colli->flags & kColliAccepted)) return glide ? 0 : 1;
    LandSphereQuery* q = w->landWork;
    if (!q) return 0;
    AheadQuery(q, e, move, w);
    const qzVector centre = q->centre, motion = q->motion;
    const int count = LandCollisionList ? LandCollisionCount : 0;
    // Special ground is searched through the whole list first, so it wins over ordinary land
    // whatever their order.
    for (int i = 0; i < count; ++i)
        if ((LandCollisionList[i].flags & kSpecialGround) && Hits(LandCollisionList[i], q, centre, motion)) return 3;
    for (int i = 0; i < count; ++i) {
        const LandCollisionEntry& entry = LandCollisionList[i];
        if (entry.flags & kSpecialGround) continue;
        if (!Hits(entry, q, centre, motion)) continue;
        if (entry.flags & kStopLand) {
            if (!glide) return 1;
            // Copied out because the query is shared working memory and further collision work
            // follows.
            const qzVector n = q->contactNormal;
            BrawlkinGlideDeflect(e, w, &n);
            PlayerUpdateCollision(e, move, w);
            return 1;
        }
        for (int k = 0; k < LandSphereHitCount; ++k) {
            const qzVector n = LandSphereHits[k].contactNormal;
            // 0.71 is about the sine of 45 degrees: normals steeper than that downward count as a
            // ceiling, upward as a floor, and what lies between as a wall.
            if (n.y <= -0.71f) {
                if (glide) PlayerUpdateCollision(e, move, w);
                return 1;
            }
            if (n.y >= 0.71f) {
                if (!glide) return 1;
                BrawlkinGlideDeflect(e, w, &n);
                PlayerUpdateCollision(e, move, w);
                return 1;
            }
        }
        // Reached when no contact was floor or ceiling. The first object hit decides the result;
        // later ones are not tested.
        return PlayerUpdateCollision(e, move, w) != 0 ? 2 : 1;
    }
    return 0;
}

void JumpSound(const EntityData* e, const PlayerWork* w) {
    if (BrawlkinInDeepWater(w)) {
        SoundAtIfIdle(0x7003, e, 60);
        return;
    }
    if (w->physicsKind == 16)
        SoundAt(0x2017, e);
    else if (w->characterId == 4)
        SoundAt(0x2000, e);
    else if (w->characterId == 5)
        SoundAt(0x2001, e);
}

void JumpVoice(const EntityData* e, const PlayerWork* w) {
    if (BrawlkinInDeepWater(w)) return;
    switch (w->physicsKind) {
    case 15: SoundAt(0x3020, e); break;
    case 4: SoundAt(0x3000, e); break;
    case 5: SoundAt(0x3011, e); break;
    default: break;
    }
}

} // namespace

// --- Jumping ---

void BrawlkinJumpStart(EntityData* e, PlayerWork* w) {
    const int n = w->playerIndex & 7;
    // The jump carries the motion of the object stood on.
    if (const Task* under = w->supportTask; under && under->work3) {
        const TaskWord* words = static_cast<const TaskWork3*>(under->work3)->w;
        if (PlayerMoveWork* move = PlayerMoveWorks[n]) move->force = {words[4].f, words[5].f, words[6].f};
    }
    // Kept because the action is overwritten below while the sound still depends on the old one.
    const int from = e->action;
    if (from == 10 || from == 15) {
        Motion(w, 68);
    } else if (from == 59) {
        Motion(w, 108);
    } else {
        // Actions 10, 15 and 59 skip this and keep the speed.y they came with, which lets the
        // weaker speed set by BrawlkinWallKick survive when it starts from 10 or 15.
        w->speed.y = w->physics.jumpSpeed;
        Motion(w, 65);
        JumpVoice(e, w);
    }
    if (from != 59) JumpSound(e, w);
    ClearFlags(e, 0x2000 | 0x100 | kEntityOnObject);
    SetFlags(e, 0x400);
    e->action = 6;
    w->jumpHoldCount = 0;
}

// Returns 1 when the press was used. A throwable object stays in the hands through its own jump,
// action 29; another carried object is dropped first and the normal jump follows.
int BrawlkinCheckJump(EntityData* e, PlayerWork* w) {
    if ((e->flags & kPlayerNoControl) || !ButtonAPressed[w->playerIndex & 7]) return 0;
    if (!(e->flags & kEntityCarrying)) {
        BrawlkinJumpStart(e, w);
        return 1;
    }
    if (PlayerGetObjectInteraction(w, e) & kInteractThrow) {
        Go(e, w, 29, 45);
        w->speed.y = w->physics.jumpSpeed;
        ClearFlags(e, kEntityOnObject);
        w->jumpHoldCount = 0;
        if (BrawlkinInDeepWater(w)) {
            SoundAtIfIdle(0x7003, e, 60);
        } else {
            JumpSound(e, w);
            JumpVoice(e, w);
        }
        return 1;
    }
    PlayerDropCarried(e, w);
    BrawlkinJumpStart(e, w);
    return 1;
}

// --- Gliding ---

void BrawlkinGlideStart(PlayerWork* w, EntityData* e) {
    // A slow jump is brought up to jogging speed, while a faster one keeps its own.
    w->speed.x = std::fmax(w->speed.x, w->physics.jogSpeed);
    w->speed.y = 0.0f;
    Family(w)->glideBank = 0;
    if (w->characterId == 4)
        SoundAt(0x2007, e);
    else if (w->characterId == 5)
        SoundAt(0x2008, e);
}

int BrawlkinGlideWallTest(EntityData* e, PlayerMoveWork* move, PlayerWork* w) { return AheadTest(e, move, w, true); }

void BrawlkinGlideDeflect(EntityData* e, PlayerWork* w, const qzVector* n) {
    const std::int32_t a = AngleOf(n->z, n->x);
    // The signed difference between straight into the surface and the current heading, 0 being
    // head-on.
    const std::int32_t d = static_cast<std::int16_t>(a - e->rot.y + 0x8000);
    std::int32_t yaw;
    // Within 45 degrees of head-on the body squares up to the surface; beyond that it turns along
    // it, to the side it was already heading. With a normal at 0, a heading of 0x5000 gives d
    // 0x3000 and a new yaw of 0x4000.
    if (std::abs(d) <= 0x2000)
        yaw = a + 0x8000;
    else
        yaw = d > 0 ? a + 0x4000 : a - 0x4000;
    e->rot.y = Wrap(yaw);
    // The wanted heading must follow, or the next steps would turn the glide back towards the old
    // one.
    if (PlayerMoveWork* move = PlayerMoveWorks[w->playerIndex & 7]) move->wantedRotation.y = e->rot.y;
    Family(w)->glideBank = 0;
    // Starting from the current position makes the displacement zero should the history supply
    // nothing.
    qzVector before = e->pos;
    PlayerGetHistory(w->playerIndex, 1, &before, nullptr);
    e->pos.x += (e->pos.x - before.x) + n->x;
    e->pos.z += (e->pos.z - before.z) + n->z;
}

// --- Climbing ---

void BrawlkinClimbStart(EntityData* e, PlayerMoveWork* move, PlayerWork* w) {
    // Uses the contact normal and plane point left in landWork, so it has to follow a probe that
    // hit, with no other query between them.
    SetFlags(e, kEntityOnGround);
    w->speed = {};
    move->velocity = {};
    const LandSphereQuery* q = w->landWork;
    qzVector n = q ? q->contactNormal : qzVector{0.0f, 0.0f, 1.0f};
    // A wall that is vertical but for rounding is made exactly so, and the normal brought back to
    // unit length.
    if (std::fabs(n.y) < 0.001f) {
        n.y = 0.0f;
        n = UnitOrZero(n);
    }
    std::int32_t ax = 0, az = 0;
    VectorToAngles(&n, &ax, &az);
    e->rot.x = ax;
    e->rot.z = az;
    e->rot.y = Wrap(PlayerHunterFacingYaw(n, ax, az));
    w->groundNormal = n;
    if (q) e->pos = q->planePoint;
    ClearFlags(e, 0x400);
    Go(e, w, 69, 106);
    if (StageNumber == 62) SoundAt(0x0011, e);
}

int BrawlkinClimbProbeAhead(EntityData* e, PlayerMoveWork* move, PlayerWork* w) { return AheadTest(e, move, w, false); }

// Land is gathered once, then the sphere is tried without motion at nine spots, a grid of three by
// three spaced 1.5 apart around the body's centre.
int BrawlkinClimbProbeWall(PlayerWork* w, EntityData* e) {
    LandSphereQuery* q = w->landWork;
    if (!q) return 0;
    const qzVector base = BodyCentre(e);
    q->radius = w->physics.height;
    q->centre = base;
    q->motion = {};
    LandPolygonGather(q);
    const int count = LandCollisionList ? LandCollisionCount : 0;
    for (float dx = -1.5f; dx <= 1.5f; dx += 1.5f) {
        for (float dz = -1.5f; dz <= 1.5f; dz += 1.5f) {
            const qzVector centre = Add(base, {dx, 0.0f, dz});
            for (int i = 0; i < count; ++i) {
                if (!Hits(LandCollisionList[i], q, centre, {})) continue;
                // A single contact within about 30 degrees of level is plain floor and the search
                // goes on; a steeper one, or several at once, counts as a wall.
                if (q->contactNormal.y < 0.86f || LandSphereHitCount > 1) return 1;
            }
        }
    }
    return 0;
}

void BrawlkinChooseClimbMotion(PlayerWork* w, EntityData* e) {
    const int row = w->motion.currentEntry;
    // These rows are left to play without being replaced.
    if (row == 106 || row == 104 || row == 98) return;
    const qzVector& s = w->speed;
    if ((e->flags & kEntityOnGround) && (s.x != 0.0f || s.z != 0.0f)) {
        // The larger axis picks the row, a tie going to Z. The speed parameter is kept positive: x
        // 0.3 with z -0.5 gives row 101 at 0.5.
        if (std::fabs(s.z) < std::fabs(s.x)) {
            Motion(w, 100);
        } else if (s.z > 0.0f) {
            w->motionSpeedParam = s.z;
            Motion(w, 102);
        } else {
            w->motionSpeedParam = -s.z;
            Motion(w, 101);
        }
        return;
    }
    Motion(w, 103);
}

int BrawlkinWallKick(EntityData* e, PlayerWork* w) {
    if ((e->flags & kPlayerNoControl) || !ButtonAPressed[w->playerIndex & 7]) return 0;
    const float kick = w->physics.jumpSpeed * 0.5325f;
    w->speed = {kick, kick, 0.0f};
    const qzVector u = UpAxis(e);
    // Stands the body upright about a point 5 units up its axis. Clinging with up (1, 0, 0) at (0,
    // 20, 0), it moves to (5, 20, 0), then down to (5, 15, 0) once the tilt is cleared.
    e->pos = Add(e->pos, Scale(u, 5.0f));
    e->rot.x = 0;
    e->rot.z = 0;
    // The old up axis points away from the wall, so the body ends up facing that way.
    e->rot.y = Wrap(AngleOf(u.z, u.x));
    e->pos = Sub(e->pos, Scale(UpAxis(e), 5.0f));
    BrawlkinJumpStart(e, w);
    // Must follow BrawlkinJumpStart, which zeroes the count. Starting at the full hold time leaves
    // no held-button time for this jump.
    w->jumpHoldCount = static_cast<std::uint16_t>(w->physics.jumpHoldFrames);
    return 1;
}

// --- Rails ---

// The hand-over-hand cycle rests on frames 16 and 30 of its 32.
void BrawlkinPathHangStep(EntityData* e, PlayerWork* w) {
    // The position comes in at the rail, so the body is lowered by its height along its own axis.
    e->pos = Sub(e->pos, Scale(UpAxis(e), w->physics.height));
    PlayerMotionRecord& m = w->motion;
    const auto stop = [&] {
        e->action = 36;
        w->speed.x = 0.0f;
    };
    // Exact comparison works because the frame moves in steps of 2 and wraps between 0 and 30, so
    // it stays on whole even values once it starts on one.
    const auto resting = [&] { return m.frame == 16.0f || m.frame == 30.0f; };
    // With speed left but no riding on the path, the cycle does not advance, and the move ends if
    // the hands are at a resting frame.
    if (w->speed.x != 0.0f && w->pathRiding == 0.0f) {
        if (resting()) stop();
        return;
    }
    if (w->speed.x > 0.0f) {
        m.frame += 2.0f;
        if (m.frame >= 32.0f) m.frame = 0.0f;
    } else if (w->speed.x < 0.0f) {
        m.frame -= 2.0f;
        if (m.frame < 0.0f) m.frame = 30.0f;
    } else {
        return;
    }
    // Letting go of the stick does not stop the cycle at once: released at frame 10 going forward,
    // it runs through 12 and 14 and stops at 16.
    if (resting() && !StickCounts(e, w)) stop();
}
