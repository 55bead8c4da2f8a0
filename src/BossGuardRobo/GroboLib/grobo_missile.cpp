// The guard robots' homing missiles: they wait on their launcher, fly
// straight for a few frames, bend along a cubic Bezier curve onto the target
// with a smoke trail, and explode on the ground, on a player, on an object or
// outside the arena. Also the launch blast and the smoke segments.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/draw/qz_immediate.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossGuardRobo/GroboLib/grobo_models.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/enemy/Explosion/e_explosion.h"

#include <algorithm>
#include <cmath>

namespace {

// Carries a missile from launcher to explosion. GroboMissileCreate leaves it waiting with pointers
// to the launcher's position and rotation, which must stay valid while it waits because
// GroboMissileExec reads them each unfrozen frame. GroboMissileFire stores target, bend and speed
// and switches the action; from then on Fly steps through the launch, straight and curve stages
// held in the entity's command, and Collide runs only if Fly did not explode the missile. The
// launch starts a blast task, and curve frames leave smoke tasks that age and delete themselves.
constexpr const char* kFile = "b_grobo_missile";
constexpr int kLaunchSound = 0x4000;
constexpr int kBlastSound = 0x4019;
// The shortest distance a curve is timed over, so a target on the missile's
// own point still gives a finite step.
constexpr float kShortestCurve = 1.0f;

enum : std::uint8_t { kLaunch = 0, kStraight = 1, kCurve = 2 };

CollisionShape MissileShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x70;
    // The levels are packed as in the pit's damage byte: attack 3 in the low two bits, defence 1
    // in the two above.
    s.damage = kGroboHurtsObjects | kGroboHurtsPlayers | 3 | (1 << 2);
    s.flags = 0x600;
    s.centre = {0.0f, 2.0f, 3.5f};
    s.a = 4.0f;
    s.b = 6.0f;
    s.angY = 0x4000;
    s.angZ = 0x4000;
    return s;
}
const CollisionShape kMissileShape = MissileShape();

GroboMissileWork* Work(const Task* t) { return static_cast<GroboMissileWork*>(t->work2); }

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
qzVector Scale(const qzVector& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Length(const qzVector& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Callers must leave at once after this: the task is marked deleted, and Fly returns false so that
// Collide does not enter it in the collision list again.
void Explode(Task* task) {
    EntityData* e = task->entity;
    SePlayAt(kBlastSound, &e->pos.x, nullptr, 0, 60);
    EnemyExplosionCreate(&e->pos, 4);
    TaskSetDeleted(task);
}

// Returns false when the missile is gone.
bool Fly(Task* task) {
    EntityData* e = task->entity;
    GroboMissileWork* w = Work(task);
    const qzVector before = e->pos;
    // Not joined by an else to the straight stage, so the launch frame also makes the first
    // straight move.
    if (e->command == kLaunch) {
        // The test below reads the value before the decrement, so 5 gives six straight moves (5,
        // 4, 3, 2, 1, 0) and the curve is set up on the sixth. The counter then wraps to 0xFFFF,
        // which the curve stage does not read.
        e->counter = 5;
        const qzVector d = e->rot.y == -0x4000 ? qzVector{1.0f, 0.0f, 0.0f}
                                                : GroboTurnY({1.0f, 0.0f, 0.0f}, e->rot.y + 0x4000);
        // Level flight at 0.8 of the speed: speed 2 moves 1.6 a frame, 9.6 over the six straight
        // moves.
        w->velocity = {d.x * 0.8f * w->speed, 0.0f, d.z * 0.8f * w->speed};
        qzVector dir = w->velocity;
        qzVecNormalize(&dir);
        GroboMissileBlastCreate(task, &e->pos, &dir);
        e->command = kStraight;
    }
    if (e->command == kStraight) {
        e->pos.x += w->velocity.x;
        e->pos.z += w->velocity.z;
        const std::uint16_t was = e->counter;
        e->counter = static_cast<std::uint16_t>(was - 1);
        if (was == 0) {
            // The first inner point is half the way to the target, swung about Y by the bend; the
            // second lies midway between that and the target, so the curve arrives along the line
            // through both. From the origin to z = 40 with bend 0 the points are 0, 20, 30 and 40.
            const qzVector half = GroboTurnY(Scale(Sub(w->target, e->pos), 0.5f), w->bend);
            const qzVector m = Add(e->pos, half);
            w->bezier[0] = e->pos;
            w->bezier[1] = m;
            w->bezier[2] = Sub(m, Scale(Sub(m, w->target), 0.5f));
            w->bezier[3] = w->target;
            w->t = 0.0f;
            // Timed over the straight distance, not the arc: speed 2 over 40 units gives a step of
            // 0.05. A bent curve is longer, so it is flown faster than that speed on average.
            w->tStep = w->speed / std::max(Length(Sub(w->target, e->pos)), kShortestCurve);
            e->command = kCurve;
        }
    } else if (e->command == kCurve) {
        const qzVector previous = e->pos;
        if (w->t <= 1.0f) {
            e->pos = GroboMissileBezier(w->bezier, w->t);
            w->t += w->tStep;
            // Past the end the last step becomes the velocity, so a missile that met nothing flies
            // on in a straight line. With a step of 0.3 the last points are at t = 0.6 and 0.9,
            // and the move between them is kept.
            if (w->t > 1.0f) w->velocity = Sub(e->pos, previous);
        } else {
            e->pos = Add(e->pos, w->velocity);
        }
        GroboMissileSmokeCreate(&previous, &e->pos);
    }
    // The heading comes from what the frame really moved. Yaw 0 faces +Z and a climb gives a
    // negative pitch: a move of (0, 1, 1) pitches by -45 degrees.
    const qzVector moved = Sub(e->pos, before);
    e->rot.y = static_cast<int>(std::atan2(moved.x, moved.z) * kQzAngPerRad);
    e->rot.x = -static_cast<int>(std::atan2(moved.y, std::hypot(moved.x, moved.z)) * kQzAngPerRad);
    // GroboMissileCreate keeps the arena radius in scale.x: a radius of 200 lets the missile get
    // 240 from the centre, measured without its height.
    if (e->pos.y <= 0.0f || std::hypot(e->pos.x, e->pos.z) > e->scale.x + 40.0f) {
        Explode(task);
        return false;
    }
    return true;
}

void Collide(Task* task) {
    if (CollisionHitByPlayer(task) || CollisionHitByObject(task)) {
        Explode(task);
        return;
    }
    CollisionListAdd(task);
}

void GroboMissileExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    EntityData* e = task->entity;
    GroboMissileWork* w = Work(task);
    // A waiting missile returns before Collide, so it stays out of the collision list until it is
    // fired.
    if (e->action == kGroboMissileWaiting) {
        if (w->launcher) e->pos = *w->launcher;
        if (w->launcherRotation) e->rot = *w->launcherRotation;
        return;
    }
    if (Fly(task)) Collide(task);
}

void GroboMissileDisplay(Task* task) {
    const EntityData* e = task->entity;
    GroboUseTexList(kGroboTexList);
    qzObject* model = GroboModel(kGroboMissileModel);
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, 0x4000);
    qzObjectDraw(model);
    qzMtxPop();
}

// --- Smoke ---

struct SmokeWork {
    qzVector start;
    std::int32_t pitch, yaw;
    float length;
};

// 0xFF555555, then alpha 0xE0 down to 0x10 in steps of 0x10, then clear.
std::uint32_t SmokeColour(int i) {
    if (i <= 0) return 0xFF555555u;
    if (i <= 14) return (static_cast<std::uint32_t>(0xF0 - 0x10 * i) << 24) | 0x555555u;
    return 0;
}

void SmokeExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    if (++task->entity->counter >= 20) TaskSetDeleted(task);
}

void SmokeDisplay(Task* task) {
    // A three-sided prism from z = 0 to 1, drawn as a strip; its first edge is repeated at the end
    // to close it.
    static const float kPrism[8][3] = {{0.0f, 0.5f, 1.0f},    {0.0f, 0.5f, 0.0f},   {0.43f, -0.25f, 1.0f},
                                       {0.43f, -0.25f, 0.0f}, {-0.43f, -0.25f, 1.0f}, {-0.43f, -0.25f, 0.0f},
                                       {0.0f, 0.5f, 1.0f},    {0.0f, 0.5f, 0.0f}};
    const auto* w = static_cast<const SmokeWork*>(task->work2);
    // Counter 10 gives step 8: alpha 0x70 at the far end and 0x60 at the start, which the missile
    // left first and which fades one step ahead.
    const int i = static_cast<int>(task->entity->counter * 0.8f);
    const std::uint32_t far = SmokeColour(i), near = SmokeColour(i + 1);
    qzScreenVertex strip[8];
    for (int k = 0; k < 8; ++k) strip[k] = {kPrism[k][0], kPrism[k][1], kPrism[k][2], kPrism[k][2] > 0.5f ? far : near};
    GroboGlowBegin();
    for (int turn = 0; turn < 2; ++turn) {
        // Leaves the loop and not the function, so that GroboGlowEnd still runs.
        if (!qzMtxPush()) break;
        qzMtxTranslateOrTop(nullptr, w->start.x, w->start.y, w->start.z);
        qzMtxRotYOrTop(nullptr, w->yaw);
        qzMtxRotXOrTop(nullptr, w->pitch);
        qzMtxScale(1.2f, 1.2f, w->length);
        if (turn) qzMtxRotXOrTop(nullptr, 0x4000);
        qzPolyStateUnlit(1);
        qzPointListDraw(strip, 8);
        qzMtxPop();
    }
    GroboGlowEnd();
}

// --- Launch blast ---

struct BlastWork {
    qzVector direction;
};

void BlastExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    const qzVector d = static_cast<const BlastWork*>(task->work2)->direction;
    if (e->command == 0) {
        FlashStartBasic(e->pos.x + d.x * 7.5f, e->pos.y, e->pos.z + d.z * 7.5f, 3.0f);
        const qzVector v = {d.x * 1.5f, 0.0f, d.z * 1.5f};
        SpSparkStart(&v, &e->pos, 0.7f, 0.0f);
        SpSparkStart(&v, &e->pos, 0.7f, 0.0f);
        e->command = 1;
        return;
    }
    // The first frame returns above without counting, so 5 gives four frames of exhaust (5, 4, 3,
    // 2) and the task is deleted on the one after.
    if (e->counter-- == 1) {
        TaskSetDeleted(task);
        return;
    }
    const qzVector p = {e->pos.x - d.x * 4.0f, e->pos.y, e->pos.z - d.z * 4.0f};
    const float g = 1.5f + platform::crt::Rand01() * 1.5f;
    const qzVector v = {-d.x * g, 0.0f, -d.z * g};
    SpSparkStart(&v, &p, 1.0f, 0.0f);
    const qzVector dust = {d.x * -0.3f, 0.0f, d.z * -0.3f};
    EffSpawnDustSmall(&p, &dust, 3.0f);
    FlashStartBasic(p.x, p.y, p.z, 5.0f);
}

} // namespace

qzVector GroboMissileBezier(const qzVector bezier[4], float t) {
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    return {a * bezier[0].x + b * bezier[1].x + c * bezier[2].x + d * bezier[3].x,
            a * bezier[0].y + b * bezier[1].y + c * bezier[2].y + d * bezier[3].y,
            a * bezier[0].z + b * bezier[1].z + c * bezier[2].z + d * bezier[3].z};
}

Task* GroboMissileCreate(Task* parent, const qzVector* launcher, const qzAngle3* launcherRotation,
                         float arenaRadius) {
    if (!launcher) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, GroboMissileExec, parent);
    if (!task) return nullptr;
    task->display = GroboMissileDisplay;
    task->destructor = NullTaskFunc;
    auto* w = static_cast<GroboMissileWork*>(MemCallocTagged(1, sizeof(GroboMissileWork), kFile, __LINE__));
    if (!w) {
        // The task already hangs under its parent, so it is left to delete itself when it next
        // runs, while the caller gets null.
        task->exec = TaskDelete;
        return nullptr;
    }
    task->work2 = w;
    w->launcher = launcher;
    w->launcherRotation = launcherRotation;
    EntityData* e = task->entity;
    e->action = kGroboMissileWaiting;
    e->mode = 6;
    e->pos = *launcher;
    if (launcherRotation) e->rot = *launcherRotation;
    e->scale.x = arenaRadius;
    CollisionInit(task, &kMissileShape, 1, 3);
    if (e->colli) e->colli->flags &= ~kColliProximity;
    return task;
}

void GroboMissileFire(Task* missile, float x, float y, float z, std::int32_t bend, float speed) {
    if (!missile || !missile->entity || !missile->work2) return;
    EntityData* e = missile->entity;
    GroboMissileWork* w = Work(missile);
    // Read afresh because the launch direction is worked out from this yaw, and GroboMissileExec
    // stops copying it once the missile flies.
    if (w->launcherRotation) e->rot = *w->launcherRotation;
    w->target = {x, y, z};
    w->bend = bend;
    w->speed = speed;
    SePlayAt(kLaunchSound, &e->pos.x, nullptr, 0, 60);
    e->action = kGroboMissileFlying;
    e->command = kLaunch;
}

Task* GroboMissileSmokeCreate(const qzVector* from, const qzVector* to) {
    if (!from || !to) return nullptr;
    Task* task = TaskCreateWithWork(kTaskEntity, 3, SmokeExec, "BossGroboMSmokeCExec");
    if (!task) return nullptr;
    task->display = SmokeDisplay;
    auto* w = static_cast<SmokeWork*>(MemCallocTagged(1, sizeof(SmokeWork), kFile, __LINE__));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    const qzVector d = Sub(*to, *from);
    const float length = Length(d);
    w->start = *from;
    // The first curve frame evaluates t = 0, where the missile already stands, so both ends can
    // coincide; the test avoids dividing 0 by 0.
    w->pitch = length > 0.0f ? static_cast<int>(std::asin(-d.y / length) * kQzAngPerRad) : 0;
    w->yaw = static_cast<int>(std::atan2(d.x, d.z) * kQzAngPerRad);
    // A fifth longer than the move, so a segment runs on past its end point.
    w->length = length * 1.2f;
    return task;
}

Task* GroboMissileBlastCreate(Task* parent, const qzVector* position, const qzVector* direction) {
    if (!position || !direction) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, BlastExec, parent);
    if (!task) return nullptr;
    auto* w = static_cast<BlastWork*>(MemCallocTagged(1, sizeof(BlastWork), kFile, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return nullptr;
    }
    task->work2 = w;
    w->direction = *direction;
    task->entity->pos = *position;
    task->entity->counter = 5;
    task->entity->command = 0;
    return task;
}
