// The enemy bomb: creation by kind and launch type, the flight, the rest and
// its tick-down, the contact test, the explosion with its effects, the two
// blasts, the bomb held by its owner, and the drawing.
#include "src/enemy/Bomb/e_bomb.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/Spark/e_spark.h"
#include "src/enemy/enemy_colour.h"
#include "src/enemy/enemy_debris.h"
#include "src/enemy/enemy_move.h"
#include "src/enemy/enemy_tex.h"
#include "src/object/o_ring.h"
#include "src/player/pl_command.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <cmath>

namespace {

// Runs a bomb as a small state machine kept in the entity's action byte. EnemyBombCreate sets up
// the shapes, the enemy work and the launch state, and EnemyBombExec then calls one step function
// per frame. Fly hands over to Rest once the bomb settles, either of them can call Explode, and
// the blast steps grow the damaging sphere until Fade deletes the task. The entity's scale changes
// meaning on the way: drawn size and fade before the explosion, blast radius and fade-out after
// it. Model pointers are cached in globals shared by all bombs and cleared when the data library
// goes.
constexpr float kAngPerRad = 10430.38f;
constexpr std::uint16_t kTouchedAny = 0x1 | 0x4 | 0x8;
constexpr std::uint16_t kDamagedFlag = 0x4;
constexpr std::uint16_t kTouchedByOther = 0x8;
// Compared with the entity counter by a strict greater-than, so a touch at counter 20 is still
// ignored and 21 is the first value at which it counts. The counter stands still during a time
// stop.
constexpr int kTouchDelay = 20;
constexpr std::uint8_t kFirstCountdown = 15;
constexpr float kGlowStep = 0.003f;

using platform::crt::Rand01;

// Valid once EnemyInit has succeeded in EnemyBombCreate; the step functions use the result without
// a null check.
EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }

bool IsLarge(const EntityData* e) { return e->command == kBombLarge; }
bool IsCarriable(const EntityData* e) { return e->command == kBombPlain || e->command == kBombLarge; }
// The ring pot is in neither this group nor the carriable one: landing does not set it off, it
// gets no carry kind, and it settles and ticks down.
bool IsContact(const EntityData* e) { return e->command == kBombContact || e->command == kBombColumn; }

// Fields not set here stay zero. The damage byte carries attack and defence together: the body's
// 0x0C is 3 << 2, which gives defence 3 and attack 0.
CollisionShape Cylinder(float r, float h, std::uint8_t damage, std::uint32_t flags) {
    CollisionShape s{};
    s.kind = kShapeCylinder;
    s.a = r;
    s.b = h;
    s.damage = damage;
    s.flags = flags;
    return s;
}
// The body: attack 0, defence 3.
CollisionShape Body(float r, float h, std::uint32_t flags) { return Cylinder(r, h, 0x0C, flags); }
// The blast: a sphere of radius 5 with attack 2, hurting players and
// objects, off until the explosion.
CollisionShape Blast() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    // Matches the 5.0 that Explode puts in scale.x, so the shape and the growing radius start out
    // equal.
    s.a = 5.0f;
    s.damage = 0x02 | 0x20 | 0x80;
    s.flags = kShapeDisabled;
    return s;
}
// The sensor: damageable, touching players and enemies.
CollisionShape Sensor(float r) {
    CollisionShape s = Cylinder(r, 3.0f, 0, kShapeDamageable);
    s.contact = 0x01 | 0x02;
    return s;
}

// The shape order is fixed, because other functions address shapes by index: 0 is the body, 1 the
// blast, 2 the sensor and 3 the column's second blast. The large bomb fills slot 2 with an empty
// shape to keep that numbering.
bool CollisionByKind(Task* task, int kind) {
    CollisionShape s[4];
    // Only the column bomb fills s[3]; for the other kinds this count keeps the unset entry from
    // being handed on.
    int count = 3;
    switch (kind) {
    case kBombLarge:
        s[0] = Body(22.0f, 15.0f, kShapeDisabled);
        s[1] = Blast();
        s[2] = CollisionShape{};
        break;
    case kBombColumn:
        s[0] = Body(7.2f, 3.0f, kShapeDisabled);
        s[1] = Blast();
        s[2] = Sensor(3.0f);
        s[3] = Blast();
        count = 4;
        break;
    default:
        s[0] = Body(7.2f, 3.0f, 0);
        s[1] = Blast();
        s[2] = Sensor(2.0f);
        break;
    }
    if (!CollisionInit(task, s, count, 3)) return false;
    // Larger than the widest blast, which is 37.5 for the large bomb.
    task->entity->colli->radius = 40.0f;
    return true;
}

float Approach(float value, float target, float step) {
    if (value < target) return value + step < target ? value + step : target;
    return value - step > target ? value - step : target;
}

void Play(int id, const qzVector& at, int volume) { SePlayAt(id, &at.x, nullptr, 0, volume); }

void SetShapeRadius(Task* task, int shape, float r) {
    CollisionInfo* info = task->entity->colli;
    // The null check matters for the ring pot, which is created without collision shapes yet still
    // runs through Blast.
    if (info && shape < info->shapeCount) info->shapes[shape].a = r;
}

// Switches a fully set up bomb to its blast. It overwrites scale and action, so Fly and Rest
// return straight after calling it, or their later lines would work on blast values.
void Explode(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    e->scale.x = 5.0f;
    e->scale.y = 0.0f;
    CollisionShapeDisable(task, 0);
    CollisionShapeEnable(task, 1);
    const bool column = e->command == kBombColumn;
    if (column) CollisionShapeEnable(task, 3);
    e->action = column ? kBombColumnBlast : kBombBlast;
    e->counter = 0;
    // A bomb launched with kBombExplode has never probed the land and its work flags are still
    // zero, so it takes the airborne variants.
    const bool onFloor = (w->flags & kEnemyLanded) != 0;
    const qzVector at = e->pos;
    if (IsLarge(e)) {
        // The 10 units equal the large bomb's foot offset from EnemyBombCreate, which puts the
        // ground explosion at its foot instead of its centre.
        const qzVector low = {at.x, at.y - 10.0f, at.z};
        EnemyExplosionCreate(onFloor ? &low : &at, onFloor ? 2 : 3);
        EffSpawnBomb(&at, &w->velocity, 25.0f);
        CreateSparks(80, &at, nullptr);
        EnemySparkBurst(48, &e->rot, &at);
        Play(0x401A, at, 127);
        if (!TwoPlayerMode) VibrationStart(0, 5, 15, 0);
        return;
    }
    EnemyExplosionCreate(&at, onFloor ? 0 : 1);
    EffSpawnBomb(&at, &w->velocity, 15.0f);
    CreateSparks(48, &at, nullptr);
    EnemySparkBurst(16, &e->rot, &at);
    Play(0x4019, at, 90);
    if (column) Play(0x401B, at, 10);
    if (!TwoPlayerMode) VibrationStart(0, 3, 15, 0);
}

// A touch that sets the bomb off: contact bombs by any touch, carriable ones
// only by a damaging hit; a held bomb also when an enemy touched it last.
bool Touched(const EntityData* e) {
    const std::uint16_t mask = IsContact(e) ? kTouchedAny : kDamagedFlag;
    if (e->flags & mask) return true;
    if ((e->flags & kBombHeldFlag) && (e->flags & kTouchedByOther) && e->colli && e->colli->lastOther) {
        const int type = e->colli->lastOther->type;
        return type == 2 || type == 3;
    }
    return false;
}

// Velocity changes before position, so accel acts in the same frame and is then used up; only its
// y part counts. A throw starting at 2.0 upward moves 1.94 in the first frame and starts to fall
// after about 33.
void GravityStep(EntityData* e, EnemyWork* w) {
    if (TimeStopMask) return;
    w->velocity.y += w->accel.y - 0.06f;
    e->pos.x += w->velocity.x;
    e->pos.y += w->velocity.y;
    e->pos.z += w->velocity.z;
    w->accel = {0.0f, 0.0f, 0.0f};
}

// Fly reads kEnemyLanded after these calls, while Rest reads it before them and so sees the result
// of an earlier frame.
void LandResponses(EntityData* e, EnemyWork* w) {
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
}

// False when the bomb exploded.
bool Fly(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    if (e->counter > kTouchDelay && Touched(e)) {
        Explode(task);
        return false;
    }
    GravityStep(e, w);
    LandResponses(e, w);
    EnemySquashSpring(w, e);
    const bool landed = (w->flags & kEnemyLanded) != 0;
    // Contact and column bombs leave here on landing, so only plain, large and ring pot bombs can
    // reach the change to resting below.
    if (landed && IsContact(e)) {
        Explode(task);
        return false;
    }
    if (IsCarriable(e)) {
        if (landed && std::fabs(w->velocity.y) > 0.3f) w->squashSpeed = 0.4f;
        e->scale.z -= kGlowStep;
    }
    // Only vertical speed is tested. A bomb still sliding sideways also changes to resting, and
    // Rest goes on moving it.
    if (landed && std::fabs(w->velocity.y) <= 0.1f) {
        e->action = kBombResting;
        e->counter = 0;
        e->index = kFirstCountdown;
    }
    return true;
}

bool Rest(Task* task) {
    EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    if (Touched(e)) {
        Explode(task);
        return false;
    }
    const qzVector& v = w->velocity;
    const bool still = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < 0.05f && (w->flags & kEnemyLanded);
    // Once still, the land is not probed again, so the landed flag keeps its value and the bomb
    // stays put until its velocity or that flag is changed elsewhere. A held bomb is not moved
    // here at all.
    if (!still && !(e->flags & kBombHeldFlag)) {
        GravityStep(e, w);
        LandResponses(e, w);
    }
    e->scale.z = e->scale.z > kGlowStep ? e->scale.z - kGlowStep : 0.0f;
    // The interval shrinks with each tick. Exec raises the counter after this step, so index 15
    // lasts 16 frames, 14 lasts 15, and index 1 lasts 2, about 135 frames in total. Fly sets the
    // index to 15 on entry, so the decrement meets zero before it could wrap.
    if (e->counter > e->index) {
        e->counter = 0;
        if (--e->index == 0) {
            Explode(task);
            return false;
        }
    }
    return true;
}

// The blast's end: the fade runs out, the bomb is done. False once deleted.
bool Fade(Task* task) {
    EntityData* e = task->entity;
    // Starts from the 0 set by Explode and drops below -1 after about 21 calls. The blast shape
    // keeps its full radius meanwhile.
    e->scale.y -= 0.05f;
    if (e->scale.y < -1.0f) {
        e->action = kBombDone;
        TaskDelete(task);
        return false;
    }
    return true;
}

// Any hit of this frame on an object of collision list 9.
bool TouchesList9(const EntityData* e) {
    const CollisionInfo* info = e->colli;
    if (!info) return false;
    for (const CollisionHitRecord& hit : info->hits) {
        // An otherShape of 0xFF ends the list of hits, so the records behind it are not read.
        if (hit.otherShape == 0xFF) break;
        const CollisionInfo* other = hit.other && hit.other->entity ? hit.other->entity->colli : nullptr;
        if (other && other->type == 9) return true;
    }
    return false;
}

// The bomb marks itself and its thrower (the task it is a child of).
void MarkBlastHit(Task* task) {
    // Blast may call this on many frames; setting a bit again changes nothing. The task word and
    // the thrower's entity flags are separate places that happen to use the same bit value.
    task->spare1.u |= kBombBlastMark;
    Task* thrower = task->parent;
    if (thrower && thrower->entity) thrower->entity->flags |= kBombThrowerMark;
}

bool Blast(Task* task) {
    EntityData* e = task->entity;
    // Checked ahead of the time-stop return, so hits are still marked while the blast is frozen.
    if (TouchesList9(e)) MarkBlastHit(task);
    if (TimeStopMask) return true;
    const float limit = IsLarge(e) ? 37.5f : 25.0f;
    e->rot.y += 256;
    if (e->scale.x < limit) {
        // Clamped because 37.5 is not a whole number of steps from 5: the large blast goes from 37
        // to 37.5 on its 33rd step. The others reach 25 in 20.
        e->scale.x = e->scale.x + 1.0f < limit ? e->scale.x + 1.0f : limit;
        SetShapeRadius(task, 1, e->scale.x);
        return true;
    }
    return Fade(task);
}

// Grows both blast shapes together. Unlike Blast it never looks for list 9 objects, so a column
// bomb marks neither itself nor its thrower.
bool ColumnBlast(Task* task) {
    EntityData* e = task->entity;
    if (TimeStopMask) return true;
    if (e->scale.x < 25.0f) {
        e->scale.x += 1.0f;
        SetShapeRadius(task, 1, e->scale.x);
        SetShapeRadius(task, 3, e->scale.x);
        return true;
    }
    return Fade(task);
}

// Waits for the owner to clear the held flag, then starts the flight on the next frame. A bomb let
// go early keeps the scale it had reached, since nothing grows it later.
void GrowIn(Task* task) {
    EntityData* e = task->entity;
    if (!(e->flags & kBombHeldFlag)) {
        e->action = kBombFlying;
        return;
    }
    e->scale.x = Approach(e->scale.x, 1.0f, 0.1f);
    e->scale.y = Approach(e->scale.y, 1.0f, 0.1f);
    if (IsLarge(e)) {
        EnemyWork* w = WorkOf(task);
        w->auxV1.x = Approach(w->auxV1.x, 2.0f, 0.1f);
    }
}

std::int32_t HeadingTo(const qzVector& from, int player) {
    const EntityData* p = player >= 0 && player < 8 ? PlayerEntities[player] : nullptr;
    if (!p) return 0;
    // Measured from +z towards +x in units of 65536 per turn: a player straight along +x gives
    // about 16384. A missing player gives heading 0.
    return static_cast<std::int32_t>(std::atan2(p->pos.x - from.x, p->pos.z - from.z) * kAngPerRad);
}

const qzObject* Model(int which) {
    // Binding a reference to the cache slot stores the lookup for later draws. A failed lookup
    // leaves it null and is tried again next time.
    const qzObject*& model = EnemyBombModels[which];
    if (!model) model = static_cast<const qzObject*>(DataLibGetSymbol(kBombModelSymbols[which]));
    return model;
}

// The large bomb's mesh at the frame of its own animation counter: every
// large bomb shares the model, so each sets its frame right before it draws.
void LargeMeshStep(int time) {
    // The kind value 2 doubles as the index of the large model in the symbol table.
    const qzObject* model = Model(kBombLarge);
    auto* mesh = model ? static_cast<qzChunkModel*>(model->model.get()) : nullptr;
    if (!EnemyBombLargeMeshAnim)
        EnemyBombLargeMeshAnim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(kBombLargeMeshAnimSymbol));
    if (mesh && EnemyBombLargeMeshAnim) MeshFrameAnimApply(mesh, time, EnemyBombLargeMeshAnim);
}

// The model at the position scaled by (sx, sy, sz) (the plain and large
// bombs by (size, fade, size)), raised by `lift`.
void DrawScaled(const EntityData* e, int which, float lift, float sx, float sy, float sz, float factor) {
    // Leaves without a pop when the push fails, which keeps the matrix stack balanced.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + lift, e->pos.z);
    // Scaling after the translation leaves the position and the lift unscaled.
    qzMtxScale(sx, sy, sz);
    if (factor != 1.0f) qzMtxScale(factor, factor, factor);
    if (const qzObject* model = Model(which)) qzObjectDraw(model);
    qzMtxPop();
}

} // namespace

EnemyTexSlot EnemyBombTexSlot;
const qzObject* EnemyBombModels[kBombModels];
const MeshFrameAnim* EnemyBombLargeMeshAnim;

int EnemyBombBlastMarked(const Task* bomb) { return bomb && (bomb->spare1.u & kBombBlastMark) ? 1 : 0; }

float EnemyBombThrowSpeed(float distance) {
    // The cap is reached at about 92 units; a player 50 units away gives 0.65.
    const float speed = 0.013f * distance;
    return speed < 1.2f ? speed : 1.2f;
}

void EnemyBombTexLoad() {
    EnemyTexLoad(&EnemyBombTexSlot, "E_BOMTEX");
    // Explode creates an enemy explosion, so its texture is loaded along with the bomb's.
    ExplosionTexLoad();
}

Task* EnemyBombCreate(Task* parent, const qzVector* position, int kind, int launch) {
    if (kind == kBombRingPot) {
        if (Rand01() < 0.95f) {
            // From here on it is an ordinary plain bomb, with collision and carry kind. Only a
            // held launch can leave this block still as a ring pot.
            kind = kBombPlain;
        } else if (launch != kBombHeld) {
            const qzVector at = {position->x, position->y - 10.0f, position->z};
            // The counters go up only if the ring was really created. The caller gets null either
            // way, so null does not have to mean failure.
            if (TobitiriCreate(&at, HeadingTo(*position, NearestPlayer(position)))) ScatteredRingCountersRaise();
            return nullptr;
        }
    }
    Task* task = parent ? TaskCreateChild(kTaskEntity, EnemyBombExec, parent)
                        : TaskCreateWithWork(kTaskEntity, 3, EnemyBombExec, "EnemyBombExecutor");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    e->command = static_cast<std::uint8_t>(kind);
    e->pos = *position;
    if (kind != kBombRingPot && !CollisionByKind(task, kind)) {
        TaskDelete(task);
        return nullptr;
    }
    // The ring pot (kind 4) gets an enemy work as well: it flies, rests and
    // ticks down through the same steps as the other kinds, which read the
    // work every frame; without one they would have nothing to read.
    EnemyWork* w = EnemyInit(task);
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    if (launch == kBombThrown) {
        const int n = NearestPlayer(position);
        const std::int32_t yaw = MoveAngleToPlayer(task, n);
        const float speed = EnemyBombThrowSpeed(std::sqrt(EnemyPlayerDistance2(n, e)));
        qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxRotY(&m, yaw);
        // The upward speed is fixed and only the forward speed follows the distance. With 0.06 of
        // gravity per frame the bomb is back at launch height after about 66 frames, having
        // covered about 0.86 of the distance while the speed is under its cap.
        const qzVector arc = {0.0f, 2.0f, speed};
        qzVecTransform(&m, &arc, &w->velocity);
        w->aimAngle = yaw;
    } else {
        // The other launches keep the zero velocity from EnemyInit, so a placed bomb simply drops.
        Play(0x4004, e->pos, 127);
    }
    if (IsCarriable(e)) {
        ObjectSetCarryKind(e, kind == kBombPlain ? 10 : 12);
        // Must stay ahead of the kBombHeld branch below, which sets this flag again.
        e->flags = static_cast<std::uint16_t>(e->flags & ~kBombHeldFlag);
    }
    e->scale = {1.0f, 1.0f, 1.0f};
    w->auxV1.x = IsLarge(e) ? 0.5f : 1.0f;
    e->rot.x = static_cast<std::int32_t>(Rand01() * 65536.0f);
    e->rot.z = static_cast<std::int32_t>(Rand01() * 65536.0f);
    w->turnStep = 224;
    w->probeOffset = {0.0f, 0.0f, 0.0f};
    const bool large = IsLarge(e);
    w->headHeight = large ? 12.0f : 3.0f;
    w->wallRadius = large ? 10.0f : 3.0f;
    w->footOffset = large ? -10.0f : -3.0f;
    w->wallBounce = 0.7f;
    w->floorBounce = 0.5f;
    w->floorFriction = 0.5f;
    w->gravity = 0.7f;
    w->auxF0 = 2.0f;
    w->home = e->pos;
    if (launch == kBombHeld) {
        e->flags |= kBombHeldFlag;
        e->scale.x = e->scale.y = 0.0f;
        e->action = kBombGrowingIn;
    } else {
        e->action = kBombFlying;
    }
    task->destructor = EnemyDestructor;
    task->display = EnemyBombDisplay;
    // Has to come after the scale and action are set above, which would otherwise turn the blast
    // back into a flying bomb of size 1.
    if (launch == kBombExplode) Explode(task);
    EnemyBombTexLoad();
    return task;
}

// No distance clip: a bomb far from the players and the camera still ticks
// down and explodes, and its thrower still hears of its blast.
void EnemyBombExec(Task* task) {
    // A parent whose exec has become TaskDelete is on its way out, and the bomb goes with it in
    // whatever state it is.
    if (task->parent && task->parent->exec == TaskDelete) {
        TaskDelete(task);
        return;
    }
    EntityData* e = task->entity;
    switch (e->action) {
    case kBombFlying: Fly(task); break;
    case kBombResting: Rest(task); break;
    case kBombBlast:
        // False means the task is already deleted, so nothing below may touch it. Fly and Rest
        // never delete it, so a bomb that explodes there carries on to the shared steps.
        if (!Blast(task)) return;
        break;
    case kBombColumnBlast:
        if (!ColumnBlast(task)) return;
        break;
    case kBombGrowingIn: GrowIn(task); return;
    default: TaskDelete(task); return;
    }
    const bool stopped = TimeStopMask != 0;
    if (IsLarge(e) && !stopped) {
        EnemyWork* w = WorkOf(task);
        ++w->timer2;
        w->auxV1.x = Approach(w->auxV1.x, 2.0f, 0.1f);
        // The sensor swells with the model: its radius is the size factor.
        SetShapeRadius(task, kBombSensorShape, w->auxV1.x);
    }
    // A held bomb is not entered in the collision list and its counter stands still, which pauses
    // the countdown while it is carried.
    if (e->flags & kBombHeldFlag) return;
    CollisionListAdd(task);
    if (!stopped) ++e->counter;
}

void EnemyBombDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    const bool blast = e->action == kBombBlast || e->action == kBombColumnBlast || e->action == kBombDone;
    if (EnemyBombTexSlot.list) qzTexListSetCurrent(EnemyBombTexSlot.list);
    switch (e->command) {
    case kBombPlain:
    case kBombLarge: {
        if (blast) return;
        EnemyAddedColour added;
        // The blink: a red flash on the first three frames after each tick.
        if (e->action == kBombResting && e->counter <= 2) added.Add(1.0f, 2.0f, -2.0f, -2.0f);
        const bool large = e->command == kBombLarge;
        if (large && w) LargeMeshStep(w->timer2);
        DrawScaled(e, large ? 2 : 0, 0.0f, e->scale.x, e->scale.y, e->scale.x, large && w ? w->auxV1.x : 1.0f);
        return;
    }
    case kBombContact:
    case kBombColumn:
        if (e->action == kBombColumnBlast) {
            // The column's width follows the blast radius, while its height scale and lift stay
            // fixed.
            DrawScaled(e, 3, 5.0f, e->scale.x, 10.0f, e->scale.x, 1.0f);
        } else if (!blast) {
            DrawScaled(e, 1, 0.0f, e->scale.x, e->scale.y, e->scale.x, 1.0f);
        }
        return;
    case kBombRingPot:
        if (!blast) DrawScaled(e, 4, 0.0f, e->scale.x, e->scale.y, e->scale.x, 1.0f);
        return;
    default: return;
    }
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    DataLibraryForgetRegister([] {
        // Emptied slots make Model and LargeMeshStep look the symbols up again at the next draw
        // instead of using old addresses. The constant exists only so that this registration runs
        // during static initialisation.
        for (auto& m : EnemyBombModels) m = nullptr;
        EnemyBombLargeMeshAnim = nullptr;
    });
    return true;
}();

} // namespace
