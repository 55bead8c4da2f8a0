// The ride-on rocket: the launcher that raises a body (at once or on its
// switch), opens its hatch and waits for a rider, aims the body yaw first
// then pitch, and lets it fly; the body carries the rider in its seat to the
// destination at 9 a frame and explodes there.
#include "src/object/o_rocket.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/object/o_switch.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

// Runs the rocket as two tasks, a launcher and its child body, that steer each other through their
// entity fields. The launcher goes from waiting to ready to aiming and back to waiting; the body
// goes from idle to aboard to flying and ends in the explosion. At boarding the launcher hands the
// body its destination (in scale) and the rider's number (in command), and after aiming it lets go
// of the body and can raise another. A flying body still reads its launcher as parent, so the
// launcher is not clipped by distance while rides is nonzero.
RocketModelSet RocketModels;

namespace {
constexpr const char* kSource = "OBJECT/o_rocket";
// Radians to 16-bit angle units, 65536 / (2 * pi): a quarter turn of 1.5708 becomes 16384.
constexpr float kAngleScale = 10430.38f;
constexpr float kFlightSpeed = 9.0f;
// Set on the body's handle shape while a rider is aboard and cleared while there is none.
constexpr std::uint32_t kShapeOff = 0x10;

RocketWork* WorkOf(Task* t) { return static_cast<RocketWork*>(t->work2); }
// Pass a launcher's entity: on a body the command byte holds the rider's number, not this mark.
bool Steep(const EntityData* e) { return e->command == kRocketSteep; }
using platform::crt::Rand01;
// Maps a random 0..1 onto -r..r; 0.75 with r = 0.4 gives 0.2.
float Spread(float r) { return (Rand01() * 2.0f - 1.0f) * r; }
qzMatrix Unit() { return qzMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}; }

qzVector TurnedY(std::int32_t angle, const qzVector& v) {
    qzMatrix m = Unit();
    qzMtxRotY(&m, angle);
    qzVector out{};
    qzVecTransform(&m, &v, &out);
    return out;
}


// The nozzle frame of a body: its position and angles, the fixed turns and
// the shift to the nozzle. A point in it lands in the world (the translation
// counts); a direction is only turned.
qzVector Nozzle(const EntityData* body, bool steep, const qzVector& local, bool direction) {
    qzMatrix m = Unit();
    qzMtxTranslate(&m, body->pos.x, body->pos.y, body->pos.z);
    qzMtxRotY(&m, body->rot.y);
    qzMtxRotZ(&m, body->rot.z);
    qzMtxRotX(&m, body->rot.x);
    // These turns and the shift below repeat those of RocketBodyDraw, so that the smoke leaves the
    // body where it is drawn; change both together.
    qzMtxRotY(&m, 0x4000);
    qzMtxRotZ(&m, -0x4000);
    qzMtxRotX(&m, 0x4000);
    qzMtxTranslate(&m, steep ? 8.1f : -8.1f, 5.0f, 0.0f);
    qzVector out{};
    qzPointTransform(&m, &local, &out, direction ? 1 : 0);
    return out;
}

// Shape 0 is the capsule of the hull, shape 1 the sphere of the handle that Boarder looks for. The
// sphere keeps a zero centre, and RocketBodyStart adapts the capsule to the launcher.
CollisionShape BodyShape(int n) {
    CollisionShape s{};
    s.contact = 0x77;
    s.word = 0x4000;
    if (n == 0) {
        s.kind = kShapeCapsule;
        s.damage = 0xE6;
        s.flags = 0x800600;
        s.centre = {4.5f, 9.4f, 0.0f};
        s.a = 2.4f;
        s.b = 6.0f;
    } else {
        s.kind = kShapeSphere;
        s.flags = 0x800200;
        s.a = 2.0f;
    }
    return s;
}

// A player touching the body's handle (its shape 1) this frame; -1 when none.
int Boarder(Task* body) {
    const CollisionInfo* c = body->entity ? body->entity->colli : nullptr;
    if (!c || !(c->flags & kColliTouched)) return -1;
    for (const CollisionHitRecord& h : c->hits) {
        // An other-shape of 0xFF ends the list of hits.
        if (h.otherShape == 0xFF) break;
        if (h.ownShape != 1 || !h.other) continue;
        const int p = TaskGetPlayerNumber(h.other);
        if (p >= 0) return p;
    }
    return -1;
}

void Board(Task* task, Task* body, int p) {
    EntityData* e = task->entity;
    EntityData* b = body->entity;
    b->scale = e->scale;
    b->command = static_cast<std::uint8_t>(p);
    b->action = kBodyAboard;
    // The mask at boarding is kept here and, at the end, in the launcher's index. A nonzero
    // launcher index lets the aiming and the ride go on during a time stop that was already
    // running; RocketExec clears it once time runs again.
    b->index = TimeStopMask;
    PlayerSetCommand(p, 9, 76);
    ++WorkOf(task)->rides;
    e->action = kRocketAiming;
    e->counter = 0;
    // The rider is turned to the body's heading; this is done for players 0 and 1 alone.
    if (p < 2 && PlayerEntities[p]) PlayerEntities[p]->rot = {0, b->rot.y, 0};
    e->index = TimeStopMask;
}

// Works through three stages in order: rise to 1, body up to 8 above the launcher, hatch to 7.
// Each returns until it is done, so nobody can board earlier. A time stop freezes the movement,
// but a finished rocket can still be boarded.
void Ready(Task* task, bool stopped) {
    EntityData* e = task->entity;
    RocketWork* w = WorkOf(task);
    Task* body = w->body;
    if (!stopped) w->rise = std::fmin(w->rise + 0.05f, 1.0f);
    if (w->rise < 1.0f || !body || !body->entity) return;
    float& y = body->entity->pos.y;
    const float top = e->pos.y + 8.0f;
    if (y < top) {
        if (!stopped) y = std::fmin(y + 0.15f, top);
        return;
    }
    if (w->hatch < 7.0f) {
        if (!stopped) w->hatch = std::fmin(w->hatch + 0.3f, 7.0f);
        return;
    }
    const int p = Boarder(body);
    if (p >= 0) Board(task, body, p);
}

void Aim(Task* task) {
    EntityData* e = task->entity;
    RocketWork* w = WorkOf(task);
    Task* body = w->body;
    if (!body || !body->entity) return;
    EntityData* b = body->entity;
    const qzVector d{e->scale.x - b->pos.x, e->scale.y - b->pos.y, e->scale.z - b->pos.z};
    const auto pitch = static_cast<std::int32_t>(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kAngleScale);
    // The sign is turned because a positive y rotation swings +x toward -z: a destination straight
    // along +z gives -16384.
    const auto yaw = static_cast<std::int32_t>(std::atan2(d.z, d.x) * -kAngleScale);
    // The && holds the pitch back until the yaw has arrived. Each turns by 256 units a frame,
    // about 1.4 degrees, so a quarter turn takes 64 frames.
    const bool aimed = AngleTurnToward(&b->rot.y, yaw, 256) && AngleTurnToward(&b->rot.z, pitch, 256);
    const qzVector nozzle = Nozzle(b, Steep(e), {0.0f, -0.3f, 0.0f}, false);
    qzVector speed = Nozzle(b, Steep(e), {0.0f, -2.7f, 0.0f}, true);
    speed.x += Spread(0.4f), speed.y += Spread(0.4f), speed.z += Spread(0.4f);
    const float scale = 3.5f + Rand01() * 2.5f;
    if (ParticleRecord* r = EffSpawnRocketThrustB(&nozzle, &speed, scale, e->pos.y + 1.0f + scale)) r->colour = 0x90ffffffu;
    ++e->counter;
    // Even a rocket that already points the right way waits until the eighth frame; then rise has
    // to run back to 0 before the flight begins.
    if (!aimed || e->counter <= 7) return;
    w->rise = std::fmax(w->rise - 0.05f, 0.0f);
    if (w->rise > 0.0f) return;
    PlayerSetCommand(b->command, 9, 77);
    e->action = kRocketWaiting;
    e->counter = 0;
    b->action = kBodyFlying;
    // Letting go of the body allows the waiting mode to make the next one while this one flies. It
    // stays a child of the launcher and is deleted with it.
    w->body = nullptr;
}

} // namespace

// The physics kind matters in flight alone; before that the riders share one seat.
qzVector RocketSeat(int physicsKind, bool flying) {
    if (!flying) return {-3.0f, -6.0f, 0.0f};
    switch (physicsKind) {
    case 0: case 1: return {-4.3f, -4.9f, 0.0f};
    case 4: return {-5.6f, -6.0f, 0.0f};
    case 5: return {-3.5f, -5.6f, 0.0f};
    case 8: return {-4.0f, -5.4f, 0.0f};
    case 12: return {-4.0f, -6.0f, 0.0f};
    case 15: return {-4.1f, -5.3f, 0.0f};
    case 16: return {-6.0f, -6.0f, 0.0f};
    default: return {-4.0f, -6.0f, 0.0f};  // kinds without a seat of their own sit as kind 12
    }
}

void ObjectRocket(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<RocketWork*>(MemCallocTagged(1, sizeof(RocketWork), kSource, 298));
    // Exec is still this function, so the setup is tried again on the next run.
    if (!w) return;
    task->work2 = w;
    task->exec = RocketExec;
    task->display = RocketDraw;
    task->destructor = RocketFree;
    EntityData* e = task->entity;
    e->action = kRocketWaiting;
    const qzVector d{e->scale.x - e->pos.x, e->scale.y - e->pos.y, e->scale.z - e->pos.z};
    e->rot.y = static_cast<std::int32_t>(std::atan2(d.z, d.x) * -kAngleScale);
    const auto climb = static_cast<std::int32_t>(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kAngleScale);
    // 8192 is 45 degrees: a climb of 30 degrees (5461) is not steep, one of 60 (10922) is. The
    // mask turns a downward climb such as -4096 into 61440, so that counts as steep too.
    e->command = (climb & 0xFFFF) > 8192 ? kRocketSteep : 0;
    if (RocketModels.launcherNode) {
        if (qzObject* r = LandDynamicAlloc()) {
            // The model node is shared, so the launcher's place and heading go into a copy of its
            // own.
            std::memcpy(r, RocketModels.launcherNode, sizeof(qzObject));
            r->evalFlags &= ~3u;
            r->ang[0] = 0, r->ang[1] = e->rot.y, r->ang[2] = 0;
            r->pos[0] = e->pos.x, r->pos[1] = e->pos.y, r->pos[2] = e->pos.z;
            w->land = r;
            LandDynamicAdd(0x101 | LandDynamicSizeClass(RocketModels.launcherRadius + 5.0f), r, task);
        }
    }
    // From here on these angles are settings for RocketExec: bit 0 of rot.x makes the rocket wait
    // for a switch, and rot.z is that switch's number, 0 to 31.
    e->rot.x &= 1;
    e->rot.z &= 0x1F;
}

void RocketExec(Task* task) {
    EntityData* e = task->entity;
    RocketWork* w = WorkOf(task);
    if (w->rides == 0 && ClipObjectByPlacementRange(task)) return;
    const bool stopped = TimeStopMask != 0;
    if (!stopped) e->index = 0;
    // A time stop holds the waiting and aiming modes unless the index was set at boarding. The
    // ready mode still runs, since Ready deals with the stop itself.
    if (!(stopped && e->action != kRocketReady && e->index == 0)) {
        switch (e->action) {
        case kRocketWaiting:
            if (!w->body && (!(e->rot.x & 1) || SwitchIsOn(e->rot.z))) {
                w->body = TaskCreateChild(kTaskEntity, RocketBodyStart, task);
                if (w->body) {
                    e->action = kRocketReady;
                    SePlay(0x1005);
                }
            }
            // A body is present in this mode just in the frame that made it, so this sets it up
            // once; the hatch is still at 7 from an earlier ride.
            if (w->body && w->body->entity) {
                EntityData* b = w->body->entity;
                b->command = 0xFF;
                const qzVector shift = Steep(e) ? TurnedY(e->rot.y, {10.0f, 0.0f, 0.0f}) : qzVector{0.0f, 0.0f, 0.0f};
                b->pos = {e->pos.x + shift.x, e->pos.y + shift.y - 1.5f, e->pos.z + shift.z};
                b->rot = {0, e->rot.y, Steep(e) ? 0x4000 : 0};
                w->rise = w->hatch = 0.0f;
            }
            break;
        case kRocketReady: Ready(task, stopped); break;
        case kRocketAiming: Aim(task); break;
        default: break;
        }
    }
    const float reach = RocketModels.launcherRadius + 32.0f;
    if (PlayerWithinRadius(&e->pos, reach)) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100);
}

void RocketBodyStart(Task* task) {
    Task* launcher = task->parent;
    const EntityData* l = launcher->entity;
    const bool steep = Steep(l);
    CollisionShape shapes[2] = {BodyShape(0), BodyShape(1)};
    // Clears the low two damage bits, 0xE6 to 0xE4, until a ride has lasted more than ten frames.
    shapes[0].damage &= static_cast<std::uint8_t>(~3);
    if (steep) shapes[0].centre.y = -9.4f;
    // On failure exec is unchanged, so the body tries again on its next run.
    if (!CollisionInit(task, shapes, 2, 4)) return;
    task->exec = RocketBodyExec;
    task->destructor = RocketBodyFree;
    task->display = RocketBodyDraw;
    EntityData* b = task->entity;
    const qzVector off = TurnedY(l->rot.y, steep ? qzVector{-5.0f, -13.0f, 0.0f} : qzVector{-5.0f, -10.0f, 0.0f});
    b->pos = {l->pos.x + off.x, l->pos.y + off.y, l->pos.z + off.z};
    b->rot = {0, l->rot.y, steep ? 0x4000 : 0};
    b->command = 0xFF;
    b->action = kBodyIdle;
    task->spare1.i = 0;
}

void RocketBodyExec(Task* task) {
    Task* launcher = task->parent;
    EntityData* l = launcher->entity;
    EntityData* b = task->entity;
    CollisionShape* s = b->colli->shapes;
    // 0xFF read as a signed byte is -1, which means no rider; the body then just offers its
    // handle.
    if (static_cast<std::int8_t>(b->command) < 0) {
        s[1].flags &= ~kShapeOff;
        s[0].damage &= static_cast<std::uint8_t>(~3);
        CollisionListAdd(task);
        return;
    }
    const int rider = b->command;
    // The ride halts in a time stop unless it was boarded during one, and in any case while the
    // rider's own bit is set: mask 1 halts rider 0, but not rider 1 if the launcher's index is
    // nonzero.
    if ((l->index == 0 && TimeStopMask) || (TimeStopMask & (1 << rider))) {
        CollisionListAdd(task);
        return;
    }
    if (TimeStopMask == 0) l->index = 0;
    ++task->spare1.i;
    const qzVector d{b->scale.x - b->pos.x, b->scale.y - b->pos.y, b->scale.z - b->pos.z};
    if (b->action == kBodyFlying) {
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Stopping below one step avoids overshooting: from 20 away the body moves to 11, then to
        // 2, and explodes on the third frame. The end of the stage sets it off at any distance.
        if (length >= kFlightSpeed && !StageOver) {
            const float k = kFlightSpeed / length;
            const qzVector step{d.x * k, d.y * k, d.z * k};
            b->pos.x += step.x, b->pos.y += step.y, b->pos.z += step.z;
            if (task->spare1.i % 19 == 0) VibrationStart(rider, 1, 60, 1);
            const qzVector nozzle = Nozzle(b, Steep(l), {0.0f, -0.2f, 0.0f}, false);
            const qzVector speed{step.x * (0.5f + Rand01() * 0.5f) + Spread(0.125f),
                                 step.y * (0.5f + Rand01() * 0.5f) + Spread(0.125f),
                                 step.z * (0.5f + Rand01() * 0.5f) + Spread(0.125f)};
            if (ParticleRecord* r = EffSpawnRocketThrust(&nozzle, &speed, 3.5f + Rand01() * 3.0f)) r->colour = 0xa0ffffffu;
        } else {
            b->pos = b->scale;
            const qzVector still{0.0f, 0.0f, 0.0f};
            EffSpawnBomb(&b->pos, &still, 15.0f);
            // The action stays at flying, so RocketBodyFree still counts this ride as finished.
            task->exec = TaskDelete;
            PlayerSetCommand(rider, 15, 0);
            return;
        }
    }
    s[1].flags |= kShapeOff;
    // Ride frames start at 1, so from the eleventh on the hull's damage byte goes from 0xE4 back
    // to 0xE6.
    if (task->spare1.i > 10) s[0].damage = static_cast<std::uint8_t>((s[0].damage & ~1) | 2);
    const bool flying = b->action == kBodyFlying;
    const int physics = rider < 2 && PlayerWorks[rider] ? PlayerWorks[rider]->physicsKind : 0;
    qzMatrix m = Unit();
    qzMtxTranslate(&m, b->pos.x, b->pos.y, b->pos.z);
    qzMtxRotY(&m, b->rot.y);
    // The seat frame uses the yaw and, for a steep flight, a full quarter turn; the body's real
    // pitch is left out, so the rider does not tilt with it.
    const bool tilted = flying && Steep(l);
    if (tilted) qzMtxRotZ(&m, 0x4000);
    const qzVector seat = RocketSeat(physics, flying);
    qzVector at{};
    qzPointTransform(&m, &seat, &at, 0);
    PlayerSetPosition(rider, at.x, at.y, at.z);
    if (rider < 2 && PlayerEntities[rider]) {
        std::int32_t ax = 0, ay = 0, az = 0;
        MatrixToAnglesB(&m, &ax, &ay, &az);
        PlayerEntities[rider]->rot = {ax, -ay, az};
    }
    SePlayTimed(0x1019, l, 0, 0, 30);
    CollisionListAdd(task);
}

void RocketBodyFree(Task* task) {
    Task* launcher = task->parent;
    const EntityData* b = task->entity;
    RocketWork* w = launcher ? WorkOf(launcher) : nullptr;
    // Frees the rider and takes back the count made in Board, which lets the launcher be clipped
    // again once rides is 0.
    if (b && b->action == kBodyFlying) {
        PlayerSetCommand(b->command, 15, 0);
        if (w && w->rides > 0) --w->rides;
    }
    // After launch the launcher may already hold a newer body, and that pointer must stay.
    if (w && w->body == task) w->body = nullptr;
}

void RocketDraw(Task* task) {
    const EntityData* e = task->entity;
    // The model is tested before the push, so that no return leaves a matrix on the stack.
    if (!RocketModels.launcher || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(RocketModels.texList);
    // Lit by the stage's lights near the launcher, with the control flags
    // 0x2400 for this draw only.
    LightsGatherNear(&e->pos, RocketModels.launcherRadius);
    const qzAngle3 angles{0, e->rot.y, 0};
    LightsApply(&e->pos, &angles);
    const auto savedFlags = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzChunkModelDrawCached(RocketModels.launcher);
    qzControlFlags = savedFlags;
    LightsEnd();
    qzMtxPop();
}

void RocketBodyDraw(Task* task) {
    const EntityData* b = task->entity;
    if (!RocketModels.body || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, b->pos.x, b->pos.y, b->pos.z);
    qzMtxRotYOrTop(nullptr, b->rot.y);
    qzMtxRotZOrTop(nullptr, b->rot.z);
    qzMtxRotXOrTop(nullptr, b->rot.x);
    qzMtxRotYOrTop(nullptr, 0x4000);
    qzMtxRotZOrTop(nullptr, -0x4000);
    qzMtxRotXOrTop(nullptr, 0x4000);
    // The shift must match the one in Nozzle. Steepness comes from the launcher, as the body's
    // command byte is taken by the rider.
    qzMtxTranslateOrTop(nullptr, Steep(task->parent->entity) ? 8.1f : -8.1f, 5.0f, 0.0f);
    qzTexListSetCurrent(RocketModels.texList);
    qzChunkModelDrawCached(RocketModels.body);
    qzMtxPop();
}

// The land record goes back to its pool and the bodies go with the launcher;
// the work block stays in its slot for the deletion to free.
void RocketFree(Task* task) {
    RocketWork* w = WorkOf(task);
    if (w && w->land) {
        LandDynamicRemove(task, w->land);
        LandDynamicFree(w->land);
        w->land = nullptr;
    }
    // The bodies go while the launcher's work block still exists, because RocketBodyFree reaches
    // it through the parent to change rides and body.
    TaskDeleteChildren(task);
}
