// The launch pad "STROCKET": it fuels a rocket, raises it, takes on the
// nearest player standing by it, turns the rocket toward its fixed target
// (yaw first, then pitch) and fires it; the rocket flies straight at 9 a frame
// with the player seated on it and explodes on arrival. A pad may wait for
// one of the stage's switches. Models and the rocket's destructor are the
// common ride-on rocket's.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/object/o_rocket.h"
#include "src/object/o_switch.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stg30_RizadUrov/stg30_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Tag given to the tagged allocator both when the pad's work is allocated and when it is released.
constexpr const char* kFile = "o_fr_rocket";
// Converts radians to binary angles with 65536 units to a full turn: 65536 / (2 * pi) = 10430.378,
// so pi / 2 comes out at about 0x4000.
constexpr float kUnits = 10430.378f;
// Serves as the step per frame and as the arrival distance, so a rocket never steps beyond its
// target.
constexpr float kSpeed = 9.0f;
constexpr std::uint32_t kShapeOff = 0x10;

using platform::crt::Rand01;
RocketWork* WorkOf(Task* t) { return static_cast<RocketWork*>(t->work2); }
bool Steep(const EntityData* pad) { return pad->command == kRocketSteep; }

// Turns v about the vertical axis. The roll of 0 fills the matrix with the identity first, because
// qzMtxRotY turns the matrix it is given.
qzVector TurnedY(std::int32_t angle, const qzVector& v) {
    qzMatrix m;
    qzMtxRotZMake(&m, 0);
    if (angle) qzMtxRotY(&m, angle);
    qzVector out;
    qzVecTransform(&m, &v, &out);
    return out;
}

// Limits a turn to 768 units a frame, about 4.2 degrees. A difference of 2000 is worked off as
// 768, 768 and 464.
std::int32_t Clamp768(std::int32_t d) { return d > 768 ? 768 : d < -768 ? -768 : d; }

// Shape 0 is a capsule along the body, with its centre mirrored for a steep pad; shape 1 is a
// sphere of radius 2 at the origin. The capsule's damage starts as 0xE6 without its low two bits,
// 0xE4, and StRocketShipExec changes those bits later.
CollisionShape ShipShape(int n, bool steep) {
    CollisionShape s{};
    s.contact = 0x77;
    s.angX = 0x4000;
    if (n == 0) {
        s.kind = kShapeCapsule;
        s.damage = 0xE6 & ~3;
        s.flags = 0x00800600;
        s.centre = {4.5f, steep ? -9.4f : 9.4f, 0.0f};
        s.a = 2.4f;
        s.b = 6.0f;
    } else {
        s.kind = kShapeSphere;
        s.flags = 0x00800200;
        s.a = 2.0f;
    }
    return s;
}

// The nozzle (or a direction through the same turn) of a rocket.
qzVector Nozzle(const EntityData* r, bool steep, const qzVector& local, bool direction) {
    // Repeats the turns of StRocketShipDisplay so that the exhaust stays with the drawn body. For
    // a direction both translations are left out, so only the rotation acts on the vector.
    qzMatrix m;
    qzMtxRotZMake(&m, 0);
    if (!direction) qzMtxTranslate(&m, r->pos.x, r->pos.y, r->pos.z);
    if (r->rot.y) qzMtxRotY(&m, r->rot.y);
    if (r->rot.z) qzMtxRotZ(&m, r->rot.z);
    qzMtxRotY(&m, 0x4000);
    qzMtxRotZ(&m, -0x4000);
    qzMtxRotX(&m, 0x4000);
    if (!direction) qzMtxTranslate(&m, steep ? 8.1f : -8.1f, 5.0f, 0.0f);
    qzVector out;
    qzPointTransform(&m, &local, &out, direction ? 1 : 0);
    return out;
}

// Puts the rocket in its rest pose. On a steep pad it stands 10 units along the pad's own x axis
// and is pitched up by a quarter turn. It runs at set-up and again on each waiting frame of the
// pad.
void PadPlaceRocket(const EntityData* pad, EntityData* r) {
    r->pos = pad->pos;
    if (Steep(pad)) {
        const qzVector off = TurnedY(pad->rot.y, {10.0f, 0.0f, 0.0f});
        r->pos.x += off.x;
        r->pos.z += off.z;
    }
    r->rot = {0, pad->rot.y, Steep(pad) ? 0x4000 : 0};
}

void StRocketShipExec(Task* task);
void StRocketShipDisplay(Task* task);

// Needs a parent pad whose work already exists; otherwise it returns before any handler is
// installed. Command 0xFF means that nobody is aboard; on boarding it becomes the player number, 0
// or 1.
void StRocketShipInit(Task* task) {
    Task* pad = task->parent;
    if (!pad || !WorkOf(pad)) return;
    const bool steep = Steep(pad->entity);
    const CollisionShape shapes[2] = {ShipShape(0, steep), ShipShape(1, steep)};
    CollisionInit(task, shapes, 2, 4);
    task->exec = StRocketShipExec;
    task->destructor = RocketBodyFree;
    task->display = StRocketShipDisplay;
    EntityData* r = task->entity;
    PadPlaceRocket(pad->entity, r);
    r->command = 0xFF;
    r->action = kBodyIdle;
    task->spare1.i = 0;
}

void StRocketShipExec(Task* task) {
    EntityData* r = task->entity;
    CollisionShape* s = r->colli ? r->colli->shapes : nullptr;
    // Without a rider the rocket only restores its capsule and stays in the collision list; the
    // pad moves it.
    if (r->command == 0xFF) {
        if (s) {
            s[0].flags &= ~kShapeOff;
            s[0].damage &= static_cast<std::uint8_t>(~3);
        }
        CollisionListAdd(task);
        return;
    }
    const Task* pad = task->parent;
    // Time stop holds the rocket, except while the pad's index is set, which lasts from boarding
    // to launch. A rocket in flight therefore stops with everything else.
    if (TimeStopMask && !(pad && pad->entity->index)) return;
    // Counts the frames since boarding; the vibration and the damage bits below are timed by it.
    ++task->spare1.i;
    const qzVector d = {r->scale.x - r->pos.x, r->scale.y - r->pos.y, r->scale.z - r->pos.z};
    if (r->action == kBodyFlying) {
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The arrival test comes before the move, so len is at least 9 when it is divided by. A
        // target 100 units away takes 11 steps, leaving 1, and the rocket explodes on the 12th
        // flying frame.
        if (len < kSpeed) {
            const qzVector still = {0.0f, 0.0f, 0.0f};
            EffSpawnBomb(&r->pos, &still, 15.0f);
            task->exec = TaskDelete;
            return;
        }
        r->pos = {r->pos.x + d.x * kSpeed / len, r->pos.y + d.y * kSpeed / len, r->pos.z + d.z * kSpeed / len};
    }
    const int rider = r->command;
    // Fires on every 19th frame after boarding; the first time it passes 3, later times 1.
    if (task->spare1.i % 19 == 0) VibrationStart(rider, task->spare1.i == 19 ? 3 : 1, 60, 1);
    const bool steep = pad && Steep(pad->entity);
    if (r->action == kBodyFlying) {
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // d was measured before the move, so this is the same step the rocket has just made; the
        // exhaust takes over part of it.
        const qzVector step = len > 0.0f ? qzVector{d.x * kSpeed / len, d.y * kSpeed / len, d.z * kSpeed / len}
                                         : qzVector{0.0f, 0.0f, 0.0f};
        const qzVector at = Nozzle(r, steep, {0.0f, 0.0f, 0.0f}, false);
        qzVector v = Nozzle(r, steep, {0.0f, -0.2f, 0.0f}, true);
        // Per axis the stretch is drawn before the jitter (named, so every
        // compiler draws them in that order).
        const auto drift = [](float along) {
            const float stretch = 0.5f + 0.5f * Rand01();
            const float jitter = 0.25f * (Rand01() - 0.5f);
            return along * stretch + jitter;
        };
        v.x += drift(step.x);
        v.y += drift(step.y);
        v.z += drift(step.z);
        if (ParticleRecord* p = EffSpawnRocketThrust(&at, &v, 3.5f + 3.0f * Rand01())) p->colour = 0xA0FFFFFFu;
    }
    if (s) {
        s[0].flags |= kShapeOff;
        // From the 11th frame on the low two damage bits become 2, turning 0xE4 into 0xE6.
        if (task->spare1.i > 10) s[0].damage = static_cast<std::uint8_t>((s[0].damage & 0xFE) | 2);
    }
    // The seat offset follows the rocket's yaw but not its pitch, and lies one unit further back
    // in flight.
    const qzVector seat = TurnedY(r->rot.y, r->action == kBodyFlying ? qzVector{-4.0f, -6.0f, 0.0f}
                                                                      : qzVector{-3.0f, -6.0f, 0.0f});
    // The rider's position is written anew each frame; this is what keeps the player on the moving
    // rocket.
    if (rider < 2) {
        PlayerSetPosition(rider, r->pos.x + seat.x, r->pos.y + seat.y, r->pos.z + seat.z);
        if (PlayerEntities[rider]) PlayerEntities[rider]->rot = {0, -r->rot.y, 0};
    }
    SePlayTimed(0x1019, pad, 1, 0, 30);
    CollisionListAdd(task);
}

void StRocketShipDisplay(Task* task) {
    const EntityData* r = task->entity;
    // The matrix is pushed last in the test, so this return never leaves a push without its pop.
    if (!RocketModels.body || !qzMtxPush()) return;
    const Task* pad = task->parent;
    const bool steep = pad && Steep(pad->entity);
    qzTexListSetCurrent(RocketModels.texList);
    qzMtxTranslateOrTop(nullptr, r->pos.x, r->pos.y, r->pos.z);
    if (r->rot.y) qzMtxRotYOrTop(nullptr, r->rot.y);
    if (r->rot.z) qzMtxRotZOrTop(nullptr, r->rot.z);
    if (r->rot.x) qzMtxRotXOrTop(nullptr, r->rot.x);
    qzMtxRotYOrTop(nullptr, 0x4000);
    qzMtxRotZOrTop(nullptr, -0x4000);
    qzMtxRotXOrTop(nullptr, 0x4000);
    // The offset is the negative of the one in Nozzle, so the model's origin and the exhaust lie
    // on opposite sides of the rocket's position.
    qzMtxTranslateOrTop(nullptr, steep ? -8.1f : 8.1f, -5.0f, 0.0f);
    if (steep) qzMtxRotYOrTop(nullptr, 0x8000);
    qzChunkModelDrawCached(RocketModels.body);
    qzMtxPop();
}

void StRocketExec(Task* task);
void StRocketDisplay(Task* task);
void StRocketDestroy(Task* task);

// One frame of aiming, run by the pad on its rocket. The angles come from the rocket's place to
// the target kept in its scale, by the same formula as StRocketTargetSteep.
void Turn(Task* task) {
    EntityData* e = task->entity;
    RocketWork* w = WorkOf(task);
    Task* ship = w->body;
    if (!ship || !ship->entity) return;
    EntityData* r = ship->entity;
    const qzVector d = {r->scale.x - r->pos.x, r->scale.y - r->pos.y, r->scale.z - r->pos.z};
    const auto yaw = static_cast<std::int32_t>(-std::atan2(d.x, d.z) * kUnits);
    const auto pitch = static_cast<std::int32_t>(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kUnits);
    // The cast to 16 bits picks the shorter way round: from -0x7F00 to 0x7F00 the difference
    // 0xFE00 becomes -512. Pitch starts to move only once the yaw difference is zero.
    const auto dy = static_cast<std::int16_t>(yaw - r->rot.y);
    if (dy) r->rot.y = static_cast<std::int16_t>(r->rot.y + Clamp768(dy));
    else r->rot.z = static_cast<std::int16_t>(r->rot.z + Clamp768(static_cast<std::int16_t>(pitch - r->rot.z)));
    r->pos.y = e->pos.y + 8.0f;
    const float rr = Rand01();
    if (rr < 0.6f) {
        const bool steep = Steep(e);
        const qzVector at = Nozzle(r, steep, {0.0f, 0.0f, 0.0f}, false);
        qzVector v = Nozzle(r, steep, {0.0f, -0.3f, 0.0f}, true);
        v.x += 0.8f * (Rand01() - 0.5f);
        v.y += 0.8f * (Rand01() - 0.5f);
        v.z += 0.8f * (Rand01() - 0.5f);
        const float size = 2.0f + Rand01();
        EffSpawnRocketThrustB(&at, &v, size, r->pos.y + 1.0f + size);
    }
    ++e->counter;
    // Launch needs both angles exact and more than 7 frames of aiming. rise is 1 at boarding and
    // loses 0.5 per matching frame, so the earliest launch is the ninth call.
    if (static_cast<std::int16_t>(r->rot.y) == static_cast<std::int16_t>(yaw) &&
        static_cast<std::int16_t>(r->rot.z) == static_cast<std::int16_t>(pitch) && e->counter > 7) {
        w->rise -= 0.5f;
        if (w->rise <= 0.0f) {
            w->rise = 0.0f;
            PlayerSetCommand(r->command, 9, 77);
            r->action = kBodyFlying;
            r->index = 1;
            // The pad lets go of the flying rocket, which remains its child task, and the next
            // waiting frame creates a new one. Clearing index makes the pad obey time stop again.
            w->body = nullptr;
            e->action = kRocketWaiting;
            e->counter = 0;
            e->index = 0;
        }
    }
}

void StRocketExec(Task* task) {
    EntityData* e = task->entity;
    RocketWork* w = WorkOf(task);
    // Range clipping applies only before the first ride. The pad's destructor deletes its
    // children, and a rocket in flight may be one of them.
    if (w->rides == 0 && ClipObjectByPlacementRange(task)) return;
    const int p = NearestPlayer(&e->pos);
    int candidate = -1;
    if (p >= 0 && p < 2 && PlayerEntities[p]) {
        const qzVector& q = PlayerEntities[p]->pos;
        const float dx = q.x - e->pos.x, dy = q.y - e->pos.y, dz = q.z - e->pos.z;
        if (dx * dx + dy * dy + dz * dz < 60.0f * 60.0f) candidate = p;
    }
    const bool frozen = TimeStopMask != 0;
    // Time stop halts the waiting state. The ready state still runs so that a player can board a
    // raised rocket, and aiming runs because index is set.
    if (!frozen || e->action == kRocketReady || e->index) {
        if (e->action == kRocketWaiting) {
            if (!w->body) w->body = TaskCreateChild(kTaskEntity, StRocketShipInit, task);
            if (w->body && w->body->entity) {
                EntityData* r = w->body->entity;
                r->command = 0xFF;
                PadPlaceRocket(e, r);
                w->rise = 0.0f;
                w->hatch = 0.0f;
                // Bit 0 of rot.x says that the pad waits for a switch and rot.z holds the switch
                // number; neither is used as an angle here.
                if (!(e->rot.x & 1) || SwitchIsOn(e->rot.z)) {
                    e->action = kRocketReady;
                    SePlay(0x1005);
                }
            }
        } else if (e->action == kRocketReady) {
            if (!frozen) {
                w->rise += 0.5f;
                // Renewed on each unfrozen frame while a player is near, so control stays off
                // until boarding.
                if (candidate >= 0 && PlayerWorks[candidate]) PlayerWorks[candidate]->noControlTimer = 5;
            }
            // rise reaches 1 on the second ready frame, the climb of 8 units takes 16 frames at
            // 0.5, and hatch goes 3, 6, 7 from the frame of arrival. Boarding is thus possible
            // from about the 19th ready frame.
            if (w->rise >= 1.0f && w->body && w->body->entity) {
                w->rise = 1.0f;
                EntityData* r = w->body->entity;
                if (!frozen) r->pos.y += 0.5f;
                if (r->pos.y >= e->pos.y + 8.0f) {
                    r->pos.y = e->pos.y + 8.0f;
                    if (!frozen) w->hatch = std::fmin(w->hatch + 3.0f, 7.0f);
                    if (w->hatch >= 7.0f && candidate >= 0) {
                        // The pad's scale holds the target position, not a size, and the rocket
                        // receives it the same way. It must be set before aiming starts, because
                        // Turn and the flight read it.
                        r->scale = e->scale;
                        r->command = static_cast<std::uint8_t>(candidate);
                        r->action = kBodyAboard;
                        PlayerSetCommand(candidate, 9, 76);
                        ++w->rides;
                        e->action = kRocketAiming;
                        e->counter = 0;
                        if (PlayerEntities[candidate]) PlayerEntities[candidate]->rot = {0, r->rot.y, 0};
                        e->index = 1;
                    }
                }
            }
        } else if (e->action == kRocketAiming) {
            Turn(task);
        }
    }
    if (PlayerWithinRadius(&e->pos, RocketModels.launcherRadius + 32.0f)) e->flags |= 0x100u;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void StRocketDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!RocketModels.launcher || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(RocketModels.texList);
    qzChunkModelDrawCached(RocketModels.launcher);
    qzMtxPop();
}

// The land object is taken out of the dynamic land before it is freed. Children go before the
// work, since a rocket's set-up reads the work of its pad.
void StRocketDestroy(Task* task) {
    RocketWork* w = WorkOf(task);
    if (!w) return;
    if (w->land) {
        LandDynamicRemove(task, w->land);
        LandDynamicFree(w->land);
        w->land = nullptr;
    }
    TaskDeleteChildren(task);
    MemFreeTagged(w, kFile, 377);
    task->work2 = nullptr;
}

} // namespace

bool StRocketTargetSteep(const qzVector* pad, const qzVector* target, std::int32_t* yaw) {
    const qzVector d = {target->x - pad->x, target->y - pad->y, target->z - pad->z};
    *yaw = static_cast<std::int32_t>(-std::atan2(d.x, d.z) * kUnits);
    // More than 0x2000, 45 degrees, counts as steep. A target 200 up and 100 across gives about
    // 11548 and is steep; one 100 up and 100 across is not.
    const auto pitch = static_cast<std::int16_t>(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kUnits);
    return pitch > 0x2000;
}

void ObjectStRocket(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<RocketWork*>(MemCallocTagged(1, sizeof(RocketWork), kFile, 293));
    // A failed allocation returns before exec, display and destructor are replaced.
    if (!w) return;
    task->work2 = w;
    task->exec = StRocketExec;
    task->display = StRocketDisplay;
    task->destructor = StRocketDestroy;
    EntityData* e = task->entity;
    e->action = kRocketWaiting;
    std::int32_t yaw = 0;
    e->command = StRocketTargetSteep(&e->pos, &e->scale, &yaw) ? kRocketSteep : 0;
    // The yaw toward the target replaces whatever yaw the placement gave.
    e->rot.y = yaw;
    if (RocketModels.launcherNode) {
        if (qzObject* r = LandDynamicAlloc()) {
            // Each pad works on its own copy of the launcher node, so its position and yaw can be
            // written without changing the shared model.
            std::memcpy(r, RocketModels.launcherNode, sizeof(qzObject));
            r->evalFlags &= ~3u;
            r->ang[0] = 0, r->ang[1] = e->rot.y, r->ang[2] = 0;
            r->pos[0] = e->pos.x, r->pos[1] = e->pos.y, r->pos[2] = e->pos.z;
            w->land = r;
            LandDynamicAdd(0x101u | LandDynamicSizeClass(RocketModels.launcherRadius + 5.0f), r, task);
        }
    }
    // Reduces the switch fields to one flag bit and a number from 0 to 31; a rot.z of 0x25 becomes
    // 5.
    e->rot.x &= 1;
    e->rot.z &= 0x1F;
}
