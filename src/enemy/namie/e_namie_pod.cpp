// The pods of the pod carrier robots: attached to the robot, drifting off,
// homing in on the nearest player, the large and small blasts with the chain
// step, and the drawing of a robot's pods as one run.
#include "src/enemy/namie/e_namie.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/Spark/e_spark.h"
#include "src/enemy/enemy_damage.h"
#include "src/figure/zwalker/zwa_lockon.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

// Runs each pod as a child task of its robot: it follows its mount, drifts away on release, homes
// in on a player and ends in a large or small blast. PodExec picks the step for the pod's action
// and then adds the pod to the collision list and advances its counters. Several fields change
// meaning on the way: scale is the mount offset until a blast, then the blast's radius and fade,
// and command goes from mount number to explosion kind. Pods find each other through the robot's
// child list, which both the chain step and the drawing walk.
int PodSoundSlot = 0;

namespace {

// P0 the pod (ignores its own list until released), P1 the blast (off until
// it explodes; hurts players and objects).
const CollisionShape kPodShapes[2] = {
    {0, kShapeSphere, 0x07, 0x21, 0x100400, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x70, 0xEE, 0x10, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};
// Part of P0's starting flags. Attached clears it at release, so that pods in flight can touch
// others of their own list.
constexpr std::uint32_t kPodIgnoresList = 0x100000;
// Over the 300 homing frames this carries a pod at most about 720 units.
constexpr float kPodSpeed = 2.4f;
constexpr float kChainRange = 30.0f;
constexpr int kChainFrames = 15;
// An explosion kind kept in the entity's command, next to 0 and 1 for a leading large blast and 8
// and 9 for one that joins.
constexpr std::uint8_t kKindSmallBlast = 5;

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }

qzVector Turned(const qzVector& v, std::int32_t yaw, std::int32_t pitch = 0) {
    qzMatrix m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    qzMtxRotY(&m, yaw);
    qzMtxRotZ(&m, pitch);
    qzVector out;
    qzVecTransform(&m, &v, &out);
    return out;
}

// The robot's kind; while the robot is being deleted (its exec no longer
// tells), the pod's own destructor does.
const PodCarrierKind& KindOf(const Task* pod) {
    if (const PodCarrierKind* k = PodCarrierKindOf(pod->parent)) return *k;
    // This works because the two kinds use different pod destructors; giving both the same one
    // would make every such pod count as E AKAHIGE's.
    return pod->destructor == AkahigeKind.podDestructor ? AkahigeKind : NamieKind;
}

// A pod sound: E NAMIE's through the robot's rotating owner slots (the slot
// advancing after each), E AKAHIGE's at the pod, owned by it.
enum PodSound { kSoundRelease, kSoundHoming, kSoundBlast };
void PlayPodSound(Task* pod, PodSound which) {
    EntityData* e = pod->entity;
    const PodCarrierKind& kind = KindOf(pod);
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    if (kind.podSoundsAtPod) {
        // Owned by the pod's task, so that its destructor stops them. The
        // release is timed (40 frames at volume 10); homing and blast play
        // once at volume 90.
        if (which == kSoundRelease) SePlayTimedAt(0x4012, pod, at, 1, 10, 40);
        else SePlayAt(which == kSoundHoming ? 0x4013 : 0x4019, at, pod, 0, 90);
        return;
    }
    // The sound owner is derived from the robot's entity, so without a robot there is nothing to
    // play it under.
    if (!pod->parent || !pod->parent->entity) return;
    const void* owner = PodSoundOwner(pod->parent->entity, PodSoundSlot);
    // The counter is shared by all robots, so a robot's first sound may fall on any of its slots.
    // Nine pods released together go round the three slots three times.
    PodSoundSlot = PodSoundSlot >= 2 ? 0 : PodSoundSlot + 1;
    switch (which) {
    case kSoundRelease: SePlayOwnedIfIdle(0x4012, owner, 110); break;
    case kSoundHoming: SePlayOwnedIfIdle(0x4013, owner, 120); break;
    case kSoundBlast: SePlayTimed(0x4019, owner, 0, 110, 120); break;
    }
}

// Any hit this frame by a shape of the lists in the mask (bit n: list n).
bool HitByLists(const EntityData* e, unsigned mask) {
    const CollisionInfo* info = e->colli;
    if (!info) return false;
    // The records are filled from the front, and the first one with otherShape 0xFF ends them.
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        const CollisionInfo* other = hit.other && hit.other->entity ? hit.other->entity->colli : nullptr;
        // The type is checked before the shift, as shifting a 32-bit value by 32 or more is
        // undefined. A type of 3 tests bit 0x8.
        if (other && other->type < 32 && (mask & (1u << other->type))) return true;
    }
    return false;
}

// The last thing that touched the pod belongs to a player: a child of a
// player task, or an object of entity kind 5 naming a player (its index byte).
bool TouchedByPlayersThing(const EntityData* e) {
    const CollisionInfo* last = e->colli ? e->colli->lastOther : nullptr;
    Task* owner = last ? last->owner : nullptr;
    if (!owner) return false;
    if (owner->parent && TaskGetPlayerNumber(owner->parent) != -1) return true;
    const EntityData* oe = owner->entity;
    // The index is range-checked before it is used to look up the player table.
    return oe && oe->mode == 5 && oe->index < 8 && PlayerTasks[oe->index];
}

// Turns scale from the mount offset into blast state: x is the radius, starting at the pod's own
// 5, and y the fade value. The offset is lost, so no step that follows the mount may run
// afterwards. The body shape goes off as the blast shape comes on.
void BlastStart(EntityData* e, Task* pod) {
    e->scale.x = 5.0f;
    e->scale.y = 0.0f;
    CollisionShapeEnable(pod, 1);
    CollisionShapeDisable(pod, 0);
}

// Another blasting pod of the same robot, of kind 0 or 1, under 15 frames
// into its blast and within 30: this one joins its blast quietly.
bool ChainJoins(Task* pod) {
    Task* robot = pod->parent;
    if (!robot || !robot->firstChild) return false;
    const EntityData* e = pod->entity;
    Task* t = robot->firstChild;
    // The children form a ring, so the walk ends on coming back to the first one.
    do {
        // The display must be checked as well as the command: before a blast, command still holds
        // the mount number, and mounts 0 and 1 would pass for large blasts.
        if (t != pod && t->display == PodEmptyDisplay && t->entity) {
            const EntityData* o = t->entity;
            const float dx = o->pos.x - e->pos.x, dy = o->pos.y - e->pos.y, dz = o->pos.z - e->pos.z;
            // Pods that joined have command 8 or 9 and do not count, so a chain does not pass on
            // from them; each joiner must be near a leading blast. Distances are compared squared:
            // (20, 20, 9) gives 881 and joins, (20, 20, 10) gives 900 and does not.
            if (o->command <= 1 && o->counter < kChainFrames && dx * dx + dy * dy + dz * dz < kChainRange * kChainRange)
                return true;
        }
        t = t->next;
    } while (t && t != robot->firstChild);
    return false;
}

// Picks the large blast's kind: 0 on the floor or 1 in the air for a leader, 8 or 9 for a pod that
// joins. A joiner gets its explosion but no sparks, sound or bomb effect, so pods going up
// together do not stack them.
void ChainStep(Task* pod, bool onFloor) {
    EntityData* e = pod->entity;
    if (ChainJoins(pod)) {
        e->command = onFloor ? 8 : 9;
        EnemyExplosionCreate(&e->pos, e->command);
        return;
    }
    e->command = onFloor ? 0 : 1;
    EnemyExplosionCreate(&e->pos, e->command);
    CreateSparks(20, &e->pos, nullptr);
    PlayPodSound(pod, kSoundBlast);
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnBomb(&e->pos, &still, 15.0f);
}

// Used for contact with the surroundings and for running out of time. It reads the landed flag, so
// PodSurroundings must have run this frame.
void Explode(Task* pod, EntityData* e, EnemyWork* w) {
    BlastStart(e, pod);
    ChainStep(pod, (w->flags & kEnemyLanded) != 0);
    e->action = kPodBlast;
    // Restarted because the counter now measures the age of the blast, which ChainJoins compares
    // with kChainFrames.
    e->counter = 0;
}

// The pod's kill check; true when it began to blow up.
bool PodDamage(Task* pod, EntityData* e, EnemyWork* w) {
    // For an attached pod whose catcher is 0xFF, the first hit from list 1 is looked up. If it
    // came from an entity of mode 6, the hit marks are dropped before the damage check below.
    // TouchedByPlayersThing does not read those marks, so it can still set the pod off.
    if (e->action == kPodAttached && w->catcher == 0xFF) {
        const Task* attack = nullptr;
        if (e->colli)
            for (const CollisionHitRecord& hit : e->colli->hits) {
                if (hit.otherShape == 0xFF) break;
                if (hit.other && hit.other->entity && hit.other->entity->colli && hit.other->entity->colli->type == 1) {
                    attack = hit.other;
                    break;
                }
            }
        if (attack && attack->entity->mode == 6) {
            e->flags &= static_cast<std::uint16_t>(~kEnemyEntityHit);
            w->flags &= static_cast<std::uint16_t>(~kEnemyDamaged);
        }
    }
    if (!EnemyCheckDamage(e, w) && !TouchedByPlayersThing(e)) return false;
    BlastStart(e, pod);
    // The large blast needs an entity hit, no lock-on link and no hit from lists 0 to 3. Anything
    // else gives the small one: a hit from list 4 alone goes large, while one that includes list 1
    // goes small.
    if (!w->lockOnMarker && (e->flags & kEnemyEntityHit) && !HitByLists(e, 0x1u | 0x2u | 0x4u | 0x8u)) {
        ChainStep(pod, false);
        e->action = kPodBlast;
    } else {
        e->command = kKindSmallBlast;
        EnemyExplosionCreate(&e->pos, kKindSmallBlast);
        CreateSparks(8, &e->pos, nullptr);
        PlayPodSound(pod, kSoundBlast);
        e->action = kPodSmallBlast;
    }
    e->counter = 0;
    // Released after the choice above, which depends on the link still being there.
    if (w->lockOnMarker) ObjectLinkRelease(w);
    return true;
}

void Attached(Task* pod, EntityData* e, EnemyWork* w) {
    Task* robot = pod->parent;
    if (PodDamage(pod, e, w)) {
        // An attached pod takes its robot with it: the robot's kill check looks for this flag, and
        // PodExec removes pods while it is set.
        if (robot && robot->entity) robot->entity->flags |= kCarrierDestroyed;
        return;
    }
    if (!robot || !robot->entity) return;
    const EntityData* r = robot->entity;
    // scale holds the mount offset here, so turning it by the robot's yaw keeps the pod in its
    // place on the robot.
    const qzVector at = Turned(e->scale, r->rot.y);
    e->pos = {r->pos.x + at.x, r->pos.y + at.y, r->pos.z + at.z};
    e->rot.y = r->rot.y;
    const auto* rw = static_cast<const EnemyWork*>(robot->work2);
    const PodCarrierKind& kind = KindOf(pod);
    // The robot's attack state is the release signal, except for the laser variant. auxB0 is
    // unsigned, so a laserVariant of -1 matches no robot and all of that kind's pods are released.
    if (r->action == kCarrierAttack && rw && rw->auxB0 != kind.laserVariant) {
        e->action = kPodDrifting;
        e->counter = 0;
        if (e->colli && e->colli->shapeCount) e->colli->shapes[0].flags &= ~kPodIgnoresList;
        PlayPodSound(pod, kSoundRelease);
    }
}

void Drifting(Task* pod, EntityData* e, EnemyWork* w, bool stopped) {
    if (PodDamage(pod, e, w)) return;
    // Pushes the pod outwards by a hundredth of its mount offset per frame, about 0.7 of it in
    // all. Mount 0, which hangs 13.9 below the robot, sinks by nearly 10 more. After that the pod
    // gets no further push until it starts homing.
    if (e->counter < kPodPushFrames && !stopped && pod->parent && pod->parent->entity) {
        const qzVector push = Turned(e->scale, pod->parent->entity->rot.y);
        e->pos.x += 0.01f * push.x;
        e->pos.y += 0.01f * push.y;
        e->pos.z += 0.01f * push.z;
    }
    PodSurroundings(pod, w, e);
    // These flags are set by the call just above. Any contact ends the drift in a large blast,
    // without a bounce.
    if (w->flags & (kEnemyCeilingTouch | kEnemyLanded | kEnemyWallTouch)) {
        Explode(pod, e, w);
        return;
    }
    if (e->counter >= kPodDriftFrames) {
        e->action = kPodHoming;
        e->counter = 0;
        // Tells the robot that its attack is over, which sends it back to patrol.
        if (pod->parent && pod->parent->entity) pod->parent->entity->flags |= kCarrierPodReleased;
        PlayPodSound(pod, kSoundHoming);
    }
}

void Homing(Task* pod, EntityData* e, EnemyWork* w, bool stopped) {
    if (PodDamage(pod, e, w)) return;
    if (!stopped) {
        // Chosen anew each frame, so a pod can change its target in flight. With no player it
        // keeps flying in its last direction.
        const EntityData* p = PlayerEntities[NearestPlayer(&e->pos)];
        if (p) {
            qzVector target = p->pos;
            if (p->colli && p->colli->shapes && p->colli->shapeCount > 0)
                CollisionShapeWorldCenter(p, &p->colli->shapes[0], &target);
            const float dx = target.x - e->pos.x, dy = target.y - e->pos.y, dz = target.z - e->pos.z;
            // atan2(dx, dz) measures from +z, while a pod's forward at yaw 0 is +x, hence the
            // quarter turn taken off: a target straight along +x gives 0.
            const int yaw = static_cast<int>(std::atan2(dx, dz) * kRadiansToAngle) - 0x4000;
            const int pitch = static_cast<int>(std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * kRadiansToAngle);
            // Pitch may change by 0x400 (5.6 degrees) a frame but yaw just by 0x100 (1.4 degrees).
            // Turning right round takes 128 frames, so a pod can be dodged sideways far more
            // easily than by height.
            AngleTurnToward(&e->rot.x, pitch, 0x400);
            AngleTurnToward(&e->rot.y, yaw, 0x100);
        }
        // Built from the angles after turning, so the pod flies where it points and at a constant
        // speed.
        w->velocity = Turned({kPodSpeed, 0.0f, 0.0f}, e->rot.y, e->rot.x);
        e->pos.x += w->velocity.x;
        e->pos.y += w->velocity.y;
        e->pos.z += w->velocity.z;
    }
    PodSurroundings(pod, w, e);
    // A pod that reaches nobody blows up by itself after 300 frames.
    if ((w->flags & (kEnemyCeilingTouch | kEnemyLanded | kEnemyWallTouch)) || e->counter >= kPodHomingFrames)
        Explode(pod, e, w);
}

// One frame of a blast; true when it is over.
bool Blast(Task* pod, EntityData* e, float step, float full) {
    // The blast first grows to its full radius, then holds it while scale.y counts down. The large
    // one goes from 5 to 25 in about 20 frames, the small one from 5 to 6 in about 25; the
    // countdown to below -1 adds about 21 more.
    if (e->scale.x < full) {
        e->scale.x += step;
        // The blast shape and the pod's overall collision radius have to grow together, so both
        // are set from the same value.
        if (e->colli && e->colli->shapeCount > 1) e->colli->shapes[1].a = e->scale.x;
        if (e->colli) e->colli->radius = e->scale.x;
    } else {
        e->scale.y -= 0.05f;
        if (e->scale.y < -1.0f) {
            // Deletion is left to the task's next run, so the pod's data is still valid when
            // control returns to PodExec.
            pod->exec = TaskDelete;
            return true;
        }
    }
    e->rot.y += 0x100;
    return false;
}

} // namespace

const void* PodSoundOwner(const EntityData* robot, int slot) {
    // The result is a key and is not read through. Adding a slot of 0 to 2 gives three distinct
    // owners, and slot 0 equals the entity's address, which also owns the robot's hum.
    return reinterpret_cast<const unsigned char*>(robot) + slot;
}

Task* PodCreate(Task* robot, const PodCarrierKind& kind, int mount) {
    if (mount < 0 || mount >= kPodMounts) return nullptr;
    Task* pod = TaskCreateChild(kTaskEntity, PodExec, robot);
    if (!pod) return nullptr;
    EntityData* e = pod->entity;
    const PodMount& m = PodMounts[mount];
    // Holds the mount number until a blast replaces it with the explosion kind.
    e->command = static_cast<std::uint8_t>(mount);
    // The offset is kept in scale for as long as the pod is attached or drifting; Attached and
    // Drifting both turn it by the robot's yaw.
    e->scale = m.offset;
    e->rot.z = m.roll;
    const qzVector at = Turned(m.offset, robot->entity->rot.y);
    // Placed on the mount at once, so the pod is in the right spot even before its first run.
    e->pos = {robot->entity->pos.x + at.x, robot->entity->pos.y + at.y, robot->entity->pos.z + at.z};
    e->rot.y = robot->entity->rot.y;
    if (!CollisionInit(pod, kPodShapes, 2, 2)) {
        TaskDelete(pod);
        return nullptr;
    }
    e->colli->flags &= static_cast<std::uint16_t>(~kColliProximity);
    EnemyWork* w = EnemyInit(pod);
    if (!w) {
        TaskDelete(pod);
        return nullptr;
    }
    w->flags |= kEnemyDeathDrive;
    e->action = kPodAttached;
    w->aimAngle = e->rot.y;
    w->probeOffset = {0.0f, 0.0f, 0.0f};
    // The land probe works with 3 units round the centre, inside the pod's hit sphere of 5. These
    // values matter when the robot has no valid box.
    w->headHeight = 3.0f;
    w->wallRadius = 3.0f;
    w->footOffset = -3.0f;
    w->wallBounce = 0.7f;
    w->floorBounce = 0.68f;
    w->floorFriction = 0.5f;
    w->gravity = 0.7f;
    w->home = e->pos;
    // The display also serves as a state mark: PodDisplay finds a run of pods by comparing this
    // address, and ChainJoins looks for the empty one.
    pod->display = PodDisplay;
    pod->destructor = kind.podDestructor;
    return pod;
}

void PodSurroundings(Task* pod, EnemyWork* w, EntityData* e) {
    const auto* box = pod->parent ? static_cast<const PodBox*>(pod->parent->work4) : nullptr;
    if (box && box->valid) {
        // The flags are worked out afresh here, otherwise a contact from an earlier frame would
        // linger. The box does not push the pod back; it just reports the contact, and a pod
        // exactly on a side still counts as inside.
        w->flags &= static_cast<std::uint16_t>(~(kEnemyCeilingTouch | kEnemyLanded | kEnemyWallTouch));
        if (e->pos.x > box->xMax || e->pos.x < box->xMin || e->pos.z > box->zMax || e->pos.z < box->zMin)
            w->flags |= kEnemyWallTouch;
        if (e->pos.y > box->yMax) w->flags |= kEnemyCeilingTouch;
        if (e->pos.y < box->yMin) w->flags |= kEnemyLanded;
        return;
    }
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
}

void PodExec(Task* task) {
    Task* robot = task->parent;
    // Checked before any state step: once the robot is destroyed or being deleted, its pods go
    // without a blast of their own.
    if (robot && robot->entity && ((robot->entity->flags & kCarrierDestroyed) || robot->exec == TaskDelete)) {
        task->exec = TaskDelete;
        return;
    }
    // A pod with a robot is not range-checked itself, since the robot's own check covers it.
    if (!robot && ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    EnemyWork* w = WorkOf(task);
    if (!w) return;
    const bool stopped = TimeStopMask != 0;
    // Remembered so that the frame in which a blast begins can be told apart below.
    const std::uint8_t before = e->action;
    switch (e->action) {
    case kPodAttached: Attached(task, e, w); break;
    case kPodDrifting: Drifting(task, e, w, stopped); break;
    case kPodHoming: Homing(task, e, w, stopped); break;
    case kPodBlast:
        if (!stopped && Blast(task, e, 1.0f, 25.0f)) return;
        break;
    case kPodSmallBlast:
        if (!stopped && Blast(task, e, 0.04f, 6.0f)) return;
        break;
    default: task->exec = TaskDelete; return;
    }
    // Relies on both blast states being numbered from kPodBlast upwards. The switch happens in the
    // same frame, so sibling pods that run later can already join this blast.
    if (before < kPodBlast && e->action >= kPodBlast) task->display = PodEmptyDisplay;
    CollisionListAdd(task);
    if (!stopped) {
        // Runs after the state step, so a state entered with the counter at 0 sees 1 on its first
        // frame. The timer is not reset by the state changes and drives the mesh animation.
        ++e->counter;
        ++w->timer;
    }
}

void NamiePodDestructor(Task* task) {
    const auto* w = static_cast<const EnemyWork*>(task->work2);
    // The link is read before EnemyDestructor runs, as the work area may not be relied on
    // afterwards.
    if (w && w->lockOnMarker && task->parent && task->parent->setEntry)
        task->parent->setEntry->flags |= kCarrierPodsUsed;
    EnemyDestructor(task);
}

void PodEmptyDisplay(Task*) {}

// Draws one pod, with the shared setup done by the first pod of a run and undone by the last. This
// relies on the pods being displayed in the order of the child list. A blasting pod splits a run:
// of four pods with the third blasting, the first two form one run and the fourth is a run of its
// own.
void PodDisplay(Task* task) {
    Task* robot = task->parent;
    const EntityData* e = task->entity;
    const PodCarrierKind& kind = KindOf(task);
    // A run is the drawn pods next to each other in the robot's child list.
    const bool first = !robot || robot->firstChild == task || task->prev->display != PodDisplay;
    const bool last = !robot || task->next == robot->firstChild || task->next->display != PodDisplay;
    // What the run's first pod switched, undone by its last pod.
    static bool s_fogOff = false;
    // Kept between calls because the pod that undoes the setup is usually not the one that made
    // it. Recording what really happened keeps the pops and the fog switch balanced, even when the
    // last pod is in another state than the first.
    static bool s_pushed = false;
    static std::uint32_t s_animatedFrame = 0xFFFFFFFFu;
    static std::int32_t s_stageLight = 0;
    if (first) {
        s_stageLight = CurrentLightSlot;
        ApplyLight(8);
        if (kind.tex->list) qzTexListSetCurrent(kind.tex->list);
        s_pushed = qzMtxPush() != 0;
        // The first pod decides for its whole run: on stage 27 the fog goes off when that pod has
        // left its mount.
        s_fogOff = StageNumber == 27 && e->action != kPodAttached;
        if (s_fogOff) qzFogSwitch(0);
    }
    // The animation changes the vertices of the mesh itself, which pods share, so it is applied at
    // most once a frame. The pods drawn after that show the pose given by the first pod's timer.
    if (s_animatedFrame != FrameCounter) {
        s_animatedFrame = FrameCounter;
        auto* mesh = static_cast<qzChunkModel*>(DataLibGetSymbol(kind.podMesh));
        const auto* anim = static_cast<const MeshFrameAnim*>(DataLibGetSymbol(kind.podMeshAnim));
        if (mesh && anim) MeshFrameAnimApply(mesh, static_cast<const EnemyWork*>(task->work2)->timer, anim);
    }
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        // Pitch is negated because the quarter turn above changes which way a positive angle tips
        // the model. The roll after it is the one given by the mount.
        qzMtxRotXOrTop(nullptr, -e->rot.x);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        if (const auto* model = static_cast<const qzObject*>(DataLibGetSymbol(kind.podModel))) qzObjectDraw(model);
        qzMtxPop();
    }
    // A pod alone in its run does both the setup and this, so each run leaves the matrix stack,
    // the fog and the light as it found them.
    if (last) {
        if (s_pushed) qzMtxPop();
        s_pushed = false;
        if (s_fogOff) qzFogSwitch(1);
        s_fogOff = false;
        ApplyLight(s_stageLight);
    }
}
