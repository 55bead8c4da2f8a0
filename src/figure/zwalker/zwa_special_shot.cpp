// The walkers' heavier shots: the swarm of 16 homing shots and the missile
// volley of the two-player specials, the laser beam of the laser special, and
// the spark pieces of a homing shot's strike.
//
// The swarm and the volley home on the target player but draw and trail with
// their shooter's own look: the target is often no walker at all, so
// anything read from a walker's work is read from a walker's work.
#include "src/figure/zwalker/zwa_eff.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/figure_draw.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

constexpr const char* kSource = "zwa_eff";
// A full turn is 65536 units, so a radian is 65536 / 2pi = 10430.38 of them and a right angle is
// 0x4000.
constexpr float kAngPerRad = 10430.38f;
constexpr int kArenaStage = 29;
constexpr int kPrePlayState = 7;

const CollisionShape kHomingShape = {9, 0, 0, 0xE1, 0x800400, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f, 0.0f, 0, 0, 0, 0};
const CollisionShape kLaserShape = {8, 6, 0, 0xEF, 0x800600, {0.0f, 0.0f, 0.0f}, 5.0f, 500.0f, 0.0f, 0, 0, 0, 0};

using platform::crt::Rand01;

// Casts without a check: work4 must already hold a WalkerSpecialWork, which
// WalkerSpecialTaskCreate allocates.
WalkerSpecialWork* SpecialOf(Task* task) { return static_cast<WalkerSpecialWork*>(task->work4); }

qzVector V(const float* f) { return {f[0], f[1], f[2]}; }
void Put(float* f, const qzVector& v) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
qzVector Plus(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
qzVector Minus(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
qzVector Scaled(const qzVector& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A task that End has marked counts as dead at once, although its memory is still there; the shots
// use this to notice that their parent is going.
bool Dead(const Task* task) { return !task || !task->exec || task->exec == TaskDelete; }

// Marks the task for deletion by making TaskDelete its next exec, and drops both displays so it is
// not drawn meanwhile. The task stays readable, but the caller must return without setting exec or
// a display again.
void End(Task* task) {
    task->displayAfterSorted = nullptr;
    task->display = nullptr;
    task->exec = TaskDelete;
}

// v turned about the axis by the angle.
qzVector Turned(const qzVector& v, const qzVector& axis, std::int32_t angle) {
    // The zero translation makes an identity matrix for the rotation to build on.
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotAxis(&m, &axis, angle);
    qzVector out;
    qzVecTransform(&m, &v, &out);
    return out;
}

// The horizontal unit vector at right angles to v (v itself when vertical).
qzVector Perpendicular(const qzVector& v) {
    // The dot product with v is v.x * v.z - v.z * v.x = 0. A vertical v leaves nothing to
    // normalise, so +x stands in, which is still at right angles to it and gives Turned a usable
    // axis.
    qzVector p = {v.z, 0.0f, -v.x};
    if (qzVecNormalize(&p) == 0.0f) p = {1.0f, 0.0f, 0.0f};
    return p;
}

// The sideways nudge for a target exactly behind: the target's own when it
// is a walker, else the shooter's.
qzVector SideVector(int target, int shooter) {
    if (const WalkerWork* w = WalkerEffectOwner(target)) return w->oppositeNudge;
    if (const WalkerWork* w = WalkerEffectOwner(shooter)) return w->oppositeNudge;
    return {0.0f, 0.0f, 0.0f};
}

// On false, out is left untouched, so the swarm keeps steering for the last centre it stored.
bool TargetCentre(int target, qzVector* out) {
    if (target < 0 || target > 7) return false;
    const EntityData* e = PlayerEntities[target];
    if (!e || !e->colli || !e->colli->shapeCount) return false;
    CollisionShapeWorldCenter(e, &e->colli->shapes[0], out);
    return true;
}

// The steps test this before they call CollisionListAdd, so it reports a touch from an earlier
// frame's collision pass.
bool Touched(const EntityData* e) { return e->colli && (e->colli->flags & kColliTouched); }

void Hit(int target) {
    if (target >= 0 && target < 8 && PlayerEntities[target]) PlayerEntities[target]->flags |= kEntityHurt;
}

// The radius replaces the one CollisionInit set for the whole collision info, not the shape's own.
// Returns 0 when the info could not be made; the callers then end the task, since later steps rely
// on having it.
int ShotCollision(Task* task, const CollisionShape* shape, int list, float radius) {
    if (!CollisionInit(task, shape, 1, list)) return 0;
    task->entity->colli->radius = radius;
    task->entity->colli->flags &= static_cast<std::uint16_t>(~0x40);
    return 1;
}

// Fog off for the drawing unless the stage keeps its fog.
int FogOff() {
    // Returns the earlier fog flag; the caller must switch fog back on after drawing when it is
    // nonzero.
    const int was = FogOnFlag;
    if (was) qzFogSwitch(0);
    return was;
}

void VolleyBurst(Task* task, int shooter) {
    WalkerExplosionCreate(&task->entity->pos, shooter);
    End(task);
}

// The six hits come in pairs along x, y and z, so each is compared with the point's coordinate on
// its own axis. At x = 100, a surface found at x = 102.5 counts as near; one at 103 does not.
bool LandNear(const qzVector& at) {
    LandSixAxisQuery q = {};
    q.point = at;
    LandProbeSixWays(&q);
    const float c[6] = {at.x, at.x, at.y, at.y, at.z, at.z};
    for (int i = 0; i < 6; ++i)
        if (q.hits[i].found && std::fabs(q.hits[i].coordinate - c[i]) < 3.0f) return true;
    return false;
}

// Measures a flat circle of radius 190 about the origin, ignoring height; comparing squares saves
// the root.
bool OutsideArena(const qzVector& at) { return at.x * at.x + at.z * at.z > 190.0f * 190.0f; }

// One frame of a missile: steer, move, then test for land or the arena's edge, a touch, the target
// and old age. The missile needs its parent task alive, and ends without a burst when the parent,
// the target or the round is gone.
void VolleyStep(Task* task, bool arena) {
    EntityData* e = task->entity;
    WalkerSpecialWork* s = SpecialOf(task);
    const int target = s->target;
    if (Dead(task->parent) || target < 0 || target > 7 || !PlayerEntities[target] || StageOver ||
        StageState == kPrePlayState) {
        End(task);
        return;
    }
    qzVector tp = PlayerEntities[target]->pos;
    PlayerGetHistory(target, 2, &tp, nullptr);
    Put(s->targetPoint, tp);
    qzVector dir = V(s->direction);
    const int age = e->counter;
    // For the first 40 frames the missile keeps its launch direction, so the volley spreads out
    // before it homes.
    if (age >= 40) {
        qzVector d = Minus(tp, e->pos);
        if (qzVecNormalize(&d) != 0.0f) {
            const float dot = Dot(d, dir);
            // With the target exactly behind, the blend below gives 8.5 - 1.5 = 7 parts of the old
            // direction and would not turn at all. A small sideways push breaks the tie.
            if (dot == -1.0f)
                d = Plus(d, Scaled(SideVector(target, s->shooter), 0.1f));
            else if (age - s->wander > 120 && dot < qzCosAng(4551))
                d = dir;
            // Wander holds back the homing by slot, counting down from age 40. Slot 0 starts with
            // 4 and first steers at age 43; slot 17 starts with 89 and first steers at age 128,
            // when the 25 degree limit already applies.
            if (s->wander > 0) --s->wander;
            if (s->wander <= 0) {
                // The 8.5 to 1.5 mix limits the turn: a target at right angles bends the path by
                // about 10 degrees a frame.
                dir = Plus(Scaled(dir, 8.5f), Scaled(d, 1.5f));
                qzVecNormalize(&dir);
                Put(s->direction, dir);
            }
        }
    }
    const qzVector old = e->pos;
    e->pos = Plus(e->pos, Scaled(dir, s->speed));
    if (arena ? OutsideArena(e->pos) : LandNear(e->pos)) {
        VolleyBurst(task, s->shooter);
        return;
    }
    WalkerTrailCreate(&e->pos, &old, s->shooter);
    // The missile model points along -x, so a direction of (-1, 0, 0) gives zero for both angles.
    // The pitch is kept in rot.x although the display applies it about z.
    e->rot.x = static_cast<std::int32_t>(std::asin(-dir.y) * kAngPerRad);
    e->rot.y = static_cast<std::int32_t>(std::atan2(dir.z, -dir.x) * kAngPerRad);
    if (ClipObjectByDistance(task, 250000.0f)) return;
    if (Touched(e)) {
        VolleyBurst(task, s->shooter);
        return;
    }
    // Distance is measured to the history position used for steering, not to the target's present
    // one. A hit ends the missile without the explosion that land, a touch or old age brings.
    if (qzVecDistance(&e->pos, &tp) < 4.0f) {
        Hit(target);
        End(task);
        return;
    }
    if (age > 420) {
        VolleyBurst(task, s->shooter);
        return;
    }
    // The first five frames stay out of the collision list, which lets the missile get clear of
    // its launch point.
    if (age >= 5) CollisionListAdd(task);
    ++e->counter;
}

} // namespace

// The physics kind must be tested first: the alternates, kinds 13 and 14, share character numbers
// 6 and 7 with the ordinary walkers. Each missile slot directly follows that walker's three laser
// layers, as 458 follows 455 to 457.
int WalkerMissileModel(int physicsKind, int character) {
    if (physicsKind == 13) return 458;
    if (physicsKind == 14) return 481;
    return character == 7 ? 291 : 325;
}

int WalkerLaserModel(int physicsKind, int character, int layer) {
    if (physicsKind == 13) return 455 + layer;
    if (physicsKind == 14) return 478 + layer;
    return (character == 7 ? 288 : 322) + layer;
}

// With a parent the task is its child and takes its player number as shooter; without one the
// shooter is -1 and the caller must set it. The work starts zeroed, and if it cannot be allocated
// the task is deleted and null returned.
Task* WalkerSpecialTaskCreate(Task* parent, TaskFunc exec) {
    Task* task = parent ? TaskCreateChild(kTaskEntity, exec, parent) : TaskCreateWithWork(kTaskEntity, 3, exec, "exec");
    if (!task) return nullptr;
    task->work4 = MemCallocTagged(1, sizeof(WalkerSpecialWork), kSource, __LINE__);
    if (!task->work4) {
        TaskDelete(task);
        return nullptr;
    }
    WalkerSpecialWork* s = SpecialOf(task);
    s->shooter = static_cast<std::int8_t>(parent ? TaskGetPlayerNumber(task) : -1);
    s->target = -1;
    return task;
}

// --- The swarm ---

void WalkerHomingSwarmCreate(const qzVector* start, Task* special, int targetPlayer, const qzVector* aim) {
    if (!special || !special->work4) return;
    const int shooter = SpecialOf(special)->shooter;
    for (int i = 0; i < 16; ++i) {
        Task* shot = WalkerSpecialTaskCreate(special, WalkerSwarmExec);
        // A failed creation stops the loop, leaving a smaller swarm in flight.
        if (!shot) return;
        shot->entity->index = static_cast<std::uint8_t>(i);
        shot->entity->command = 16;
        shot->entity->pos = *start;
        WalkerSpecialWork* s = SpecialOf(shot);
        s->target = static_cast<std::int8_t>(targetPlayer);
        s->shooter = static_cast<std::int8_t>(shooter);
        Put(s->direction, *aim);
        // Must come last: it reads the target and the aim stored above, and replaces the aim with
        // the shot's own direction.
        WalkerSwarmInit(shot, i);
    }
}

void WalkerSwarmInit(Task* task, int slot) {
    WalkerSpecialWork* s = SpecialOf(task);
    if (!ShotCollision(task, &kHomingShape, 1, 7.0f)) {
        End(task);
        return;
    }
    qzVector a = V(s->direction);
    // Tilts the aim by 6144 to 10240 units, about 34 to 56 degrees, then turns it about the aim by
    // 4096 a slot. The 16 shots open as an uneven cone 22.5 degrees apart; slot 4 sits a quarter
    // turn round.
    qzVector d = Turned(a, Perpendicular(a), static_cast<std::int32_t>(6144.0f + Rand01() * 4096.0f));
    d = Turned(d, a, slot * 65536 / 16);
    Put(s->direction, d);
    qzVector c;
    if (TargetCentre(s->target, &c)) Put(s->targetPoint, c);
    s->speed = 3.5f + Rand01() * 3.0f;
    s->wander = static_cast<std::int16_t>(16.0f + Rand01() * 24.0f);
    task->displayAfterSorted = WalkerSwarmDisplay;
}

// One frame of a swarm shot. It steers by the target centre stored on the last frame, moves, then
// refreshes that centre before the hit test, so the distance is taken to the newest point.
void WalkerSwarmExec(Task* task) {
    EntityData* e = task->entity;
    WalkerSpecialWork* s = SpecialOf(task);
    if (Dead(task->parent) || StageOver || StageFrameCounter <= 1) {
        End(task);
        return;
    }
    qzVector dir = V(s->direction);
    qzVector d = Minus(V(s->targetPoint), e->pos);
    const bool toward = qzVecNormalize(&d) != 0.0f;
    if (toward && Dot(d, dir) == -1.0f) d = Plus(d, Scaled(SideVector(s->target, s->shooter), 0.1f));
    // When the count runs out, the shot draws a new speed and a new stray heading, within 22.5
    // degrees of its path, and holds them for another 16 to 40 frames.
    if (s->wander-- < 1) {
        s->wander = static_cast<std::int16_t>(16.0f + Rand01() * 24.0f);
        s->speed = 3.5f + Rand01() * 3.0f;
        qzVector w = Turned(dir, Perpendicular(dir), static_cast<std::int32_t>(4096.0f - Rand01() * 8192.0f));
        w = Turned(w, dir, static_cast<std::int32_t>(2048.0f - Rand01() * 4096.0f));
        // The entity's scale serves here as storage for the stray heading, not as a size; the
        // display passes its own fixed size.
        e->scale = w;
    }
    if (toward) {
        qzVector sum = Plus(dir, e->scale);
        qzVecNormalize(&sum);
        // Homing grows with age: at frame 0 the target has no weight, and from frame 15 on the mix
        // is 55 parts stray path to 15 parts target.
        const float w = static_cast<float>(e->counter < 15 ? e->counter : 15);
        dir = Plus(Scaled(sum, 70.0f - w), Scaled(d, w));
        qzVecNormalize(&dir);
        Put(s->direction, dir);
    }
    const qzVector old = e->pos;
    e->pos = Plus(e->pos, Scaled(dir, s->speed));
    WalkerTrailCreate(&e->pos, &old, s->shooter);
    qzVector c;
    if (TargetCentre(s->target, &c)) Put(s->targetPoint, c);
    if (ClipObjectByDistance(task, 250000.0f)) return;
    if (Touched(e)) {
        End(task);
        return;
    }
    const qzVector tp = V(s->targetPoint);
    if (qzVecDistance(&e->pos, &tp) < 4.0f) {
        Hit(s->target);
        End(task);
        return;
    }
    if (e->counter >= 5) CollisionListAdd(task);
    ++e->counter;
}

void WalkerSwarmDisplay(Task* task) {
    const WalkerSpecialWork* s = SpecialOf(task);
    const int fog = FogOff();
    WalkerBlendAdditive();
    WalkerEffectSprite(s->shooter, 3, &task->entity->pos, 0.5f, 0, 0xFFFFFFFFu);
    WalkerBlendOrdinary();
    if (fog) qzFogSwitch(1);
}

// --- The missile volley ---

void WalkerMissileVolleyCreate(Task* special, int targetPlayer) {
    if (!special || !special->work4) return;
    const int shooter = SpecialOf(special)->shooter;
    const WalkerWork* w = WalkerEffectOwner(shooter);
    const int count = w && w->head.physicsKind == 14 ? 36 : 18;
    // n is stored twice: index is the number of frames to wait and command keeps the slot. The
    // missiles therefore leave one a frame, over 18 or 36 frames.
    for (int n = count - 1; n >= 0; --n) {
        Task* shot = WalkerSpecialTaskCreate(special, WalkerVolleyLaunch);
        if (!shot) return;
        shot->entity->index = static_cast<std::uint8_t>(n);
        shot->entity->command = static_cast<std::uint8_t>(n);
        WalkerSpecialWork* s = SpecialOf(shot);
        s->target = static_cast<std::int8_t>(targetPlayer);
        s->shooter = static_cast<std::int8_t>(shooter);
    }
}

void WalkerVolleyLaunch(Task* task) {
    EntityData* e = task->entity;
    WalkerSpecialWork* s = SpecialOf(task);
    const WalkerWork* w = WalkerEffectOwner(s->shooter);
    if (!w) {
        End(task);
        return;
    }
    // The test also decrements, and the unsigned byte wraps to 255 when it was 0, hence the reset
    // below. An index of 2 waits two frames and launches on the third.
    if (e->index-- > 0) return;
    e->index = 0;
    const int slot = e->command;
    // Direction and position are read at launch, not at creation, so later missiles follow a
    // walker that has turned or moved. The slots share six launch points: slot 7 uses point 1.
    const qzVector dir = w->effectVectors[kWalkerLaunchDirection];
    e->pos = w->effectVectors[slot % 6];
    Put(s->direction, dir);
    if (!ShotCollision(task, &kHomingShape, 1, 7.0f)) {
        End(task);
        return;
    }
    // Rounding can push a unit vector's y slightly past 1, where asin gives NaN.
    const float y = dir.y < -1.0f ? -1.0f : dir.y > 1.0f ? 1.0f : dir.y;
    e->rot.x = static_cast<std::int32_t>(std::asin(-y) * kAngPerRad);
    e->rot.y = static_cast<std::int32_t>(std::atan2(dir.z, -dir.x) * kAngPerRad);
    s->speed = 2.5f + Rand01() * 2.0f;
    s->wander = static_cast<std::int16_t>(slot * 5 + 4);
    e->scale = dir;
    // From the next frame the task runs the flight step. On the arena stage the edge is the fixed
    // circle, not the land probes.
    task->exec = StageNumber == kArenaStage ? WalkerVolleyArenaExec : WalkerVolleyExec;
    task->display = WalkerVolleyDisplay;
    task->destructor = nullptr;
}

void WalkerVolleyExec(Task* task) { VolleyStep(task, false); }
void WalkerVolleyArenaExec(Task* task) { VolleyStep(task, true); }

void WalkerVolleyDisplay(Task* task) {
    const WalkerSpecialWork* s = SpecialOf(task);
    const WalkerWork* w = WalkerEffectOwner(s->shooter);
    if (!w) return;
    qzObject* missile = FigureSlot(WalkerMissileModel(w->head.physicsKind, w->head.characterId));
    if (!missile || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(w->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // Applied after the yaw and about z, because the model lies along x.
    qzMtxRotZOrTop(nullptr, e->rot.x);
    qzObjectDraw(missile);
    qzMtxPop();
}

// --- The laser beam ---

void WalkerLaserInit(Task* task, int shooter) {
    WalkerSpecialWork* s = SpecialOf(task);
    s->shooter = static_cast<std::int8_t>(shooter);
    task->entity->mode = 6;
    if (!ShotCollision(task, &kLaserShape, 3, 520.0f)) {
        End(task);
        return;
    }
    task->destructor = nullptr;
}

// The beam has two phases. In state 0 it follows the muzzle and widens while the shooter stays in
// action 65; state 1 is never left, and the beam thins out where it last pointed until it ends. If
// the shooter's entity is gone it ends at once.
void WalkerLaserExec(Task* task) {
    EntityData* e = task->entity;
    WalkerSpecialWork* s = SpecialOf(task);
    const int p = s->shooter;
    const EntityData* se = p >= 0 && p < 8 ? PlayerEntities[p] : nullptr;
    const WalkerWork* w = WalkerEffectOwner(p);
    if (!se || StageOver || StageState == kPrePlayState) {
        End(task);
        return;
    }
    float radius = e->scale.x;
    if (s->state == 0 && se->action == 65 && w) {
        // At 0.5 a frame, growing from 0 to 35 takes 70 frames; closing at 1 a frame takes 35.
        radius = FloatApproach(radius, 35.0f, 0.5f);
        const qzVector& a = w->nodeDirections[kWalkerDirShot];
        const float y = a.y < -1.0f ? -1.0f : a.y > 1.0f ? 1.0f : a.y;
        // The beam is built along +y, so pitch is the angle from straight up: y = 1 gives 0 and a
        // level shot gives 0x4000. Yaw then turns it towards x and z.
        s->pitch = static_cast<std::int32_t>(std::acos(y) * kAngPerRad);
        s->yaw = static_cast<std::int32_t>(std::atan2(a.x, a.z) * kAngPerRad);
        // spare holds the muzzle point; both the collision centre and the drawing start from it.
        Put(s->spare, w->nodePoints[kWalkerPointMuzzle]);
    } else {
        s->state = 1;
        radius = FloatApproach(radius, 0.0f, 1.0f);
        if (radius == 0.0f) {
            End(task);
            return;
        }
    }
    e->scale.x = radius;
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&m, s->yaw);
    qzMtxRotX(&m, s->pitch);
    // Puts the entity 500 plus the radius ahead of the muzzle, 535 at full width, so the entity's
    // position is not the beam's origin.
    const qzVector local = {0.0f, 500.0f + radius, 0.0f};
    qzVector reach;
    qzVecTransform(&m, &local, &reach);
    e->pos = Plus(V(s->spare), reach);
    // A closing beam is still drawn but no longer collides.
    if (s->state == 0) CollisionListAdd(task);
    // Set only once the first step has placed the beam, so it is not drawn with an unset position
    // or angle.
    if (!task->displayAfterSorted) task->displayAfterSorted = WalkerLaserDisplay;
}

void WalkerLaserDisplay(Task* task) {
    const WalkerSpecialWork* s = SpecialOf(task);
    const WalkerWork* w = WalkerEffectOwner(s->shooter);
    if (!w || !qzMtxPush()) return;
    const int fog = FogOff();
    if (w->walkTexList) qzTexListSetCurrent(w->texList);
    const float r = task->entity->scale.x;
    qzMtxTranslateOrTop(nullptr, s->spare[0], s->spare[1], s->spare[2]);
    qzMtxRotYOrTop(nullptr, s->yaw);
    qzMtxRotXOrTop(nullptr, s->pitch);
    // Width follows the radius, 3.5 times at 35, while the length stays. The quarter turn after it
    // reaches the vertices first, standing the model up along y; swapped, the scale would stretch
    // the length instead.
    qzMtxScale(r * 0.1f, 1.0f, r * 0.1f);
    qzMtxRotZOrTop(nullptr, -0x4000);
    // Each layer's texture would first be stepped by the play-frame counter,
    // and the dark walker's drawn with its own draw flag; the walker archives
    // carry no texture-animation record for the layers and the render glue
    // has no such flag, so the layers are drawn as they stand.
    for (int layer = 0; layer < 3; ++layer)
        if (qzObject* o = FigureSlot(WalkerLaserModel(w->head.physicsKind, w->head.characterId, layer)))
            qzObjectDraw(o);
    qzMtxPop();
    if (fog) qzFogSwitch(1);
}

// --- Spark pieces ---

void WalkerSparkPieceCreate(int player, const qzVector* position, const qzVector* direction) {
    Task* task = WalkerSpecialTaskCreate(nullptr, WalkerSparkExec);
    if (!task) return;
    WalkerSpecialWork* s = SpecialOf(task);
    // Without a parent the task starts with shooter -1, which WalkerSparkExec would end on its
    // first run.
    s->shooter = static_cast<std::int8_t>(player);
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    // Turns the given direction by 202.5 to 225 degrees about y, with up to 22.5 degrees either
    // way about x and z, so the pieces scatter roughly backwards.
    qzMtxRotY(&m, static_cast<std::int32_t>(40960.0f - Rand01() * 4096.0f));
    qzMtxRotX(&m, static_cast<std::int32_t>(4096.0f - Rand01() * 8192.0f));
    qzMtxRotZ(&m, static_cast<std::int32_t>(4096.0f - Rand01() * 8192.0f));
    qzVector v;
    qzVecTransform(&m, direction, &v);
    Put(s->direction, Scaled(v, 3.0f));
    task->entity->pos = *position;
    task->displayAfterSorted = WalkerSparkDisplay;
}

void WalkerSparkExec(Task* task) {
    EntityData* e = task->entity;
    WalkerSpecialWork* s = SpecialOf(task);
    const int p = s->shooter;
    // A spark has no parent to watch, so it checks the player's task instead.
    if (p < 0 || p > 7 || !PlayerTasks[p] || StageOver) {
        End(task);
        return;
    }
    const qzVector old = e->pos;
    // The direction already includes the speed of 3 a frame; the piece flies straight, with no age
    // limit, until the distance clip stops it.
    e->pos = Plus(e->pos, V(s->direction));
    WalkerTrailCreate(&e->pos, &old, p);
    if (ClipObjectByDistance(task, 160000.0f)) return;
    ++e->counter;
}

void WalkerSparkDisplay(Task* task) {
    const WalkerSpecialWork* s = SpecialOf(task);
    const WalkerWork* w = WalkerEffectOwner(s->shooter);
    const int picture = WalkerSparkPicture(w);
    const int fog = FogOff();
    WalkerBlendAdditive();
    WalkerEffectSprite(s->shooter, picture, &task->entity->pos, 0.5f, 0, 0xFFFFFFFFu);
    // Blending and fog are shared render state, so both are put back for whatever is drawn next.
    WalkerBlendOrdinary();
    if (fog) qzFogSwitch(1);
}
