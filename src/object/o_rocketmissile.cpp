// The rocket missile: loading by kind (repeat, once, switch, enemies cleared),
// the rise out of the pod, aiming yaw first then pitch, the flight at 5.1 a
// frame, the hit written into the linked objects' words for one frame, and
// the hit body that follows the missile and hurts once it has flown a while.
#include "src/world/enemy_work.h"
#include "src/object/o_rocketmissile.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/o_container.h"
#include "src/object/o_switch.h"
#include "src/object/object_hooks.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/player/playersub.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

// Runs a launch pod as a task whose entity action picks one state handler a frame, while a
// MissileWork block at work2 holds the missile's position, angles and animation progress. The path
// is loading, rising, aiming, flying and hit, then by kind back to loading or on to spent. A child
// task copies the missile's position for its collision capsule, and the flight reads that child's
// hit flag and frame count to end early. A hit is published as pointers into the work block, so
// the block must stay until AfterHit clears them.
MissileModelSet MissileModels;

namespace {
constexpr const char* kSource = "OBJECT/o_rocketmissile";
constexpr float kAngleScale = 10430.38f;
constexpr float kSpeed = 5.1f;
constexpr std::int32_t kTurnStep = 320;

MissileWork* WorkOf(Task* t) { return static_cast<MissileWork*>(t->work2); }
// The placement's rotation words double as settings: rot.x has the kind in bits 0 and 1 and
// hanging in bit 4, rot.z has the key (0 to 31) in its low five bits and the free flag in 0x80.
bool Hanging(const EntityData* e) { return e->rot.x & 0x10; }
int Kind(const EntityData* e) { return e->rot.x & 3; }
int Key(const EntityData* e) { return e->rot.z & 0x1F; }
bool Free(const EntityData* e) { return e->rot.z & 0x80; }
using platform::crt::Rand01;
float Spread(float r) { return (Rand01() * 2.0f - 1.0f) * r; }

qzMatrix Unit() { return qzMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}; }

// The missile's frame: translate to it, then yaw and pitch. A point in it
// lands in the world (the translation counts); a direction is only turned.
qzVector InMissileFrame(const MissileWork* w, const qzVector& local, bool direction) {
    qzMatrix m = Unit();
    qzMtxTranslate(&m, w->pos.x, w->pos.y, w->pos.z);
    qzMtxRotY(&m, w->yaw);
    qzMtxRotZ(&m, w->pitch);
    qzVector out{};
    qzPointTransform(&m, &local, &out, direction ? 1 : 0);
    return out;
}


void MissileHome(Task* task) {
    MissileWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    w->pos = e->pos;
    w->yaw = e->rot.y;
    w->pitch = w->roll = 0;
    w->fin = w->lift = 0.0f;
}

bool KeyLinked(int key) {
    for (const ObjLinkSlot& s : ObjLinkTable)
        if (s.link && (s.key & 0xFFFF) == key) return true;
    return false;
}

// Looks for a player within 6.5 units of the pad point, lower number first. padFree also serves as
// the previous frame's state: command is raised only on the step from free to occupied, so a
// player who stays on the pad through a launch has to step off before it is raised again.
void PadStep(Task* task) {
    EntityData* e = task->entity;
    MissileWork* w = WorkOf(task);
    const qzVector pad = MissilePadPoint(task);
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p || !(p->flags & 3)) continue;
        const float dx = p->pos.x - pad.x, dy = p->pos.y - pad.y, dz = p->pos.z - pad.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) >= 6.5f) continue;
        w->padPlayer = n;
        if (e->command == 0 && w->padFree > 0.0f) e->command = 1;
        w->padFree = 0.0f;
        return;
    }
    w->padFree = 1.0f;
}

// The missile stays in the pod until its conditions hold together: kind 2 needs its switch on,
// kind 3 a player within 100 units and an enemy counter of zero for the key, and a pod without the
// free flag also needs an object linked under its key.
void Loading(Task* task) {
    EntityData* e = task->entity;
    MissileWork* w = WorkOf(task);
    MissileHome(task);
    bool wait = false;
    if (Kind(e) == 2 && !SwitchIsOn(Key(e))) wait = true;
    if (Kind(e) == 3 && (!PlayerWithinRadius(&w->pos, 100.0f) || EnemyTagCounters[Key(e)] != 0)) wait = true;
    if (!Free(e) && !KeyLinked(Key(e))) wait = true;
    if (wait) return;
    e->action = kMissileRising;
    SePlayAt(0x1005, &w->pos.x, nullptr, 0, 0);
}

void Rising(Task* task) {
    EntityData* e = task->entity;
    MissileWork* w = WorkOf(task);
    // Three movements follow one another, each held back by an early return: lift to 1 in about 20
    // frames, the climb at 0.05 a frame towards 9 units, then the fins to 7 in about 24 frames.
    w->lift = std::fmin(w->lift + 0.05f, 1.0f);
    if (w->lift < 1.0f) return;
    const float sign = Hanging(e) ? -1.0f : 1.0f;
    const float above = (w->pos.y - e->pos.y) * sign;
    if (above < 9.0f) {
        w->pos.y = e->pos.y + sign * std::fmin(above + 0.05f, 9.0f);
        return;
    }
    if (w->fin < 7.0f) {
        w->fin = std::fmin(w->fin + 0.3f, 7.0f);
        return;
    }
    // PadStep has already run this frame, so zero means a player is on the pad now. The counter
    // restarts because Aiming uses it as the phase of its sway.
    if (w->padFree == 0.0f) {
        w->flame = 0.0f;
        e->action = kMissileAiming;
        e->counter = 0;
    }
}

void Aiming(Task* task) {
    EntityData* e = task->entity;
    MissileWork* w = WorkOf(task);
    // The target point is kept in the entity's scale. Angles run 65536 to a turn and kAngleScale
    // converts radians to them: a target as high as it is far gives an atan2 of 0.785, so a pitch
    // of about 8192, which is 45 degrees.
    const qzVector d{e->scale.x - w->pos.x, e->scale.y - w->pos.y, e->scale.z - w->pos.z};
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    auto pitch = static_cast<std::int32_t>(std::atan2(d.y, horizontal) * kAngleScale);
    auto yaw = static_cast<std::int32_t>(std::atan2(d.z, d.x) * -kAngleScale);
    if (Hanging(e)) {
        pitch = -pitch;
        yaw = 0x8000 - static_cast<std::int32_t>(std::atan2(d.z, d.x) * kAngleScale);
    }
    // Yaw first: the pitch turns only once the yaw matches. The match is read
    // after the turn: the missile bobs while it aims, so the pitch it needs
    // moves a little every frame.
    const bool aimed = AngleTurnToward(&w->yaw, yaw, kTurnStep) && AngleTurnToward(&w->pitch, pitch, kTurnStep);
    const float sign = Hanging(e) ? -1.0f : 1.0f;
    // The roll swings 10 degrees either way (182.04445 units to a degree) and repeats after 64
    // frames: at counter 16 the angle is 16384, a quarter turn, and the roll is 1820. The height
    // is set from the pod each frame, so the bobbing doesn't add up.
    w->roll = static_cast<std::int32_t>(qzSinAng(e->counter * 1024) * 10.0f * 182.04445f);
    w->pos.y = e->pos.y + sign * 9.0f + qzSinAng(e->counter * 1536) * 0.3f;
    ++e->counter;
    const qzVector nozzle = InMissileFrame(w, {-0.2f, 0.0f, 0.0f}, false);
    qzVector speed = InMissileFrame(w, {-2.7f, 0.0f, 0.0f}, true);
    speed.x += Spread(0.4f), speed.y += Spread(0.4f), speed.z += Spread(0.4f);
    const float scale = 3.5f + Rand01() * 2.0f;
    EffSpawnRocketThrustB(&nozzle, &speed, scale, e->pos.y + 1.5f + scale);
    SePlayTimedAt(0x1019, task, &w->pos.x, 0, 0, 30);
    // The steps below advance only on frames where both angles match; a frame off target pauses
    // them without losing progress. Lift runs back to 0 in about 20 frames, then the flame grows
    // to full in about 15, then the missile leaves.
    if (!aimed) return;
    w->lift = std::fmax(w->lift - 0.05f, 0.0f);
    if (w->lift > 0.0f) return;
    w->flame = std::fmin(w->flame + 0.07f, 1.0f);
    if (w->flame < 1.0f) return;
    e->counter = 0;
    e->action = kMissileFlying;
    VibrationStart(w->padPlayer, 5, 50, 1);
}

Task* HitBody(Task* pod) { return pod->firstChild; }

void Flying(Task* task) {
    EntityData* e = task->entity;
    MissileWork* w = WorkOf(task);
    const qzVector d{e->scale.x - w->pos.x, e->scale.y - w->pos.y, e->scale.z - w->pos.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Task* body = HitBody(task);
    // Touches count only once the hit body has counted 16 frames of flight, about 80 units of
    // travel, so contact around the launch doesn't end the flight at once.
    const bool touched = body && body->spare1.i > 15 && body->entity && body->entity->colli &&
                         (body->entity->colli->flags & kColliTouched);
    // The direction is worked out anew from the remaining way each frame. With 51 units left k is
    // 0.1 and the missile moves 5.1 units. Less than one step left means arrival, which also keeps
    // the division away from zero.
    if (length >= kSpeed && !touched) {
        const float k = kSpeed / length;
        w->pos.x += d.x * k, w->pos.y += d.y * k, w->pos.z += d.z * k;
        if (length > 10.2f) {
            const qzVector nozzle = InMissileFrame(w, {-0.2f, 0.0f, 0.0f}, false);
            const qzVector speed{d.x * 0.5f + Spread(0.15f), d.y * 0.5f + Spread(0.15f), d.z * 0.5f + Spread(0.15f)};
            EffSpawnRocketThrust(&nozzle, &speed, 3.0f + Rand01() * 2.0f);
        }
        SePlayTimedAt(0x1019, task, &w->pos.x, 0, 0, 30);
        return;
    }
    // After a touch the missile explodes where it is; on arrival it snaps to the exact target,
    // since part of a step may be left.
    if (!touched) w->pos = {e->scale.x, e->scale.y, e->scale.z};
    // Linked slots get the address of w->pos, not a copy, so they see whatever the work block
    // holds until AfterHit clears them.
    for (ObjLinkSlot& s : ObjLinkTable)
        if (s.link && (s.key & 0xFFFF) == Key(e)) *s.link = &w->pos;
    e->action = kMissileHit;
    const qzVector push{d.x * 0.2f, d.y * 0.2f, d.z * 0.2f};
    EffSpawnBomb(&w->pos, &push, 15.0f);
}

void AfterHit(Task* task) {
    EntityData* e = task->entity;
    MissileWork* w = WorkOf(task);
    switch (Kind(e)) {
    case 0: e->action = kMissileLoading; break;
    case 1: e->action = kMissileSpent; break;
    case 2:
        e->action = kMissileLoading;
        // Without this the switch would still be on and Loading could start the next rise at once.
        SwitchTurnOffQuiet(Key(e));
        break;
    default: break;  // idle until placed again
    }
    MissileHome(task);
    w->flame = 0.0f;
    e->command = 0;
    // Comparing addresses leaves alone a slot that another pod has filled.
    for (ObjLinkSlot& s : ObjLinkTable)
        if (s.link && *s.link == &w->pos) *s.link = nullptr;
}

CollisionShape HitShape(bool free) {
    CollisionShape s{};
    s.attribute = free ? 0x13 : 0;
    s.kind = kShapeCapsule;
    s.contact = 0x77;
    s.damage = 0xF6;
    s.flags = 0x600;
    s.centre = {4.7f, 0.4f, 0.0f};
    s.a = 2.4f;
    s.b = 6.0f;
    s.c = 5.0f;
    s.word = 0x4000;
    return s;
}

} // namespace

// Only the pod's yaw turns the offset; the position is added afterwards. A standing pod at x 100
// with yaw 0 has its pad at x 84.9 and 2.6 up, a hanging one at x 115.1 and 2.6 down.
qzVector MissilePadPoint(const Task* pod) {
    const EntityData* e = pod->entity;
    qzMatrix m = Unit();
    qzMtxRotY(&m, e->rot.y);
    const qzVector local = Hanging(e) ? qzVector{15.1f, -2.6f, 0.0f} : qzVector{-15.1f, 2.6f, 0.0f};
    qzVector out{};
    qzVecTransform(&m, &local, &out);
    return {e->pos.x + out.x, e->pos.y + out.y, e->pos.z + out.z};
}

void ObjectRocketMissile(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The block comes zeroed, so padFree starts as occupied and a player already on the pad when
    // the pod loads doesn't raise command.
    auto* w = static_cast<MissileWork*>(MemCallocTagged(1, sizeof(MissileWork), kSource, 261));
    if (!w) return;
    task->work2 = w;
    EntityData* e = task->entity;
    task->display = MissileDraw;
    task->exec = MissileExec;
    task->destructor = MissileFree;
    e->action = kMissileLoading;
    const bool hanging = e->rot.x & 0x10;
    MissileHome(task);
    if (MissileModels.podNode) {
        if (qzObject* r = LandDynamicAlloc()) {
            std::memcpy(r, MissileModels.podNode, sizeof(qzObject));
            r->evalFlags &= ~3u;
            r->ang[0] = 0, r->ang[1] = e->rot.y, r->ang[2] = hanging ? 0x8000 : 0;
            r->pos[0] = e->pos.x, r->pos[1] = e->pos.y, r->pos[2] = e->pos.z;
            w->land = r;
            LandDynamicAdd(0x1 | LandDynamicSizeClass(MissileModels.podRadius + 5.0f), r, task);
        }
    }
    e->rot.x &= 0x1F;
    // Bits outside the settings are dropped, and a hanging pod gets a real half turn: 0x1E5
    // becomes 0x8085, which still reads as key 5 with the free flag.
    e->rot.z = (e->rot.z & 0x9F) | (hanging ? 0x8000 : 0);
    // The child is created after work2 is set, as MissileHitStart gives up without it.
    TaskCreateChild(kTaskEntity, MissileHitStart, task);
    if (task->setEntry && task->setEntry->user) e->action = kMissileSpent;
}

void MissileExec(Task* task) {
    EntityData* e = task->entity;
    // Clipping stops once the missile flies: through flight and hit the work block has to stay,
    // because linked slots may point into it.
    if (e->action < kMissileFlying && ClipObjectByPlacementRange(task)) return;
    // The pad is checked before the time stop, so stepping on it during a stop raises command and
    // lets the pod run on.
    PadStep(task);
    if (TimeStopMask && e->command == 0) return;
    switch (e->action) {
    case kMissileLoading: Loading(task); break;
    case kMissileRising: Rising(task); break;
    case kMissileAiming: Aiming(task); break;
    case kMissileFlying: Flying(task); break;
    case kMissileHit: AfterHit(task); break;
    default: break;
    }
}

void MissileHitStart(Task* task) {
    const Task* pod = task->parent;
    const MissileWork* w = pod ? static_cast<const MissileWork*>(pod->work2) : nullptr;
    if (!w) return;
    const bool free = Free(pod->entity);
    const CollisionShape s = HitShape(free);
    if (!CollisionInit(task, &s, 1, free ? 3 : 4)) return;
    task->exec = MissileHitExec;
    task->destructor = NullTaskFunc;
    MissileHitExec(task);
}

void MissileHitExec(Task* task) {
    const Task* pod = task->parent;
    const MissileWork* w = static_cast<const MissileWork*>(pod->work2);
    EntityData* e = task->entity;
    e->pos = w->pos;
    e->rot = {0, w->yaw + (Hanging(pod->entity) ? 0x8000 : 0), w->pitch};
    std::uint8_t& damage = e->colli->shapes[0].damage;
    if (pod->entity->action == kMissileFlying) {
        // Counts flight frames up to 16, then arms the shape by setting the low two damage bits to
        // 2, for example 0xF4 to 0xF6. Outside flight the bits and the count go back to zero, so
        // each launch starts unarmed.
        if (task->spare1.i < 16) ++task->spare1.i;
        if (task->spare1.i >= 16) damage = static_cast<std::uint8_t>((damage & ~3) | 2);
    } else {
        damage = static_cast<std::uint8_t>(damage & ~3);
        task->spare1.i = 0;
    }
    CollisionListAdd(task);
}

void MissileDraw(Task* task) {
    const EntityData* e = task->entity;
    const MissileWork* w = WorkOf(task);
    if (!w || !MissileModels.pod || !qzMtxPush()) return;
    qzTexListSetCurrent(MissileModels.texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (Hanging(e)) qzMtxRotZOrTop(nullptr, 0x8000);
    // The pod is lit by the stage's lights near it, as the ride-on rocket's
    // launcher.
    LightsGatherNear(&e->pos, MissileModels.podRadius);
    const qzAngle3 angles{0, e->rot.y, Hanging(e) ? 0x8000 : 0};
    LightsApply(&e->pos, &angles);
    qzChunkModelDrawCached(MissileModels.pod);
    LightsEnd();
    if (MissileModels.button && qzMtxPush()) {
        // The lit button shows through the dark stages' fog.
        const bool fogOff = StageGlowFlag && FogOnFlag;
        if (fogOff) qzFogSwitch(0);
        // The button stands at 2.6 while the pad is free and sinks to 1.6 under a player.
        qzMtxTranslateOrTop(nullptr, -15.1f, 1.6f + w->padFree, 0.0f);
        qzChunkModelDrawCached(MissileModels.button);
        if (fogOff) qzFogSwitch(1);
        qzMtxPop();
    }
    qzMtxPop();
    const bool shown = e->action == kMissileRising || e->action == kMissileAiming || e->action == kMissileFlying;
    if (!shown || !MissileModels.missile || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, w->pos.x, w->pos.y, w->pos.z);
    qzMtxRotYOrTop(nullptr, w->yaw);
    qzMtxRotZOrTop(nullptr, w->pitch);
    qzMtxRotXOrTop(nullptr, w->roll);
    if (Hanging(e)) qzMtxRotZOrTop(nullptr, 0x8000);
    qzChunkModelDrawCached(MissileModels.missile);
    if (MissileModels.flame) DrawChunkModelMaterialColour(MissileFlameColour(w->flame, StageFrameCounter), MissileModels.flame);
    qzMtxPop();
}

std::uint32_t MissileFlameColour(float strength, std::uint32_t frame) {
    float f = strength < 0.0f ? 0.0f : strength > 1.0f ? 1.0f : strength;
    // Full strength on an odd frame gives 0.6 x 255 = 153, so the colour is 0xFF999999.
    if (frame & 1) f *= 0.6f;
    const auto c = static_cast<std::uint32_t>(f * 255.0f);
    return 0xFF000000u | c << 16 | c << 8 | c;
}

// A spent pod stays spent when placed again; the land record goes back to its
// pool and the work block stays in its slot for the deletion to free.
void MissileFree(Task* task) {
    MissileWork* w = WorkOf(task);
    if (task->entity->action == kMissileSpent && task->setEntry) task->setEntry->user = 1;
    if (w && w->land) {
        // The record leaves the land list before it returns to the pool, or the list would still
        // hold a freed entry.
        LandDynamicRemove(task, w->land);
        LandDynamicFree(w->land);
        w->land = nullptr;
    }
    TaskDeleteChildren(task);
}
