// The pod carrier robot: creation, patrol, attack, the lasers of E NAMIE's
// variant 3, death and drawing; E NAMIE's kind. The pods are in
// e_namie_pod.cpp, E AKAHIGE's kind in e_akahige.cpp.
#include "src/enemy/namie/e_namie.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_move.h"
#include "src/player/pl_command.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdlib>

// Drives one robot as a state machine on the entity's action byte: Create sets it up, then Patrol
// and Attack hand over to each other until a kill leads to retirement. PodCarrierExec picks the
// state step each frame and afterwards does the shared work of light, hum and collision list. The
// robot and its pods signal each other through shared state: pods read the robot's action to learn
// of their release, and set bits in its entity flags in return. The models, scores and counts come
// from the PodCarrierKind passed down, so the steps here serve both kinds.
EnemyTexSlot NamieTex;

const char* const NamieVariantNames[4] = {"< ENEMY NAMIE 3 >", "< ENEMY NAMIE 6 >", "< ENEMY NAMIE 9 >",
                                          "< ENEMY NAMIE LASER >"};

namespace {

constexpr const char* kSource = "Enemy/namie/e_namie";
const char* const kNamieModels[4] = {"object_e_namie_3", "object_e_namie_6", "object_e_namie_9",
                                     "object_e_namie_laser"};
// Indexed by variant, like the other tables here. Variant 3 also carries three pods, but they stay
// attached, because a pod ignores the attack state of a laser variant.
const std::uint8_t kNamiePods[4] = {3, 6, 9, 3};
const int kNamieScores[4] = {100, 200, 300, 100};

// R0 the body, R1 the tail; both damageable spheres in the enemies' list.
const CollisionShape kRobotShapes[2] = {
    {0, kShapeSphere, 0x07, 0x21, 0x100400, {-10.0f, 0.0f, 0.0f}, 12.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    {0, kShapeSphere, 0x07, 0x21, 0x580400, {-21.0f, 0.0f, 0.0f}, 4.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};

// Angles count 0x10000 to a full turn, so 0x71C7 is 160 degrees.
constexpr std::int32_t kSightAngle = 0x71C7;
// 768 of 65536 units is about 4.2 degrees.
constexpr std::int32_t kTurnStep = 768;
// Cosine of 25 degrees. Patrol compares it with the dot product of two horizontal unit vectors, so
// a larger value narrows the cone.
constexpr float kReleaseCone = 0.906f;

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }

qzVector Turned(const qzVector& v, std::int32_t yaw, std::int32_t pitch = 0) {
    // Starting from the identity with no translation leaves a pure rotation, so the same helper
    // serves for directions and for offsets.
    qzMatrix m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    qzMtxRotY(&m, yaw);
    qzMtxRotZ(&m, pitch);
    qzVector out;
    qzVecTransform(&m, &v, &out);
    return out;
}

// Turning by yaw alone is enough, since Create clears the robot's pitch and roll.
qzVector LocalPoint(const EntityData* e, const qzVector& local) {
    const qzVector t = Turned(local, e->rot.y);
    return {e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
}

const qzObject* Model(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

// Asked by Create before it makes pods, and by Patrol both for whether the robot may move with a
// player in sight and for whether it may release.
bool PodsUsed(const Task* task) {
    if (task->setEntry) return (task->setEntry->flags & kCarrierPodsUsed) != 0;
    return static_cast<const EnemyWork*>(task->work2)->auxS1 != 0; // unplaced robots keep the mark themselves
}

void MarkPodsUsed(Task* task) {
    if (task->setEntry) task->setEntry->flags |= kCarrierPodsUsed;
    static_cast<EnemyWork*>(task->work2)->auxS1 = 1;
}

// The fraction keeps the sign of its input: -1.25 gives -0.25. Create therefore takes the absolute
// value.
float Frac(float v) { return v - std::trunc(v); }

int VariantOf(const EntityData* e, const PodCarrierKind& kind) {
    const float p = e->scale.x;
    // Written as a negated comparison so that NaN also ends up as variant 0. Otherwise the
    // fraction is cut off: 2.7 is variant 2, while 4.0 with four variants is out of range and
    // gives 0.
    if (!(p >= 0.0f) || p >= static_cast<float>(kind.variants)) return 0;
    return static_cast<int>(p);
}

// The centre of the nearest player's first shape (its position without one).
bool NearestPlayerCentre(const EntityData* from, qzVector* out) {
    const int n = NearestPlayer(&from->pos);
    const EntityData* p = PlayerEntities[n];
    // The output is left unset here, so a caller must test the result before using the point.
    if (!p) return false;
    *out = p->pos;
    if (p->colli && p->colli->shapes && p->colli->shapeCount > 0) CollisionShapeWorldCenter(p, &p->colli->shapes[0], out);
    return true;
}

// Reads the placement values packed into the entity's scale and rotation, then reuses some of
// those fields. A false return leaves the action at kCarrierCreate, so the exec calls this again
// next frame. The failure exits all come before the fields are overwritten here, so a retry
// unpacks the same values.
bool Create(Task* task, const PodCarrierKind& kind) {
    EntityData* e = task->entity;
    if (!task->work4) {
        task->work4 = GAME_ALLOC(sizeof(PodBox), kSource);
        if (!task->work4) return false; // tried again next frame
    }
    // Cleared before anything else can fail. A box with valid at 0 makes the pods use the land
    // instead.
    auto* box = static_cast<PodBox*>(task->work4);
    *box = {};
    EnemyWork* w = EnemyInitTagged(task);
    if (!w) return false;
    const int variant = VariantOf(e, kind);
    // Kept for the robot's later steps, and read by the attached pods to tell whether an attack
    // means release.
    w->auxB0 = static_cast<std::uint8_t>(variant);
    if (!CollisionInit(task, kRobotShapes, 2, 3)) return false;
    w->motion.object = const_cast<qzObject*>(Model(kind.models[variant]));
    const bool laser = variant == kind.laserVariant;
    if (laser) {
        // For the laser variant the placement means something else: the low byte of rot.x is a
        // signed value handed to each bolt, rot.z the frames to wait between steps, and scale.y
        // the bolt speed. As scale.y is taken, the patrol radius is a fixed 60.
        w->param = static_cast<std::uint8_t>(e->rot.x & 0xFF);
        w->timer = static_cast<std::int16_t>(e->rot.z);
        w->auxV1.x = e->scale.y;
        EnemyLaserTexLoad();
        w->auxV1.y = 60.0f;
    } else {
        // The whole of scale.y counts towards the radius, and its fraction is used again for the
        // box ceiling: 40.25 gives a radius of 100.25 and a ceiling 50 above the robot. A value
        // near -60 gives a radius under 10, which Patrol treats as hovering in place.
        w->auxV1.y = e->scale.y + 60.0f;
        if (e->rot.x && e->rot.z) {
            // One packed side pair: the high byte is a signed centre offset, the low byte an
            // unsigned half width, both in steps of 2. For 0x0A14 the centre is +20 and the half
            // width 40, so the box runs from 20 below the robot's coordinate to 60 above it.
            const auto half = [](std::int32_t r, float at, float* hi, float* lo) {
                const float centre = 2.0f * static_cast<std::int8_t>((r >> 8) & 0xFF);
                const float width = 2.0f * static_cast<float>(r & 0xFF);
                *hi = at + centre + width;
                *lo = at + centre - width;
            };
            box->valid = 1;
            half(e->rot.x, e->pos.x, &box->xMax, &box->xMin);
            half(e->rot.z, e->pos.z, &box->zMax, &box->zMin);
            box->yMax = e->pos.y + 200.0f * std::fabs(Frac(e->scale.y));
            // The floor depth comes from the fraction of scale.z, whose full value also sets the
            // sight range below: 30.5 puts the floor 100 under the robot and gives a range of
            // 90.5.
            box->yMin = e->pos.y - 200.0f * std::fabs(Frac(e->scale.z));
        }
    }
    // From here these fields are no longer placement data, so this must stay after the last read
    // of scale.y, rot.x and rot.z. scale.z is left alone, as the range still needs it.
    e->scale.y = 2.0f;
    e->rot.x = 0;
    e->rot.z = 0;
    w->sightAngle = kSightAngle;
    const float range = e->scale.z + 60.0f;
    // Stored squared, for comparison with squared distances: scale.z of 40 gives 100, stored as
    // 10000.
    w->sightRange2 = w->nearRange2 = range * range;
    w->turnStep = kTurnStep;
    w->velocity.x = 0.4f;
    // The centre for the patrol radius and the base height of the bobbing, so it has to be the
    // untouched starting position.
    w->home = e->pos;
    e->action = kCarrierPatrol;
    w->flags |= kEnemyDeathBomb | kEnemyDeathDrive;
    // The sound setting doubles as the choice of kind here, as E AKAHIGE alone has it set. A
    // further kind would need its own way to pick a display.
    task->display = kind.podSoundsAtPod ? AkahigeDisplay : NamieDisplay;
    task->destructor = PodCarrierDestructor;
    EnemyTexLoadPicture(&EnemyGlowTexSlot, "st_c20");
    EnemyTexLoadPicture(&EnemyJetTexSlot, "jet1");
    ExplosionTexLoad();
    EnemyTexLoad(kind.tex, kind.archive);
    // Made last, because PodCreate reads the robot's position and yaw. Pod i sits on mount i, so a
    // pod count must not exceed kPodMounts; a pod that fails is left out and the robot carries on
    // without it.
    if (!PodsUsed(task))
        for (int i = 0; i < kind.pods[variant]; ++i) PodCreate(task, kind, i);
    return true;
}

// The kill check: a kill, or an attached pod that blew up (flag 0x4000).
bool Damage(Task* task, EntityData* e, EnemyWork* w, const PodCarrierKind& kind) {
    // A true result means the death sequence has taken over, so Patrol and Attack return at once
    // instead of choosing a new state.
    const int variant = w->auxB0;
    const qzObject* model = w->motion.object;
    // A list of one model closed by a null. With no model, a null pointer is passed in place of
    // the list.
    const qzObject* const pieces[2] = {model, nullptr};
    const EnemyDeathKind death = {model ? pieces : nullptr, kind.tex->list, kind.scores[variant], model,
                                  kind.tex->list};
    return EnemyDeathSequence(task, e, w, death) != 0;
}

// Emits the main jet, then three smaller nozzles for variants 0 and 3, which are the robots with
// three pods. A negative push points the jet backwards, since forward is +X in the robot's frame.
void Jets(Task* task, const EntityData* e, int variant, const qzVector& mainAt, float mainPush) {
    const qzVector dir = Turned({mainPush, 0.0f, 0.0f}, e->rot.y);
    qzVector at = LocalPoint(e, mainAt);
    EnemyJetCreate(task, &at, 0, &dir);
    if (variant != 0 && variant != 3) return;
    static const qzVector kSide[3] = {{-15.0f, 14.0f, 0.0f}, {-15.0f, -7.0f, -13.0f}, {-15.0f, -7.0f, 13.0f}};
    for (const qzVector& p : kSide) {
        at = LocalPoint(e, p);
        EnemyJetCreate(task, &at, 1, &dir);
    }
}

void FireLasers(Task* task, EntityData* e, EnemyWork* w) {
    // In y and z these nearly match the first three pod mounts, but lie about 18 units further
    // forward, so each bolt starts ahead of a pod.
    static const qzVector kMuzzles[3] = {{2.0f, -13.9f, 0.0f}, {2.0f, 7.0f, 12.1f}, {2.0f, 7.0f, -12.1f}};
    qzVector target;
    const bool aimed = NearestPlayerCentre(e, &target);
    // Each muzzle aims for itself, so the three bolts converge on the target rather than flying
    // parallel. Without a player they go straight ahead along the robot's yaw.
    for (const qzVector& m : kMuzzles) {
        const qzVector muzzle = LocalPoint(e, m);
        std::int32_t yaw = e->rot.y;
        std::int32_t pitch = 0;
        if (aimed) {
            const float dx = target.x - muzzle.x, dy = target.y - muzzle.y, dz = target.z - muzzle.z;
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Avoids dividing by zero when the target lies exactly on the muzzle; the bolt then
            // keeps the straight-ahead default.
            if (d > 0.0f) {
                // The z difference is reversed because forward at yaw a is (cos a, -sin a) in x
                // and z, as in Patrol's movement. A target straight towards -z gives 0x4000.
                yaw = static_cast<std::int32_t>(std::atan2(muzzle.z - target.z, dx) * kRadiansToAngle);
                pitch = static_cast<std::int32_t>(std::asin(dy / d) * kRadiansToAngle);
            }
        }
        // Pitch is held within 33.75 degrees and yaw within 11.25 degrees of the robot's own. With
        // the robot at yaw 0, a target at yaw 0x3000 is fired at along 0x800.
        if (pitch > 0x1800 || pitch < -0x1800) pitch = pitch < 0 ? -0x1800 : 0x1800;
        const int off = AngleDiff(yaw, e->rot.y);
        if (off > 0x800) yaw = e->rot.y + 0x800;
        else if (off < -0x800) yaw = e->rot.y - 0x800;
        const qzVector flight = Turned({w->auxV1.x, 0.0f, 0.0f}, yaw, pitch);
        EnemyLaserCreate(task, &muzzle, static_cast<float>(static_cast<std::int8_t>(w->param)), &flight);
    }
}

// Updates the heading-home and in-sight flags, moves, checks for a kill, then decides on an
// attack. A time stop freezes the movement and the counters, but sight and damage are still
// checked.
void Patrol(Task* task, EntityData* e, EnemyWork* w, const PodCarrierKind& kind, bool stopped) {
    const int variant = w->auxB0;
    const float radius = w->auxV1.y;
    if (!stopped) {
        const float dx = e->pos.x - w->home.x, dy = e->pos.y - w->home.y, dz = e->pos.z - w->home.z;
        if (dx * dx + dy * dy + dz * dz > radius * radius) {
            // The timer is reloaded on each frame outside the radius with 90 to just under 210
            // frames (a random 0.5 gives 150). It runs down once the robot is back inside, so the
            // robot keeps heading home for a while instead of turning round at the edge.
            e->flags |= kCarrierHeadingHome;
            const float r = static_cast<float>(platform::crt::Rand()) / 32768.0f;
            w->timer2 = static_cast<std::int16_t>((r * 2.0f + 1.5f) * 60.0f);
        } else if (w->timer2-- <= 0) {
            e->flags &= static_cast<std::uint16_t>(~kCarrierHeadingHome);
            // The test above decrements even at zero, so the timer is put back to 0 to stop it
            // sinking further.
            w->timer2 = 0;
        }
    }
    if (EnemyPlayerNearHome(w)) e->flags |= kCarrierPlayerInSight;
    else e->flags &= static_cast<std::uint16_t>(~kCarrierPlayerInSight);
    const bool inSight = (e->flags & kCarrierPlayerInSight) != 0;
    if (!stopped) {
        // Heading home takes priority over facing a player, and players in slots 0 and 1 alone are
        // turned to.
        if (e->flags & kCarrierHeadingHome) {
            EnemyTurnToHome(w, e);
        } else if (inSight) {
            const int n = NearestPlayer(&e->pos);
            if (n < 2) EnemyTurnToPlayer(e, n, w);
        }
        // With a player in sight and its pods unused, the robot holds its place and just turns.
        // Once the pods are used it moves again even with a player in sight.
        if (!inSight || PodsUsed(task)) {
            if (std::fabs(radius) >= 10.0f) {
                if (w->velocity.x < 0.1f) w->velocity.x = 0.1f;
                if (w->velocity.x > 0.4f) w->velocity.x = 0.4f;
                const float c = std::cos(e->rot.y / kRadiansToAngle), s = std::sin(e->rot.y / kRadiansToAngle);
                e->pos.x += c * w->velocity.x + s * w->velocity.z;
                e->pos.z += c * w->velocity.z - s * w->velocity.x;
            }
            EnemyLeashToHome(w, e, radius);
        }
        // Height is set from home, not added to, so no drift builds up and any height change made
        // above is replaced. A step of 0x200 makes one bob of 2 units up and down every 128
        // frames.
        e->pos.y = w->home.y + 2.0f * std::sin(w->auxI7 / kRadiansToAngle);
        w->auxI7 += 0x200;
        if (std::fabs(radius) >= 10.0f)
            Jets(task, e, variant, {-30.0f, 0.0f, 0.0f},
                 (e->flags & (kCarrierHeadingHome | kCarrierPlayerInSight)) ? -0.3f : -0.7f);
    }
    // Must come before the attack decision, so that a robot killed this frame neither fires nor
    // releases its pods.
    if (Damage(task, e, w, kind)) return;
    if (!stopped) ++e->counter;
    if (variant == kind.laserVariant) {
        // The count restarts whenever sight is lost, so a volley needs an unbroken spell of sight:
        // with a timer of 120, the 121st frame fires.
        if (!inSight) e->counter = 0;
        // The flag is used up here and blocks firing for this frame. The counter has already
        // advanced, so a due volley goes out on the first frame without the flag.
        if (e->flags & kCarrierBoltCharging) {
            e->flags &= static_cast<std::uint16_t>(~kCarrierBoltCharging);
            return;
        }
        if (e->counter > w->timer) {
            e->action = kCarrierAttack;
            e->counter = 0;
            FireLasers(task, e, w);
        }
        return;
    }
    if (PodsUsed(task) || !inSight) return;
    // Height is ignored. With no player, or one directly above or below, the vector stays zero and
    // the cone test fails.
    qzVector d = {0.0f, 0.0f, 0.0f};
    if (const EntityData* p = PlayerEntities[NearestPlayer(&e->pos)]) {
        d = {p->pos.x - e->pos.x, 0.0f, p->pos.z - e->pos.z};
        const float len = std::sqrt(d.x * d.x + d.z * d.z);
        if (len > 0.0f) d = {d.x / len, 0.0f, d.z / len};
        else d = {0.0f, 0.0f, 0.0f};
    }
    const qzVector f = Turned({1.0f, 0.0f, 0.0f}, e->rot.y);
    // A player 9 ahead and 4 to the side gives 0.914 and triggers the release; 9 ahead and 5 to
    // the side gives 0.874 and does not.
    if (d.x * f.x + d.z * f.z > kReleaseCone) {
        e->action = kCarrierAttack;
        e->counter = 0;
        // The attack state is itself the release signal to the pods. They are marked as used at
        // this moment, before they have flown off, so a robot placed again gets none.
        MarkPodsUsed(task);
    }
}

void Attack(Task* task, EntityData* e, EnemyWork* w, const PodCarrierKind& kind, bool stopped) {
    if (Damage(task, e, w, kind)) return;
    const int variant = w->auxB0;
    if (!stopped) {
        ++e->counter;
        if (std::fabs(w->auxV1.y) >= 10.0f) Jets(task, e, variant, {-27.0f, 0.0f, 0.0f}, -0.3f);
    }
    if (variant == kind.laserVariant) {
        if (e->flags & kCarrierBoltCharging) {
            e->flags &= static_cast<std::uint16_t>(~kCarrierBoltCharging);
            return;
        }
        // The same wait is counted again in Patrol, so with a timer of 60 and a player kept in
        // sight, volleys are 122 frames apart when no charging bolt or time stop delays them.
        if (e->counter > w->timer) {
            e->counter = 0;
            e->action = kCarrierPatrol;
        }
        return;
    }
    // One pod that starts homing is enough to end the attack; the robot does not wait for the
    // others.
    if (e->flags & kCarrierPodReleased) {
        e->flags &= static_cast<std::uint16_t>(~kCarrierPodReleased);
        e->counter = 0;
        e->action = kCarrierPatrol;
    }
}

} // namespace

// A robot uses the first mounts up to its pod count, so the order matters: one ring of three, a
// second ring between them, then a third further back. Within each of the first two rings the
// rolls are a third of a turn apart.
const PodMount PodMounts[kPodMounts] = {
    {{-16.1f, -13.9f, 0.0f}, 0x4000},   {{-16.1f, 6.95f, 12.04f}, 0xEAAB},  {{-16.1f, 6.95f, -12.04f}, 0x9555},
    {{-16.1f, 13.9f, 0.0f}, 0xC000},    {{-16.1f, -6.95f, 12.04f}, 0x6AAB}, {{-16.1f, -6.95f, -12.04f}, 0x1555},
    {{-33.1f, -12.1f, 0.0f}, 0x4000},   {{-33.1f, 0.05f, 12.04f}, 0x4000},  {{-33.1f, -0.05f, -12.04f}, 0x4000},
};

const PodCarrierKind NamieKind = {&NamieTex,
                                  "E_NAMITEX",
                                  4,
                                  kNamieModels,
                                  "object_e_namie_pod",
                                  "model_e_namie_pod",
                                  "anim_e_namie_pod",
                                  kNamiePods,
                                  kNamieScores,
                                  3,
                                  false,
                                  NamiePodDestructor};

// Each kind needs its own exec even though both just forward, because PodCarrierKindOf tells the
// kinds apart by the exec's address.
void EnemyNamieExec(Task* task) { PodCarrierExec(task, NamieKind); }

const PodCarrierKind* PodCarrierKindOf(const Task* robot) {
    if (!robot) return nullptr;
    if (robot->exec == EnemyNamieExec) return &NamieKind;
    if (robot->exec == EnemyAkahigeExec) return &AkahigeKind;
    return nullptr;
}

void PodCarrierExec(Task* task, const PodCarrierKind& kind) {
    EntityData* e = task->entity;
    // A robot still in creation is not range-checked. When the check returns true, the frame ends
    // before anything else is touched.
    if (e->action != kCarrierCreate && ClipObjectByPlacementRange(task)) return;
    const bool stopped = TimeStopMask != 0;
    EnemyWork* w = WorkOf(task);
    switch (e->action) {
    case kCarrierCreate:
        if (!Create(task, kind)) return;
        // Create is what sets up the work area, so the pointer taken before the switch has to be
        // fetched again.
        w = WorkOf(task);
        break;
    case kCarrierPatrol: Patrol(task, e, w, kind, stopped); break;
    case kCarrierAttack: Attack(task, e, w, kind, stopped); break;
    // Dying lasts one frame; the next run finds kCarrierRetire and falls to the default case.
    case kCarrierDying: e->action = kCarrierRetire; break;
    default: ObjectRetire(task); return;
    }
    // Read after the state step, so a robot that began dying this frame already drops its hum and
    // its place in the collision list.
    const bool dying = e->action >= kCarrierDying;
    if (!stopped) {
        EnemyEndFrame(w, e);
        // Patrol alone updates this flag, so during an attack the light follows its last value.
        if (e->flags & kCarrierPlayerInSight) {
            const qzVector at = LocalPoint(e, {2.7f, -1.5f, 0.0f});
            EnemyLightCreate(task, &at, 2);
        }
        if (!dying) {
            const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
            SePlayOwnedIfIdleAt(0x4011, at, e, 50, 80);
        }
    }
    if (!dying) CollisionListAdd(task);
}

void PodCarrierDestructor(Task* task) {
    // The entity's address is still needed below, though just as a key for stopping sounds.
    EnemyDestructor(task);
    // The hum (owned by the entity, which is also the pods' first rotating
    // owner) and the pods' other two rotating owners.
    if (task->entity)
        for (int slot = 0; slot < 3; ++slot) SeStopByOwner(PodSoundOwner(task->entity, slot));
}

void NamieDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* w = static_cast<const EnemyWork*>(task->work2);
    if (!w) return;
    const std::int32_t stageLight = CurrentLightSlot;
    // Light slot 8 is used for the robot alone. The stage's slot is restored at the end even when
    // the matrix push fails, or later drawing would keep this light.
    ApplyLight(8);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // The extra quarter turn brings the model in line with the code's forward, which is +X at
        // yaw 0.
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        if (NamieTex.list) qzTexListSetCurrent(NamieTex.list);
        if (w->motion.object) qzObjectDraw(w->motion.object);
        qzMtxPop();
    }
    ApplyLight(stageLight);
}
