// The city chase's traffic: car managers, the driving and parked cars, the
// push-out of players, the knocks that wreck a car and the truck's rams.
#include "src/stage_kit/city/o_ce_car.h"

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_earthshake.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/city/ce_courses.h"
#include "src/stage_kit/city/ce_path.h"
#include "src/stage_kit/city/o_ce_crashobj.h"
#include "src/stage_kit/city/o_ce_dobj.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_ce_truck.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/path.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

namespace {

// Moves cars along courses and turns them into wrecks. ManagerStart spreads child cars over a path
// and hands each its place through entity fields that CeCarInit reads back. On a driving car's
// frame CeCarExec calls Drive for the motion, PushOut for players in the way, then InTruck and the
// hit tests; Crash ends the car by calling CeCarCrashStart and setting exec to TaskDelete.
// CeCarDisplay notes in `notDrawn` which screens left the car out, and the next exec drops hits
// and bounce for a car that no screen shows.
constexpr const char* kSource = "o_ce_car";
// Angle units per degree: 65536 units make a full turn, and 65536 / 360 = 182.04444.
constexpr float kDegrees = 182.04444f;
constexpr int kEngineSound = 0x009;
// The frame count in e->index stops here instead of growing on; the code compares it with 3
// (smoothing) and 20 (wrecking), so the cap must stay above both.
constexpr int kMaxAge = 125;
constexpr std::uint32_t kShapeOff = 0x10;

constexpr CollisionShape Sphere(float r, qzVector c, std::uint8_t contact, std::uint8_t damage, std::uint32_t flags) {
    return {0, kShapeSphere, contact, damage, flags, c, r, 0.0f, 0.0f, 0, 0, 0, 0};
}
const CollisionShape kShapesA[4] = {
    Sphere(25.0f, {0.0f, 0.0f, 20.0f}, 112, 0, 0x800020), Sphere(25.0f, {0.0f, 0.0f, -20.0f}, 112, 0, 0x800020),
    Sphere(10.0f, {0.0f, 0.0f, 20.0f}, 0, 0x55, 0x420),   Sphere(10.0f, {0.0f, 0.0f, -20.0f}, 0, 0x55, 0x420),
};
const CollisionShape kShapesB[6] = {
    Sphere(43.0f, {0.0f, 5.0f, 45.0f}, 112, 0, 0x800020), Sphere(43.0f, {0.0f, 5.0f, 0.0f}, 112, 0, 0x800020),
    Sphere(43.0f, {0.0f, 5.0f, -45.0f}, 112, 0, 0x800020), Sphere(20.0f, {0.0f, 5.0f, 45.0f}, 0, 0x55, 0x420),
    Sphere(20.0f, {0.0f, 5.0f, 0.0f}, 0, 0x55, 0x420),    Sphere(20.0f, {0.0f, 5.0f, -45.0f}, 0, 0x55, 0x420),
};

// The axle distance is given once and used for both ends, front +axle and rear -axle, the two
// course points CeCarPose lays the car across.
constexpr CeCarKind A(const char* name, const char* nearBody, const char* farBody, float hx, float hy, float hz,
                      float axle, std::uint32_t flags, const char* seeThrough) {
    return {name, 200.0f, nearBody, farBody, 9, kShapesA, 2, {hx, hy, hz}, axle, -axle, flags, seeThrough};
}
constexpr CeCarKind B(const char* name, float hx, float hy, float hz, std::uint32_t flags) {
    return {name, 200.0f, "ce_car_large", "ce_car_large_far", 9, kShapesB, 3, {hx, hy, hz}, 50.0f, -50.0f, flags,
            "ce_car_large_clear"};
}

// The sums count in degrees, since Drive multiplies them by kDegrees before storing the wobble.
const SineTerm kWobbleX[3] = {{24, 0.2f}, {14, 0.3f}, {3, 0.2f}};
const SineTerm kWobbleY[3] = {{30, 0.09f}, {14, 0.08f}, {1, 0.05f}};
const SineTerm kWobbleZ[3] = {{29, 0.3f}, {9, 0.2f}, {2, 0.02f}};

using platform::crt::Rand01;
// Cuts toward zero, so callers reading a whole number from a float add 0.1 first: 2.95 becomes
// 3.05 and gives 3 instead of 2.
std::int32_t Trunc(float v) { return static_cast<std::int32_t>(v); }
qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// The cut to 16 bits gives the short way round: 0x0100 - 0xFF00 is -65024, which becomes +512.
std::int16_t Diff16(std::int32_t a, std::int32_t b) { return static_cast<std::int16_t>(a - b); }

qzMatrix Identity() {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    return m;
}

CeCarWork* WorkOf(Task* task) { return static_cast<CeCarWork*>(task->work2); }
// The kind lives in scale.y and is looked up afresh here, so the row changes as soon as ChooseKind
// writes a new number.
const CeCarKind& RowOf(const Task* task) { return CeCarKindOf(task->entity->scale.y); }
// The mask makes a negative number non-negative before the remainder is taken, which keeps the
// index inside the course table.
int CourseIndex(float p3) { return (Trunc(p3 + 0.1f) & 255) % kCeCarCourses; }

// Turns a course point about the course's pivot and sets the pivot down at placePosition. With
// angle 0 and placePosition equal to pivot the point comes back unchanged, which is how cars
// without a moved course run.
qzVector Placed(const CeCarWork* w, const qzVector& p) {
    qzMatrix m = Identity();
    qzMtxRotY(&m, w->placeAngle);
    const qzVector local = Sub(p, w->pivot);
    qzVector out;
    qzVecTransform(&m, &local, &out);
    return {out.x + w->placePosition.x, out.y + w->placePosition.y, out.z + w->placePosition.z};
}

// Same turning order as CeCarDisplay, but without height, lift and wobble: the push box follows
// the entity, not the bouncing body.
qzMatrix CarMatrix(const EntityData* e) {
    qzMatrix m = Identity();
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotZ(&m, e->rot.z);
    return m;
}

// Goes one divisor-th of the short way, at most `limit`: from 0 to 3000 with 3 and 1456 gives
// 1000, to 6000 gives 1456 instead of 2000. A difference smaller than the divisor leaves the angle
// where it is.
std::int32_t Follow(std::int32_t current, std::int32_t target, int divisor, int limit) {
    return current + std::clamp(Diff16(target, current) / divisor, -limit, limit);
}

bool Managed(const Task* task) { return task->entity->command & kCeCarFlagManaged; }
float ObjectRootRadius(const qzObject* o) {
    const auto* m = o ? static_cast<const qzBasicModel*>(o->model.get()) : nullptr;
    return m ? m->radius : 0.0f;
}

bool Parked(const Task* task) { return task->entity->command & kCeCarFlagParked; }

// The kind a car takes at its start (and again at a restart of its course).
void ChooseKind(Task* task, bool withParkedRule) {
    EntityData* e = task->entity;
    int k = Trunc(e->scale.y + 0.1f);
    if (e->command & kCeCarFlagRandom) k = CeCarRandomKind();
    else if (e->command & kCeCarFlagRandomNoPush) k = CeCarRandomKind() + 6;
    // Twelve rows on stand the parked twins of the driving rows 6 to 17: 8 (C'BLACK) becomes 20
    // (CS'BLACK). The step would add up if taken twice, so the restart in Drive passes false.
    if (withParkedRule && Parked(task) && k % kCeCarKinds != 2 && k % kCeCarKinds != 3) k += 12;
    e->scale.y = static_cast<float>(k);
    if (CeCarKindOf(e->scale.y).flags & kCeCarNoPush) e->command |= kCeCarFlagNoPush;
}

// Sends one cursor (segment and fraction in the manager's own work) along the course and creates a
// child at each stop. Gives 0 when the manager is out of range or has no memory.
int ManagerStart(Task* task, bool waitingLine) {
    if (ClipObjectByPlacementRange(task)) return 0;
    auto* w = static_cast<CeCarWork*>(MemCallocTagged(1, sizeof(CeCarWork), kSource, __LINE__));
    if (!w) return 0;
    task->work2 = w;
    task->exec = waitingLine ? CeCarManCExec : CeCarManExec;
    task->display = NullTaskFunc;
    task->destructor = CeCarManDestroy;
    EntityData* e = task->entity;
    w->course = &CeCarCourses[CourseIndex(e->scale.z)];
    w->length = PathLength(w->course);
    PathBoundsCentre(w->course, &w->pivot);
    w->placePosition = w->pivot;
    w->segment = 0;
    w->fraction = 0.0f;
    int n = Trunc(e->scale.y + 0.1f);
    // The number CeCarManDestroy stored last time replaces the placement's own count, so wrecked
    // cars stay missing. A stored 0 counts as nothing stored and brings the full number back.
    if (task->setEntry && task->setEntry->user != 0) n = task->setEntry->user;
    const int kindByte = e->rot.x & 0xFF;
    const CeCarKind& row = CeCarKindTable[kindByte % kCeCarKinds];
    if (waitingLine) e->action = 1;
    // The extra 0.8 keeps the last car, with its random shift, short of the course's end: length
    // 480 and 4 cars give spacing 100, and the furthest car stands between 300 and 330. The
    // waiting line uses 120, and needs the test against a division by zero.
    const float spacing = waitingLine ? (n > 0 ? w->length / static_cast<float>(n) : 0.0f)
                                      : w->length / (static_cast<float>(n) + 0.8f);
    float previous = 0.0f;
    for (int i = n - 1; i >= 0; --i) {
        qzVector p;
        qzAngle3 a;
        if (waitingLine) {
            CeCarPose(w, row, spacing, &p, &a);
        } else {
            // `d` counts from the start of the course, but CeCarPose moves the cursor by a
            // difference; counting `i` down makes the first move forward and the later ones
            // backward.
            const float d = spacing * static_cast<float>(i) + spacing * Rand01() * 0.3f;
            CeCarPose(w, row, d - previous, &p, &a);
            previous = d;
        }
        Task* child = TaskCreateChild(kTaskEntity, CeCarInit, task);
        if (!child) continue;
        EntityData* c = child->entity;
        c->scale = e->scale;
        c->scale.y = static_cast<float>(waitingLine ? kindByte : kindByte % kCeCarKinds);
        // Hand-over to CeCarInit: the segment travels in `counter` and the fraction in `spare1`,
        // both of which it clears after reading, as the car then uses `counter` as its wheel
        // angle.
        c->counter = static_cast<std::uint16_t>(w->segment);
        child->spare1.f = w->fraction;
        c->command |= kCeCarFlagManaged;
        if (waitingLine) c->command |= kCeCarFlagWaitingLine;
    }
    return 1;
}

// --- The car's frame ---

void Drive(Task* task, CeCarWork* w) {
    EntityData* e = task->entity;
    const CeCarKind& row = RowOf(task);
    // Action 1 means running the course backwards, hence the negative target; speed passes through
    // zero on its way there.
    const float target = e->action == 1 ? -e->scale.x : e->scale.x;
    // Two thresholds keep the state from flickering: a car leaves the ground at height 8 and
    // counts as landed again below 1. On the ground speed closes 1.2 percent of the gap a frame,
    // so from 0 toward 5 the first step is 0.06; in the air it fades.
    if (w->height < 1.0f || (w->airborne == 0 && w->height < 8.0f) || e->index < 3) {
        w->speed += (target - w->speed) * 0.012f;
        w->airborne = 0;
    } else {
        w->speed *= 0.985f;
        w->airborne = 1;
    }
    qzVector p;
    qzAngle3 a;
    const int end = CeCarPose(w, row, w->speed, &p, &a);
    p = Placed(w, p);
    a.y += w->placeAngle;
    // One bit per screen, two with a second player. The full motion runs if at least one screen
    // drew the car last time.
    const std::uint32_t all = PlayerTasks[1] ? 3u : 1u;
    if ((w->notDrawn & all) != all) {
        // A car younger than three frames takes the path's angles as they are; following from the
        // old ones would swing it round after a restart.
        if (e->index >= 3) {
            const bool ground = w->height <= 1.0f;
            const qzAngle3 from = e->rot;
            qzAngle3 n = ground ? qzAngle3{Follow(from.x, a.x, 3, 1456), Follow(from.y, a.y, 5, 546), Follow(from.z, a.z, 8, 364)}
                                : qzAngle3{Follow(from.x, a.x, 10, 109), Follow(from.y, a.y, 10, 91), Follow(from.z, a.z, 18, 36)};
            // Leans the body by twice the yaw step just taken: a turn of 100 units gives a roll of
            // 200, about 1.1 degrees.
            n.z = Trunc(2.0f * static_cast<float>(Diff16(n.y, from.y)));
            a = n;
        } else {
            a.z = 0;
        }
        // Wheel angle from the distance covered: one unit at factor 9 adds 9 degrees, 1638 units,
        // and the 16-bit wrap is a full turn. e->pos must still hold the old position here.
        e->counter = static_cast<std::uint16_t>(e->counter + Trunc(Length(Sub(p, e->pos)) *
                                                                   static_cast<float>(row.wheelFactor) * kDegrees));
        qzMatrix roll = Identity();
        qzMtxRotZ(&roll, e->rot.z);
        const qzVector corner{row.half[0], 0.0f, row.half[2]};
        qzVector turned;
        qzVecTransform(&roll, &corner, &turned);
        // A rolled car would sink its lower side into the road; the corner's drop, less one unit,
        // is added when drawing. Half width 13 at 10 degrees drops 2.26, so the lift is 1.26.
        w->rollLift = std::max(0.0f, std::fabs(turned.y) - 1.0f);
        // The phase comes from the wheel angle, so the wobble goes with the distance driven and
        // stands still with the car.
        const auto b = static_cast<std::int32_t>(e->counter / 60u);
        w->wobble = {Trunc(SumSineTerms3(b, kWobbleX) * kDegrees), Trunc(SumSineTerms3(b, kWobbleY) * kDegrees),
                     Trunc(SumSineTerms3(b, kWobbleZ) * kDegrees)};
        // Change in the road's climb between two frames. If the car rose 2 last frame and the road
        // is now level, k is -2 and the body gets 2 upward, which throws it off a crest.
        const float k = (p.y - e->pos.y) - (e->pos.y - w->previous.y);
        if (k < 0.0f && e->index > 2) w->motion.y -= k;
        float& v = w->motion.y;
        v -= 0.052f;
        // Below the road a spring pushes the body up in proportion to its depth; deeper than 2, a
        // fall is turned round at 0.3 of its speed.
        if (w->height < 0.0f) v -= w->height * 0.035f;
        if (w->height < -2.0f && v < 0.0f) v = -v * 0.3f;
        v *= 0.99f;
        w->height += v;
    } else {
        // Off every screen the bounce just dies away by 2 percent a frame, so the car comes back
        // into view settled or nearly so.
        w->rollLift = 0.0f;
        w->motion = {w->motion.x * 0.98f, w->motion.y * 0.98f, w->motion.z * 0.98f};
        w->height *= 0.98f;
    }
    // Has to be saved before e->pos changes: the crest test above needs the last two positions.
    w->previous = e->pos;
    e->pos = p;
    e->rot = a;
    if (PlayerWithinRadius(&e->pos, 300.0f)) SePlayTimedAt(kEngineSound, task, &e->pos.x, 1, -20, 10);
    if (end) {
        e->index = 0;
        if (!(row.flags & kCeCarRev)) {
            // A random car comes round as another one. The random rows 6 to 17 are built by A()
            // with the same shapes, so the collision set up in CeCarInit still fits.
            if (e->command & (kCeCarFlagRandom | kCeCarFlagRandomNoPush)) ChooseKind(task, false);
            w->segment = 0;
            w->fraction = 0.01f;
            CeCarPlace(task);
        } else {
            e->action = 1;
        }
    }
    // A car on its way back turns forward again once it is in the first segment.
    if (e->action == 1 && w->segment < 1) e->action = 0;
}

// Players inside the push box are moved out; whether one was inside.
bool PushOut(Task* task, const CeCarKind& row) {
    EntityData* e = task->entity;
    const qzMatrix m = CarMatrix(e);
    CeCarShapesPlace(task, false, row);
    qzMatrix inverse;
    qzMtxInvert(&inverse, &m);
    bool inside = false;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        PlayerWork* pw = PlayerWorks[n];
        if (!PlayerTasks[n] || !p || !pw) continue;
        qzVector world = p->pos;
        // The first collision shape's centre stands for the player where there is one; adding the
        // velocity tests where he is about to be, before he is in the box.
        if (p->colli && p->colli->shapeCount > 0) world = p->colli->shapes[0].centre;
        if (const PlayerMoveWork* mv = PlayerMoveWorks[n]) {
            world.x += mv->velocity.x;
            world.y += mv->velocity.y;
            world.z += mv->velocity.z;
        }
        qzVector q;
        qzPointTransform(&inverse, &world, &q, 0);
        if (!(std::fabs(q.x) < row.half[0] && std::fabs(q.y) < row.half[1] + 10.0f && std::fabs(q.z) < row.half[2]))
            continue;
        inside = true;
        // Such a car leaves the player where he is but still reports him inside, which CeCarExec
        // uses to let a touch wreck it.
        if (e->command & kCeCarFlagNoPush) continue;
        const qzVector old = q;
        // A player before the middle of a driving car goes to the side, so the car does not shove
        // him along ahead. Otherwise the nearer face wins: with half sizes 13 and 27, a point at x
        // 2, z -25 is 11 from the side and 2 from the back, so it leaves at z = -27.
        const bool sideways = (!Parked(task) && q.z > 0.0f) ||
                              (row.half[0] - std::fabs(q.x)) < (row.half[2] - std::fabs(q.z));
        if (sideways) q.x = q.x > 0.0f ? row.half[0] : -row.half[0];
        else q.z = q.z > 0.0f ? row.half[2] : -row.half[2];
        qzVector a, b;
        qzPointTransform(&m, &q, &a, 0);
        qzPointTransform(&m, &old, &b, 0);
        // The difference of two points in world axes, so the velocity added above cancels out; the
        // downward part is dropped to keep the player from being pressed into the road.
        qzVector push = Sub(a, b);
        if (push.y < 0.0f) push.y = 0.0f;
        pw->displacement = push;
    }
    return inside;
}

// A piece of the street catalogue's debris thrown off the rammed car.
void ThrowDebris(const EntityData* e, int life) {
    const int piece = CeDebrisPick(Rand01());
    const CeTruckWork* tw = CeTruckWorkOf(CeTruckTask);
    // Debris takes its speed from the truck, so without one there is none to throw.
    if (piece < 0 || !tw) return;
    const CeRoadRow& row = CeRoadObjTable[2].rows[piece];
    const qzVector ahead{0.0f, 0.0f, tw->speed};
    qzVector v;
    qzVecTransform(&tw->matrix, &ahead, &v);
    // Faster than the truck itself, so the piece flies ahead of it instead of being overrun.
    v = {1.5f * v.x, 1.5f * v.y, 1.5f * v.z};
    if (CameraViews[0]) {
        const qzVector d = Sub(CameraViews[0]->position, e->pos);
        const float len = Length(d);
        // Length of an extra push toward the first camera: at truck speed 10 it is up to 6.
        const float want = (tw->speed * 0.5f + 1.0f) * Rand01();
        if (len > 0.0f) v = {v.x + d.x * want / len, v.y + d.y * want / len, v.z + d.z * want / len};
    }
    const float r2 = Rand01(), r3 = Rand01(), r4 = Rand01(), r5 = Rand01();
    v = {v.x + r2 - 0.5f, v.y + r3 + 3.0f * r4, v.z + r5 - 0.5f};
    ObjectCrashObjStart(&Stage13ObjTex, static_cast<const qzObject*>(DataLibGetSymbol(row.object)),
                        {10.0f, 15.0f, 10.0f}, e->pos, {0, e->rot.y, 0}, v, life);
}

bool InTruck(const EntityData* e) {
    Task* truck = CeTruckTask;
    const CeTruckWork* tw = CeTruckWorkOf(truck);
    if (!truck || !tw || !truck->firstChild) return false;
    qzVector local;
    // Tested in the truck's own axes, so the box of 500 by 90 by 420 turns with it.
    qzPointTransform(&tw->inverse, &e->pos, &local, 0);
    return std::fabs(local.x) < 250.0f && std::fabs(local.y) < 45.0f && std::fabs(local.z) < 210.0f;
}

void Crash(Task* task, int kind, int player, bool byTruck) {
    EntityData* e = task->entity;
    const CeCarKind& row = RowOf(task);
    // Builds the wreck's starting velocity `l`: mostly upward in the car's own axes with half its
    // pitch, then the truck's or the player's motion is added in world axes.
    qzMatrix turn = Identity();
    qzMtxRotY(&turn, e->rot.y);
    qzMtxRotX(&turn, Trunc(static_cast<float>(e->rot.x) * 0.5f));
    const qzVector base{-0.5f, 2.3f, -0.01f};
    qzVector l;
    qzVecTransform(&turn, &base, &l);
    if (byTruck) {
        if (Rand01() < 0.5f) {
            ThrowDebris(e, 300);
            ThrowDebris(e, 330);
        }
        const CeTruckWork* tw = CeTruckWorkOf(CeTruckTask);
        const float truckSpeed = tw ? tw->speed : 0.0f;
        // Some three wrecks in ten are thrown toward the first camera; the length test avoids
        // dividing by zero when both stand at the same point.
        if (Rand01() < 0.3f && CameraViews[0]) {
            const qzVector d = Sub(CameraViews[0]->position, e->pos);
            const float len = Length(d);
            const float want = (truckSpeed * 0.3f + 2.0f) * Rand01();
            if (len > 0.0f) l = {l.x + d.x * want / len, l.y + d.y * want / len, l.z + d.z * want / len};
        }
        if (tw) {
            const qzVector ahead{0.0f, 0.0f, truckSpeed};
            qzVector v;
            qzVecTransform(&tw->matrix, &ahead, &v);
            // Three times in ten the wreck takes 0.9 to 1.4 of the truck's speed, otherwise 0.92,
            // so it is usually a little slower than the truck.
            const float f = Rand01() < 0.3f ? 0.9f + 0.5f * Rand01() : 0.92f;
            l = {l.x + v.x * f, l.y + v.y * f, l.z + v.z * f};
            const qzVector side{1.0f, 0.0f, 0.0f};
            qzVector s;
            qzVecTransform(&tw->matrix, &side, &s);
            l.y += Rand01() < 0.2f ? 1.2f : Rand01() + 0.2f;
            l.x += 2.0f * (Rand01() - 0.5f);
            l.y += 2.0f * (Rand01() - 0.5f);
            l.z += 2.0f * (Rand01() - 0.5f);
            l = {l.x + s.x, l.y + s.y, l.z + s.z};
        }
    } else {
        const CollisionHitRecord* hit = e->colli && e->colli->hitCount > 0 ? &e->colli->hits[0] : nullptr;
        // The first hit record decides: only when it names a player does the wreck take over 0.9
        // of that player's velocity, otherwise it gets a small lift.
        if (hit && hit->other && hit->other->work2 && PlayerTasks[0] && (hit->other == PlayerTasks[0] ||
                                                                          hit->other == PlayerTasks[1])) {
            const qzVector& v = PlayerMoveWorks[hit->other == PlayerTasks[0] ? 0 : 1]->velocity;
            l = {l.x + 0.9f * v.x, l.y + 0.9f * v.y + 0.38f, l.z + 0.9f * v.z};
        } else {
            l.y += 0.63f;
        }
        if (kind == 0) l.y *= 0.7f;
    }
    if (player >= 0 && PlayerEntities[player]) {
        ScoreAdd(20);
        const EntityData* p = PlayerEntities[player];
        qzVector centre = p->pos;
        float radius = 0.0f;
        if (p->colli && p->colli->shapeCount > 0) {
            centre = p->colli->shapes[0].centre;
            radius = p->colli->shapes[0].a;
        }
        const qzVector d = Sub(e->pos, centre);
        const float len = Length(d);
        // Puts the flash 5 units outside the player's first shape on the line to the car, or at
        // its centre when the two coincide.
        const float reach = radius + 5.0f;
        const qzVector at = len > 0.0f ? qzVector{centre.x + d.x * reach / len, centre.y + d.y * reach / len,
                                                  centre.z + d.z * reach / len}
                                       : centre;
        FlashStartSimple(at.x, at.y, at.z, 6.0f, 0);
        if (const PlayerMoveWork* mv = PlayerMoveWorks[player]) {
            // The player keeps 0.8 of his speed and gets a small hop, as if coming off the car.
            const qzVector v{0.8f * mv->velocity.x, 0.8f * mv->velocity.y + 0.6f, 0.8f * mv->velocity.z};
            PlayerSetVelocity(player, &v);
        }
    }
    CeCarCrashStart(row, e->pos, e->rot, l, kind, byTruck ? 100 : 0);
    // The bytes matter by address alone, standing where Drive passes the task. Crash n takes key n
    // % 6, so six crashes in a row pass different addresses and the seventh comes back to the
    // first.
    static const char kKeys[6] = {0, 1, 2, 3, 4, 5};
    const int key = CeCarCrashCount % 6;
    ++CeCarCrashCount;
    SePlayTimedAt(Rand01() < 0.5f ? 0x003 : 0x004, &kKeys[key], &e->pos.x, 0, 60, 80);
    task->display = nullptr;
    task->displaySorted = nullptr;
    if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
    // Deletion is left to the task's next run. CeCarManDestroy tells wrecked cars from living ones
    // by this value, so it must not be replaced by another function.
    task->exec = TaskDelete;
    EsShakeRadStart(&e->pos, 300.0f, 0.3f);
}

} // namespace

// --- Rules ---

const CeCarKind CeCarKindTable[kCeCarKinds] = {
    A("C RND", "ce_car_taxi", "ce_car_taxi_far", 15.0f, 11.0f, 30.0f, 15.0f, 0, "ce_car_taxi_clear"),
    A("C RND(NOPUSH)", "ce_car_taxi", "ce_car_taxi_far", 20.0f, 11.0f, 30.0f, 15.0f, 0x2, "ce_car_taxi_clear"),
    B("CC", 16.0f, 15.0f, 45.0f, 0xC),
    B("CC(REV)", 20.0f, 15.0f, 50.0f, 0x5),
    B("CC", 16.0f, 15.0f, 45.0f, 0x6),
    B("CCC(REV-NOPUSH)", 20.0f, 15.0f, 50.0f, 0x7),
    A("C'TAXI", "ce_car_taxi", "ce_car_taxi_far", 13.0f, 8.0f, 27.0f, 26.0f, 0, "ce_car_taxi_clear"),
    A("C'WHITE", "ce_car_white", "ce_car_white_far", 13.0f, 7.0f, 27.0f, 26.0f, 0, "ce_car_white_clear"),
    A("C'BLACK", "ce_car_black", "ce_car_black_far", 13.0f, 7.0f, 27.0f, 26.0f, 0, "ce_car_black_clear"),
    A("C'BLUE", "ce_car_blue", "ce_car_blue_far", 13.5f, 8.5f, 28.0f, 27.0f, 0, "ce_car_blue_clear"),
    A("C'RED", "ce_car_red", "ce_car_red_far", 13.5f, 8.5f, 28.0f, 27.0f, 0, "ce_car_red_clear"),
    A("C'SEDAN", "ce_car_sedan", "ce_car_sedan_far", 13.0f, 7.0f, 25.0f, 24.0f, 0, "ce_car_sedan_clear"),
    A("C'TAXI'", "ce_car_taxi", "ce_car_taxi_far", 13.0f, 8.0f, 27.0f, 26.0f, 0x2, "ce_car_taxi_clear"),
    A("C'WHITE'", "ce_car_white", "ce_car_white_far", 13.0f, 7.0f, 27.0f, 26.0f, 0x2, "ce_car_white_clear"),
    A("C'BLACK'", "ce_car_black", "ce_car_black_far", 13.0f, 7.0f, 27.0f, 26.0f, 0x2, "ce_car_black_clear"),
    A("C'BLUE'", "ce_car_blue", "ce_car_blue_far", 13.5f, 8.5f, 28.0f, 27.0f, 0x2, "ce_car_blue_clear"),
    A("C'RED'", "ce_car_red", "ce_car_red_far", 13.5f, 8.5f, 28.0f, 27.0f, 0x2, "ce_car_red_clear"),
    A("C'SEDAN'", "ce_car_sedan", "ce_car_sedan_far", 13.0f, 7.0f, 25.0f, 24.0f, 0x2, "ce_car_sedan_clear"),
    A("CS'TAXI", "ce_car_taxi_parked", "ce_car_taxi_far", 13.0f, 8.0f, 27.0f, 26.0f, 0, "ce_car_taxi_clear"),
    A("CS'WHITE", "ce_car_white_parked", "ce_car_white_far", 13.0f, 7.0f, 27.0f, 26.0f, 0, "ce_car_white_clear"),
    A("CS'BLACK", "ce_car_black_parked", "ce_car_black_far", 13.0f, 7.0f, 27.0f, 26.0f, 0, "ce_car_black_clear"),
    A("CS'BLUE", "ce_car_blue_parked", "ce_car_blue_far", 13.5f, 8.5f, 28.0f, 27.0f, 0, "ce_car_blue_clear"),
    A("CS'RED", "ce_car_red_parked", "ce_car_red_far", 13.5f, 8.5f, 28.0f, 27.0f, 0, "ce_car_red_clear"),
    A("CS'SEDAN", "ce_car_sedan_parked", "ce_car_sedan_far", 13.0f, 7.0f, 25.0f, 24.0f, 0, "ce_car_sedan_clear"),
    A("CS'TAXI'", "ce_car_taxi_parked", "ce_car_taxi_far", 13.0f, 8.0f, 27.0f, 26.0f, 0x2, "ce_car_taxi_clear"),
    A("CS'WHITE'", "ce_car_white_parked", "ce_car_white_far", 13.0f, 7.0f, 27.0f, 26.0f, 0x2, "ce_car_white_clear"),
    A("CS'BLACK'", "ce_car_black_parked", "ce_car_black_far", 13.0f, 7.0f, 27.0f, 26.0f, 0x2, "ce_car_black_clear"),
    A("CS'BLUE'", "ce_car_blue_parked", "ce_car_blue_far", 13.5f, 8.5f, 28.0f, 27.0f, 0x2, "ce_car_blue_clear"),
    A("CS'RED'", "ce_car_red_parked", "ce_car_red_far", 13.5f, 8.5f, 28.0f, 27.0f, 0x2, "ce_car_red_clear"),
    A("CS'SEDAN'", "ce_car_sedan_parked", "ce_car_sedan_far", 13.0f, 7.0f, 25.0f, 24.0f, 0x2, "ce_car_sedan_clear"),
};

// Any number ends inside the table: 31 becomes 31 % 30 = row 1.
const CeCarKind& CeCarKindOf(float parameter) { return CeCarKindTable[(Trunc(parameter + 0.1f) & 255) % kCeCarKinds]; }

// Sums the straight pieces between points and leaves out those shorter than about 0.16 (square
// below 0.025). A missing path or a single point gives 0.
float PathLength(const PathRecord* path) {
    if (!path || path->count < 2 || !path->points) return 0.0f;
    const auto* p = static_cast<const PathPoint0*>(path->points);
    float sum = 0.0f;
    for (int k = 0; k + 1 < path->count; ++k) {
        const qzVector d = Sub(p[k + 1].position, p[k].position);
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sq >= 0.025f) sum += std::sqrt(sq);
    }
    return sum;
}

// Gives a row from 6 to 11, the plain driving cars: 0.5 becomes 50, 50 % 6 = 2, row 8. ChooseKind
// adds 6 for the rows that do not push.
int CeCarRandomKind() { return 6 + Trunc(Rand01() * 100.0f) % 6; }

// Moves the cursor in `w` by `distance`, negative for backwards, then looks up the front and rear
// axle points from copies of the cursor, which stays put. The car sits midway between them and
// points from rear to front, so it cuts bends like a real one. Results are in course coordinates,
// before Placed; the return value is nonzero when PathAdvance reports the end.
int CeCarPose(CeCarWork* w, const CeCarKind& row, float distance, qzVector* position, qzAngle3* angles) {
    qzVector here{};
    const int end = PathAdvance(w->course, &w->segment, &w->fraction, distance, &here);
    auto at = [&](float by) {
        std::int32_t i = w->segment;
        float t = w->fraction;
        qzVector q{};
        PathAdvance(w->course, &i, &t, by, &q);
        return q;
    };
    const qzVector f = at(row.front), r = at(row.rear);
    const qzVector v = Sub(f, r);
    angles->x = CeAngleOf(std::atan2(-v.y, std::sqrt(v.x * v.x + v.z * v.z)));
    angles->y = CeAngleOf(std::atan2(v.x, v.z));
    angles->z = 0;
    *position = {r.x + v.x * 0.5f, r.y + v.y * 0.5f, r.z + v.z * 0.5f};
    return end;
}

// Sets the car on its cursor without moving it. `previous` takes the same position, so the crest
// test in Drive does not read the jump as a climb.
void CeCarPlace(Task* task) {
    CeCarWork* w = WorkOf(task);
    EntityData* e = task->entity;
    qzVector p;
    qzAngle3 a;
    CeCarPose(w, RowOf(task), 0.0f, &p, &a);
    e->rot = {a.x, a.y + w->placeAngle, a.z};
    e->pos = Placed(w, p);
    w->previous = e->pos;
}

// --- Managers ---

void CeCarManEntry(Task* task) { ManagerStart(task, false); }
void CeCarManCEntry(Task* task) { ManagerStart(task, true); }

void CeCarManExec(Task* task) { ClipObjectByPlacementRange(task); }

void CeCarManCExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The low 16 bits of rot.z are a plain distance here, not an angle. The cars read this action
    // through their parent, and hold again when the players leave the radius.
    e->action = PlayerWithinRadius(&e->pos, static_cast<float>(e->rot.z & 0xFFFF)) ? 0 : 1;
}

// The children form a ring, so the walk ends on coming back to the first. They must still be
// linked when this runs, since the count kept for ManagerStart is taken from them.
void CeCarManDestroy(Task* task) {
    int living = 0;
    if (Task* first = task->firstChild) {
        Task* t = first;
        do {
            if (t->exec != TaskDelete) ++living;
            t = t->next;
        } while (t != first);
    }
    if (task->setEntry) task->setEntry->user = static_cast<std::uint8_t>(std::min(living, 255));
    if (void* w = task->work2) MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}

// --- Cars ---

void CeCarKazEntry(Task* task) {
    task->entity->command = kCeCarFlagParked;
    task->exec = CeCarInit;
}

void CeCarInit(Task* task) {
    EntityData* e = task->entity;
    // A managed car leaves the range test to its manager, here and in CeCarExec.
    if (!Managed(task) && ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<CeCarWork*>(MemCallocTagged(1, sizeof(CeCarWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    const int k = Trunc(e->scale.y + 0.1f);
    // Kinds 0 and 1 stand for a random pick; the flags must be set before ChooseKind, which
    // overwrites the number, and they remain for later restarts.
    if (k == 0) e->command |= kCeCarFlagRandom;
    if (k == 1) e->command |= kCeCarFlagRandomNoPush;
    ChooseKind(task, true);
    task->exec = CeCarExec;
    task->display = CeCarDisplay;
    task->destructor = CeCarDestroy;
    const CeCarKind& row = RowOf(task);
    if (!Parked(task)) {
        w->course = &CeCarCourses[CourseIndex(e->scale.z)];
        PathBoundsCentre(w->course, &w->pivot);
        w->placePosition = w->pivot;
        w->placeAngle = 0;
        // Cars of an ordinary manager run the course moved to the manager's position and turned by
        // its yaw; those of a waiting line keep it where the path data has it.
        if (Managed(task) && !(e->command & kCeCarFlagWaitingLine) && task->parent) {
            w->placePosition = task->parent->entity->pos;
            w->placeAngle = task->parent->entity->rot.y;
        }
        if (Managed(task)) {
            w->segment = e->counter;
            w->fraction = task->spare1.f;
        }
        e->counter = 0;
        CeCarPlace(task);
    } else {
        // A parked car has no speed, so its scale.x serves as a switch: nonzero, and it does not
        // push players.
        if (Trunc(e->scale.x + 0.1f) != 0) e->command |= kCeCarFlagNoPush;
        // With the 1.0 that CeCarDisplay adds, the parked body is drawn 0.5 below its placed
        // height.
        w->height = -1.5f;
        w->previous = e->pos;
    }
    const int list = ((row.flags & kCeCarRev) && !(row.flags & kCeCarWreckList4) && !Parked(task)) ? 5 : 4;
    CollisionInit(task, row.shapes, row.shapeCount, list);
    CeCarShapesPlace(task, true, row);
    task->spare1.i = 0;
    // Starts at full speed, so cars spread over a course do not bunch up while gaining it.
    w->speed = e->action == 1 ? -e->scale.x : e->scale.x;
}

void CeCarExec(Task* task) {
    EntityData* e = task->entity;
    if (!Managed(task) && ClipObjectByPlacementRange(task)) return;
    CeCarWork* w = WorkOf(task);
    if (!w) return;
    // Read from the parent each frame, so the whole line starts and stops with the manager's
    // action.
    const bool waiting = Managed(task) && task->parent && task->parent->entity && task->parent->entity->action == 1 &&
                         (e->command & kCeCarFlagWaitingLine);
    if (!Parked(task) && !waiting) Drive(task, w);
    if (e->index < kMaxAge) ++e->index;
    const CeCarKind& row = RowOf(task);
    CollisionInfo* info = e->colli;
    const std::uint32_t all = PlayerTasks[1] ? 3u : 1u;
    const bool unseen = (w->notDrawn & all) == all;
    if (info)
        for (int i = 0; i < info->shapeCount; ++i) {
            // Set and cleared every frame from what the last drawing recorded; a car back in view
            // can be hit again at once.
            if (unseen) info->shapes[i].flags |= kShapeOff;
            else info->shapes[i].flags &= ~kShapeOff;
        }
    if (!unseen) {
        // Comes before the hit tests because it also places the shapes, and its answer decides
        // below whether a player's touch counts.
        const bool inBox = PushOut(task, row);
        const bool byTruck = InTruck(e);
        if (byTruck) {
            // The truck wrecks a car of any age, without waiting for the 20 frames a touch needs.
            Crash(task, 2, -1, true);
            return;
        }
        // A touch counts once the car is over 20 frames old, and a player's touch only when he is
        // also inside the push box.
        if (e->index > 20 && info && (info->flags & kColliTouched) && (inBox || !CollisionHitByPlayer(task))) {
            CollisionQueryReset();
            int kind = -1;
            const int player = CeCarHitBy(task, &kind);
            // With no attack kind found, a hit by something other than a player, or any hit on a
            // car that does not push, still wrecks it as kind 2. A player merely touching a
            // pushing car leaves kind at -1 and is just moved out.
            if (kind < 0 && (player < 0 || (e->command & kCeCarFlagNoPush))) kind = 2;
            if (kind >= 0) {
                Crash(task, kind, player, false);
                return;
            }
        }
    }
    CollisionListAdd(task);
}

void CeCarDisplay(Task* task) {
    CeCarWork* w = WorkOf(task);
    if (!w) return;
    const EntityData* e = task->entity;
    const CeCarKind& row = RowOf(task);
    const auto* nearBody = static_cast<const qzObject*>(DataLibGetSymbol(row.nearBody));
    const float radius = ObjectRootRadius(nearBody);
    const int screen = CameraViewIndex & 1;
    float depth = 0.0f;
    if (!ViewPointInFront(&e->pos, radius + 30.0f, &depth) || depth > 700.0f) {
        // Marks this screen alone; the other screen's bit stays, so in a two-player game the car
        // goes quiet only when both have left it out.
        w->notDrawn |= 1u << screen;
        return;
    }
    w->notDrawn &= ~(1u << screen);
    const CeCarLook look = CeCarLookAt(depth, radius, row.nearDepth, Parked(task));
    if (!qzMtxPush()) return;
    // Height, roll lift and wobble enter here and not in the entity, so the bounce is seen but
    // does not move the push box.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->height + 1.0f + w->rollLift, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y + w->wobble.y);
    qzMtxRotXOrTop(nullptr, e->rot.x + w->wobble.x);
    qzMtxRotZOrTop(nullptr, e->rot.z + w->wobble.z);
    const auto* clear = static_cast<const qzObject*>(DataLibGetSymbol(row.seeThrough));
    switch (look) {
    case CeCarLook::kNear:
        if (nearBody) ModelDrawSorted(static_cast<const qzModel*>(nearBody->model.get()));
        CeCarWheelsDraw(clear, e->counter, 0);
        break;
    case CeCarLook::kSeeThrough:
        if (clear) ModelDrawSortedFlag(static_cast<const qzModel*>(clear->model.get()), kCeCarSeeThroughColour);
        CeCarWheelsDraw(clear, e->counter, 0);
        break;
    case CeCarLook::kFar:
        if (const auto* far = static_cast<const qzObject*>(DataLibGetSymbol(row.farBody))) ObjectDrawSorted(far);
        break;
    }
    qzMtxPop();
}

// With radius 40 and nearDepth 200, a driving car is see-through at depth 30, near at 100 and far
// at 300. A parked car gets the far look at every depth.
CeCarLook CeCarLookAt(float depth, float radius, float nearDepth, bool parked) {
    if (depth < nearDepth && !parked) return depth >= radius ? CeCarLook::kNear : CeCarLook::kSeeThrough;
    return depth >= radius || parked ? CeCarLook::kFar : CeCarLook::kSeeThrough;
}

void CeCarDestroy(Task* task) {
    if (void* w = task->work2) MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
