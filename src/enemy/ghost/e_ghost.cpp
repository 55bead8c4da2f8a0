// The ghost: creation per form, the floating, chasing, circling, lurking,
// scaring, riding and fading states, the three hits of the large form, the
// wobbling part copies, the face timers and the translucent drawing.
#include "src/enemy/ghost/e_ghost.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/adx.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/texture.h"
#include "src/core/vibration.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/model_deformer.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_move.h"
#include "src/hud/hud.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdio>

// Runs each ghost as a state machine on its task: the first frame builds it from a row of the form
// table, later frames run the state in e->action, then the parts, the face timers and the motion
// frame, and hand the ghost to collision. States choose a pose through w->motion.request, which
// MotionFrame advances and GhostDisplay turns into a model and a motion. w->auxF1 links the states
// to the drawing: 0 is fully visible, -1 is faded out. The models, motions and textures below are
// shared by all ghosts and loaded when the first one needs them.
const qzObject* GhostPartModels[kGhostSets][3];
const qzObject* GhostPoseModels[kGhostPoses];
const qzMotion* GhostPoseMotions[kGhostPoses];
const qzMotion* GhostScareSecondMotion;
const qzMotion* GhostGrabShape;
qzTexList* GhostTexLists[3];
Task* GhostTexOwner;

namespace {

constexpr const char* kSource = "Enemy/ghost/e_ghost";
constexpr float kPi = 3.14159265358979f;

CollisionShape Sphere(float r, qzVector centre, std::uint8_t damage, std::uint8_t contact) {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = contact;
    s.damage = damage;
    s.flags = kShapeDamageable;
    s.centre = centre;
    s.a = r;
    return s;
}

// One creation recipe. `tagged` picks EnemyInitTagged over EnemyInit, the first `shapes` spheres
// go to CollisionInit unless the type is -1, and set, parts and deform go to GhostPartsMake.
struct FormRow {
    bool tagged;
    int type;  // collision list; -1 none
    int shapes;
    CollisionShape shape[3];
    float radius; // 0: as CollisionInit leaves it
    std::uint8_t start;
    std::int8_t motion;
    int set;
    GhostDeform deform;
    int parts;
};
// The row number is the form number, so the order must match the form constants. The large form
// lists one sphere for each of its three sizes, in the order in which CheckDamage enables them.
const FormRow kForms[kGhostForms] = {
    {false, 2, 1, {Sphere(4.0f, {0.0f, 4.0f, 0.0f}, 0x20, 0x01)}, 6.0f, kGhostCircle, 0, kGhostSetCircler,
     {1, 0.9f, 0x4000, 0x1000}, 3},
    {false, -1, 0, {}, 0.0f, kGhostLurk, 0, kGhostSetLurker, {0, 0.98f, 0x3000, 0x1400}, 3},
    {true, 2, 1, {Sphere(4.0f, {0.0f, 5.0f, 0.0f}, 0x21, 0x07)}, 8.0f, kGhostFloatHome, kGhostMotionChase,
     kGhostSetFloater, {0, 0.98f, 0x3000, 0x1400}, 3},
    {false, 2, 1, {Sphere(4.0f, {0.0f, 4.0f, 0.0f}, 0x20, 0x01)}, 8.0f, kGhostFloatHome, 0, kGhostSetFloater,
     {0, 0.98f, 0x3000, 0x1400}, 3},
    {true,
     2,
     3,
     {Sphere(20.0f, {0.0f, 20.0f, 0.0f}, 0x21, 0x07), Sphere(12.0f, {0.0f, 12.0f, 0.0f}, 0x21, 0x07),
      Sphere(4.0f, {0.0f, 5.0f, 0.0f}, 0x21, 0x07)},
     0.0f,
     kGhostLarge,
     0,
     kGhostSetLarge,
     {3, 0.95f, 0x6000, 0x280},
     1},
    {false, 2, 1, {Sphere(4.0f, {0.0f, 5.0f, 0.0f}, 0x21, 0x07)}, 8.0f, kGhostFadeOut, 0, kGhostSetFloater,
     {0, 0.98f, 0x3000, 0x1400}, 3},
    {false, 3, 1, {Sphere(10.0f, {0.0f, 3.0f, 0.0f}, 0x21, 0x07)}, 0.0f, kGhostStill, 0, kGhostSetFloater,
     {0, 0.9f, 0x3000, 0xBCC}, 3},
};
constexpr GhostDeform kShrunk = {0, 0.98f, 0x3000, 0x1400};

EnemyWork* WorkOf(Task* task) { return static_cast<EnemyWork*>(task->work2); }
GhostWork* GhostOf(Task* task) { return static_cast<GhostWork*>(task->work4); }
bool TimeStopped() { return TimeStopMask != 0; }
using platform::crt::Rand01;

// Scale z keeps the placement's value for the ghost's whole life as extra roaming distance: 50
// gives a radius of 150. It must not be reset to 1 like x and y, and GhostDisplay does not scale
// by it.
float RoamRadius(const EntityData* e) { return e->scale.z + 100.0f; }

void ShapeOn(Task* task, int shape, bool on) {
    if (on)
        CollisionShapeEnable(task, shape);
    else
        CollisionShapeDisable(task, shape);
}

// An absent player counts as the largest float away, so a lone player wins whichever number he
// has. Equal distances go to player 0; -1 means that nobody is there.
int NearestPlayer(EntityData* e) {
    if (!PlayerEntities[0] && !PlayerEntities[1]) return -1;
    return EnemyPlayerDistance2(1, e) < EnemyPlayerDistance2(0, e) ? 1 : 0;
}

void Retire(Task* task) {
    if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
}

void GhTexExec(Task*) {}

// Moves nothing: it sets or clears bit 0x1000, which makes GhostTurn steer for home. With scale z
// 0 the radius is 100, so a ghost 101 units away compares 10201 with 10000 and turns back.
void Leash(EntityData* e, EnemyWork* w) {
    const float dx = e->pos.x - w->home.x, dy = e->pos.y - w->home.y, dz = e->pos.z - w->home.z;
    const float r = RoamRadius(e);
    if (dx * dx + dy * dy + dz * dz > r * r)
        e->flags |= 0x1000;
    else
        e->flags &= static_cast<std::uint16_t>(~0x1000);
}

// velocity.x is the speed along the facing and velocity.z the sideways one; yaw 0 faces +x and yaw
// 0x4000 faces -z. The limits apply after the acceleration, so a steady accel.x cannot push the
// ghost past its top speed, and a slowed ghost still creeps on at 0.2.
void Float(EntityData* e, EnemyWork* w) {
    w->velocity.x += w->accel.x;
    w->velocity.z += w->accel.z;
    if (e->action == kGhostLarge) {
        w->velocity.x = 0.1f;
    } else {
        const float top = e->action == kGhostChaseFast ? 2.5f : 1.0f;
        w->velocity.x = std::fmax(0.2f, std::fmin(top, w->velocity.x));
    }
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    e->pos.x += w->velocity.x * c + w->velocity.z * s;
    e->pos.z += -w->velocity.x * s + w->velocity.z * c;
    e->pos.y += w->velocity.y;
    EnemyGroundProbe(w, e);
    EnemyCeilingResponse(w, e);
    EnemyFloorResponse(w, e);
    EnemyWallResponse(e, w);
    // More than 6 units above the floor the ghost sinks, 0.05 faster each frame down to -2. Closer
    // than that a downward speed is below 0.1 and becomes 0 at once, while an upward one loses 5
    // percent a frame until it drops under 0.1.
    if (w->probe.point.y - w->probe.hits[kProbeFloor].coordinate > 6.0f) {
        w->velocity.y = std::fmax(-2.0f, w->velocity.y - 0.05f);
    } else {
        w->velocity.y *= 0.95f;
        if (w->velocity.y < 0.1f) w->velocity.y = 0.0f;
    }
}

// Turn, slow down in a turn, float; the size of the yaw change.
int TurnAndFloat(EntityData* e, EnemyWork* w) {
    const std::int32_t before = e->rot.y;
    if (!TimeStopped()) GhostTurn(e, w);
    const int turned = AngleDiffAbs(e->rot.y, before);
    // A full turn step of 0x300 is above 0x80, so a ghost still coming round loses a tenth of its
    // speed per frame. With time stopped the yaw has not changed and the speed is left alone.
    if (turned > 0x80 && w->velocity.x > 0.2f) w->velocity.x *= 0.9f;
    if (!TimeStopped()) Float(e, w);
    return turned;
}

void Circle(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    const float R = RoamRadius(e);
    if (w->timer == 0) {
        w->timer = static_cast<std::int16_t>(300.0f + Rand01() * 10.0f);
        // 19660.8 is 0.3 x 0x10000, which makes the path speed about 0.3 units a frame at any
        // radius: R = 100 gives 19660.8 / 628.3, cut to an angle step of 31.
        const float speed = 19660.8f / (2.0f * kPi * R);
        switch (static_cast<int>(Rand01() * 3.0f)) {
        case 0:
            w->turnStep = static_cast<std::int32_t>(speed);
            w->motion.request = kGhostMotionMove;
            break;
        case 1:
            w->turnStep = -static_cast<std::int32_t>(speed);
            w->motion.request = kGhostMotionMove;
            break;
        default:
            w->turnStep = 0;
            w->motion.request = kGhostMotionIdle;
            break;
        }
    } else {
        --w->timer;
    }
    // turnStep is the wanted step round the circle and auxI4 the one in use, which follows it by
    // at most 0x40 a frame. auxI1 is the resulting angle around home.
    const int d = w->turnStep - w->auxI4;
    w->auxI4 += d > 0x40 ? 0x40 : d < -0x40 ? -0x40 : d;
    // The position is home + R(cos a, -sin a), so a + 0x4000 faces along the path for a growing
    // angle and a + 0xC000 for a shrinking one. Standing still, a + 0x8000 looks at home. The yaw
    // follows by at most 0x400 a frame.
    const int facing = w->auxI1 + (w->turnStep > 0 ? 0x4000 : w->turnStep < 0 ? 0xC000 : 0x8000);
    const int turn = AngleDiff(facing, e->rot.y);
    e->rot.y = (e->rot.y + (turn > 0x400 ? 0x400 : turn < -0x400 ? -0x400 : turn)) & 0xFFFF;
    w->auxI1 += w->auxI4;
    e->pos.x = w->home.x + R * qzCosAng(w->auxI1);
    e->pos.z = w->home.z - R * qzSinAng(w->auxI1);
}

// The ghost rides the held player's body centre.
void Attach(EntityData* e) {
    const int n = e->index;
    if (n > 1 || !PlayerEntities[n]) return;
    const EntityData* p = PlayerEntities[n];
    qzVector centre = p->pos;
    // Without a collision shape the centre stays the player's position set just before.
    if (p->colli && p->colli->shapes && p->colli->shapeCount > 0) CollisionShapeWorldCenter(p, &p->colli->shapes[0], &centre);
    const int id = PlayerWorks[n] ? PlayerWorks[n]->characterId : 0;
    const bool walker = id == 6 || id == 7;
    const qzVector offset = {-6.0253f, walker ? -13.561f : -3.561f, 0.0f};
    // The ghost's yaw has to be set before the offset is worked out, because the offset turns with
    // the ghost's yaw and not with the player's. At yaw 0 the ghost sits 6.0253 units toward -x
    // from the centre.
    e->rot = {p->rot.x, -p->rot.y, p->rot.z};
    const float c = qzCosAng(e->rot.y), s = qzSinAng(e->rot.y);
    e->pos = {centre.x + offset.x * c + offset.z * s, centre.y + offset.y, centre.z - offset.x * s + offset.z * c};
    e->scale.x = walker ? 7.0f : 2.1f;
}

// The counter restarts because states measure their own time with it: the chase limit of 600 and
// the 20 frames before a scared ghost fades. Code that writes e->action directly keeps the old
// count.
void ToState(EntityData* e, std::uint8_t state) {
    e->action = state;
    e->counter = 0;
}

// The task lives on in the vanish state, which fades the ghost and then has it deleted. `shape`
// must be the sphere enabled at the time, so that a dying ghost cannot be touched. A spin kill
// turns 300 into 600; a score of 0 is not reported.
void Die(Task* task, EntityData* e, EnemyWork* w, int shape, int score) {
    const bool spin = GhostSpinKill(task);
    ToState(e, kGhostVanish);
    ShapeOn(task, shape, false);
    w->home = e->pos;
    if (score) CounterOfDestructedEnemy(spin ? score * 2 : score);
    EnemyDie(e, w);
}

void ReplaceParts(Task* task, int set) {
    GhostWork* g = GhostOf(task);
    if (g) GhostPartsMake(g, set, 3, kShrunk);
}

void Puffs(const EntityData* e, int count, float distance, float speed) {
    for (int i = 0; i < count; ++i) EffSpawnDustRandomDir(&e->pos, distance, speed, 1.0f);
}

// Can change the state, so the state functions call it last and kGhostStill looks at e->action
// after it. A touched grabber returns before the damage test: the touch starts a ride instead of
// hurting it.
void CheckDamage(Task* task, EntityData* e, EnemyWork* w) {
    const int form = GhostFormOf(w);
    if (form == kGhostFormGrabber && CollisionWasTouched(task)) {
        // The touching object: a player, or one of his children (his attack
        // objects among them), grabs that player.
        Task* toucher = nullptr;
        // The first record with a task decides; a shape number of 0xFF ends the list early.
        for (const CollisionHitRecord& hit : e->colli->hits) {
            if (hit.otherShape == 0xFF) break;
            if (hit.other) {
                toucher = hit.other;
                break;
            }
        }
        const int n = toucher ? TaskGetPlayerNumber(toucher) : -1;
        if (n == 0 || n == 1) {
            PlayerSetCommand(n, 22, 0);
            ToState(e, kGhostRide);
            w->motion.request = kGhostMotionGrab;
            w->motion.frame = 0.0f;
            ShapeOn(task, 0, false);
            // Attach reads the player number from e->index, so it has to be stored first. Riding
            // uses it again each frame.
            e->index = static_cast<std::uint8_t>(n);
            Attach(e);
            SePlayAt(0x4016, &e->pos.x, task, 0, 127);
        }
        return;
    }
    if (EnemyCheckDamage(e, w)) {
        // The large form takes three hits, from large to medium to small to dead. The first two
        // each exchange the body parts and move on to the next sphere, and for the 60 counts of
        // the timer after an exchange further hits change nothing.
        switch (e->action) {
        case kGhostLarge:
            ToState(e, kGhostMedium);
            ShapeOn(task, 0, false);
            w->timer = 60;
            e->flags &= static_cast<std::uint16_t>(~kEnemyEntityHit);
            Puffs(e, 12, 20.0f, 1.4f);
            ReplaceParts(task, kGhostSetMedium);
            ShapeOn(task, 1, true);
            break;
        case kGhostMedium:
            e->flags &= static_cast<std::uint16_t>(~kEnemyEntityHit);
            if (w->timer <= 0) {
                ToState(e, kGhostSmall);
                ShapeOn(task, 1, false);
                w->timer = 60;
                Puffs(e, 6, 5.0f, 0.9f);
                ReplaceParts(task, kGhostSetSmall);
                ShapeOn(task, 2, true);
            }
            break;
        case kGhostSmall:
            if (w->timer <= 0) Die(task, e, w, 2, 300);
            break;
        default:
            // Other states die at the first hit, with sphere 0 as the live one; the chaser is
            // worth 100 points and the rest nothing.
            if (form != kGhostFormLarge || w->timer <= 0)
                Die(task, e, w, 0, form == kGhostFormChaser ? 100 : 0);
            break;
        }
    }
    // The protection runs down here, in the same call that sets it, so 60 is 59 by the next frame.
    // Time stop does not hold it.
    if (form == kGhostFormLarge && w->timer > 0) --w->timer;
}

// At 0.02 a step a visible ghost needs about 50 calls to reach -1, and it jumps home only then,
// when the jump cannot be seen. auxF1 stays at -1, so Floating fades the ghost in again at home.
// Clearing accel.x ends the push the chase gave it.
void FadeHome(EntityData* e, EnemyWork* w, float step) {
    w->auxF1 -= step;
    if (w->auxF1 <= -1.0f) {
        e->pos = w->home;
        ToState(e, kGhostFloatHome);
        w->motion.request = kGhostMotionIdle;
        w->accel.x = 0.0f;
    }
}

void Floating(Task* task, EntityData* e, EnemyWork* w) {
    const int form = GhostFormOf(w);
    Leash(e, w);
    // Create makes both ranges equal, so EnemyPlayerInSight amounts to a 3D distance test here,
    // while the other forms compare the horizontal distance. Just the chaser and the grabber act
    // on the answer.
    const int seen = form <= kGhostFormLurker ? EnemyPlayerInSight(w, e) : EnemyPlayerNearXZ(w, e);
    if (seen && (form == kGhostFormChaser || form == kGhostFormGrabber)) {
        ToState(e, form == kGhostFormChaser ? kGhostChase : kGhostChaseFast);
        w->motion.request = kGhostMotionChase;
    }
    // A faded ghost stays where it is until it is fully visible again.
    if (w->auxF1 >= 0.0f) {
        const int turned = TurnAndFloat(e, w);
        w->motion.request = turned < 0x400 ? kGhostMotionMove : kGhostMotionIdle;
    }
    if (!TimeStopped()) ++e->counter;
    // Every floating ghost fades back in, the grabber too: it comes home
    // faded after riding a player, and only by fading in does it float,
    // show and grab again.
    if (w->auxF1 < 0.0f) {
        // Sphere 0 is held off during the whole fade, about 50 frames from -1, so an unseen ghost
        // cannot be hit. The sum may step past 0 and is cut back to exactly 0.
        w->auxF1 += 0.02f;
        ShapeOn(task, 0, false);
        if (w->auxF1 >= 0.0f && form != kGhostFormLarge) {
            w->auxF1 = 0.0f;
            ShapeOn(task, 0, true);
        }
    }
    CheckDamage(task, e, w);
}

void Chasing(Task* task, EntityData* e, EnemyWork* w) {
    // GhostTurn looks at 0x1000 before 0x2000, so the homeward bit must go or the ghost would turn
    // home instead of following the player.
    e->flags = static_cast<std::uint16_t>((e->flags | 0x2000) & ~0x1000);
    w->accel.x = 0.1f;
    TurnAndFloat(e, w);
    if (w->velocity.x >= 0.2f) w->motion.request = kGhostMotionMove;
    if (!TimeStopped()) ++e->counter;
    // From count 601 the chase gives up: the sphere goes off and each frame fades the ghost while
    // it still flies on, until FadeHome changes the state. The small body of the large form has no
    // such limit.
    if ((e->action == kGhostChase || e->action == kGhostChaseFast) && e->counter > 600) {
        ShapeOn(task, 0, false);
        FadeHome(e, w, 0.02f);
    }
    CheckDamage(task, e, w);
}

void Riding(Task* task, EntityData* e, EnemyWork* w) {
    const int n = e->index;
    const EntityData* p = n <= 1 ? PlayerEntities[n] : nullptr;
    if (p && p->action == 38) {
        Attach(e);
    } else {
        ToState(e, kGhostFadeHome);
        w->accel.x = 0.0f;
        w->motion.request = kGhostMotionRelease;
        const qzMotion* grab = GhostPoseMotions[kGhostPoseGrab];
        // The release plays the grab backward, so it has to start on the last frame, frameCount -
        // 1.
        w->motion.frame = grab ? static_cast<float>(grab->frameCount - 1) : 0.0f;
        SePlayAt(0x4015, &e->pos.x, task, 0, 127);
        return;
    }
    if (!TimeStopped()) ++e->counter;
    // The counter started at 0 with the ride, so the first pulse comes at 128 and another every
    // 128 counted frames.
    if ((e->counter & 127) == 0 && p) VibrationStartPulse(n, 2, 20, 48);
}

void RunState(Task* task, EntityData* e, EnemyWork* w) {
    const int form = GhostFormOf(w);
    switch (e->action) {
    case kGhostFloat:
    case kGhostFloatHome:
    case kGhostLarge:
    case kGhostMedium: Floating(task, e, w); break;
    case kGhostChase:
    case kGhostSmall:
    case kGhostChaseFast: Chasing(task, e, w); break;
    case kGhostCircle:
        Circle(e, w);
        if (EnemyPlayerInSight(w, e)) GhostScare(task, e, w);
        if (!TimeStopped()) ++e->counter;
        CheckDamage(task, e, w);
        break;
    case kGhostLurk:
        if (EnemyPlayerInSight(w, e)) GhostScare(task, e, w);
        if (!TimeStopped()) ++e->counter;
        CheckDamage(task, e, w);
        break;
    case kGhostScared:
        if (TimeStopped()) break;
        // From the 2.0 that GhostScare sets, the speeds are 1.8, 1.62 and so on, which adds up to
        // a glide of nearly 18 units. The fade starts at count 21 and takes about 25 frames at
        // 0.04.
        w->velocity.x *= 0.9f;
        e->pos.x += w->velocity.x * qzCosAng(e->rot.y);
        e->pos.z -= w->velocity.x * qzSinAng(e->rot.y);
        if (++e->counter > 20) w->auxF1 -= 0.04f;
        if (w->auxF1 <= -1.0f)
            e->action = form == kGhostFormStill ? kGhostDelete : form == kGhostFormLurker ? kGhostVanish : kGhostFaded;
        break;
    case kGhostRide: Riding(task, e, w); break;
    case kGhostFadeOut: EnemyPlayerNearXZ(w, e); [[fallthrough]];
    case kGhostFadeHome:
        if (!TimeStopped()) ++e->counter;
        FadeHome(e, w, 0.02f);
        break;
    case kGhostStill:
        if (!TimeStopped()) ++e->counter;
        CheckDamage(task, e, w);
        // The hit has just put the ghost into the vanish state; GhostScare replaces that at once,
        // so striking this form scares the nearest player, and the scared state then leads to
        // deletion.
        if (e->action == kGhostVanish) GhostScare(task, e, w);
        break;
    case kGhostVanish:
        // A visible ghost takes about 50 frames here and stretches from 1 to about 2.5 in height.
        // A lurker arrives from the scared state already at -1 and goes straight on to Retire,
        // which clears its placement flags.
        if (w->auxF1 > -1.0f) {
            w->auxF1 -= 0.02f;
            e->scale.y += 0.03f;
        } else {
            e->action = kGhostDelete;
            Retire(task);
        }
        break;
    case kGhostDelete: task->exec = TaskDelete; break;
    default: break;
    }
}

// The wobble follows the requested motion for the large and circling forms, which have one mode
// for moving and one for resting; the other forms keep the mode from the table.
void Parts(Task* task, EntityData* e, EnemyWork* w) {
    GhostWork* g = GhostOf(task);
    if (!g) return;
    const int form = GhostFormOf(w);
    const bool moving = w->motion.request == kGhostMotionMove;
    for (int i = 0; i < 3; ++i) {
        g->parts[i].request = w->motion.request;
        ModelDeformer* d = g->deformers[i];
        if (!d) continue;
        if (form == kGhostFormLarge) d->mode = moving ? 4 : 3;
        if (form == kGhostFormCircler) d->mode = moving ? 2 : 1;
        ModelDeformerExec(d);
        // The phase may run past 0x10000, a full turn, and is cut back here, which makes the sound
        // come once per turn of a part.
        if (d->mode == 2 && d->phase >= 0x10000) {
            SePlayTimedAt(0x4023, task, &e->pos.x, 0, 20, 15);
            d->phase &= 0xFFFF;
        }
    }
}

// timer3 is the wait and timer2 the face sequence after it: timer2 stands still until timer3
// reaches 0, and new values are drawn when both have run out. GhostDisplay reads the face from the
// bits of timer2.
void FaceTimers(EntityData* e, EnemyWork* w) {
    if (w->timer2 <= 0 && w->timer3 <= 0) {
        if (e->action == kGhostLarge) {
            w->timer2 = 16;
            w->timer3 = static_cast<std::int16_t>(300.0f + Rand01() * 120.0f);
        } else {
            // Rounded down to a multiple of 8, such as 47 to 40, so that the low three bits are 0
            // during the wait and the sequence begins with a whole group of eight.
            w->timer2 = static_cast<std::int16_t>(static_cast<int>(20.0f + Rand01() * 40.0f) & ~7);
            w->timer3 = static_cast<std::int16_t>(4.0f + Rand01() * 20.0f);
        }
    } else if (w->timer3 > 0) {
        --w->timer3;
    } else {
        --w->timer2;
    }
}

// Keeps the fraction when it wraps: with 30 frames, 30.1 becomes about 0.1. A missing or empty
// motion gives 0, without which a frame count of 0 would loop forever.
float Loop(float frame, const qzMotion* m) {
    if (!m || m->frameCount <= 0) return 0.0f;
    const float n = static_cast<float>(m->frameCount);
    while (frame >= n) frame -= n;
    return frame;
}

// Scare runs to its last frame and holds it; grab runs once and passes over to the looping ride by
// changing the request itself. A missing grab motion goes to the ride at once.
void MotionFrame(EntityData* e, EnemyWork* w) {
    float& f = w->motion.frame;
    switch (w->motion.request) {
    case kGhostMotionScare: {
        const qzMotion* m = GhostPoseMotions[kGhostPoseScare];
        const float last = m ? static_cast<float>(m->frameCount - 1) : 0.0f;
        f = std::fmin(f + 0.1f, last);
        break;
    }
    case kGhostMotionGrab: {
        const qzMotion* m = GhostPoseMotions[kGhostPoseGrab];
        f += 0.1f;
        if (!m || f >= static_cast<float>(m->frameCount - 1)) {
            w->motion.request = kGhostMotionRide;
            f = 0.0f;
        }
        break;
    }
    case kGhostMotionRide: f = Loop(f + 0.1f, GhostScareSecondMotion); break;
    // Riding has put the frame at the end of the grab. FadeHome asks for idle after about 50
    // frames, so only some 2.5 frames are played back.
    case kGhostMotionRelease: f = std::fmax(0.0f, f - 0.05f); break;
    // The states named here must agree with those in the default case of GhostDisplay. The other
    // states draw the part copies, which use no frame.
    default:
        if (e->action == kGhostMedium)
            f = Loop(f + 0.2f, GhostPoseMotions[kGhostPoseMedium]);
        else if (e->action == kGhostChase || e->action == kGhostSmall)
            f = Loop(f + 0.2f, GhostPoseMotions[kGhostPoseChase]);
        break;
    }
}

void Create(Task* task) {
    EntityData* e = task->entity;
    auto* g = static_cast<GhostWork*>(MemCallocTagged(1, sizeof(GhostWork), kSource, __LINE__));
    if (!g) {
        task->exec = TaskDelete;
        return;
    }
    task->work4 = g;
    // The placement's scale carries settings: x the form, y the extra sight distance, z the extra
    // roaming distance. x and y have to be read before they are set to 1 further down. A form
    // outside the table becomes 0.
    int form = static_cast<int>(e->scale.x);
    if (form < 0 || form >= kGhostForms) form = 0;
    const FormRow& row = kForms[form];
    EnemyWork* w = row.tagged ? EnemyInitTagged(task) : EnemyInit(task);
    if (!w) return;
    w->auxB0 = static_cast<std::uint8_t>(form);
    if (row.type >= 0) {
        if (!CollisionInit(task, row.shape, row.shapes, row.type)) {
            task->exec = TaskDelete;
            return;
        }
        if (row.radius > 0.0f) e->colli->radius = row.radius;
        // A ghost starts with sphere 0 alone; CheckDamage enables the others as the large form
        // shrinks.
        for (int i = 1; i < row.shapes; ++i) CollisionShapeDisable(task, i);
    }
    w->auxF1 = 0.0f;
    w->motion.request = row.motion;
    GhostModelsLoad();
    GhostPartsMake(g, row.set, row.parts, row.deform);
    // A scale y of 20 gives 70 units, stored squared as 4900 because the player tests compare
    // squared distances.
    const float sight = e->scale.y + 50.0f;
    e->rot.x = e->rot.z = 0;
    w->sightAngle = 0x71C7;
    w->sightRange2 = w->nearRange2 = sight * sight;
    w->turnStep = 0x300;
    w->velocity.x = 1.0f;
    e->scale.x = e->scale.y = 1.0f;
    w->home = e->pos;
    e->action = row.start;
    w->footOffset = -6.0f;
    task->displaySorted = GhostDisplay;
    task->destructor = GhostDestroy;
    GhostTexLoad();
}

} // namespace

int GhostFormOf(const EnemyWork* w) { return w->auxB0 < kGhostForms ? w->auxB0 : 0; }

// Looks up just the slots that are still null, so later ghosts reuse the pointers and a symbol
// that was not found is tried again at the next creation. Set 2, part 1 is object_e_ghost_2_1.
void GhostModelsLoad() {
    for (int s = 0; s < kGhostSets; ++s)
        for (int p = 0; p < 3; ++p) {
            if (GhostPartModels[s][p]) continue;
            char name[40];
            std::snprintf(name, sizeof name, "object_e_ghost_%d_%d", s, p);
            GhostPartModels[s][p] = static_cast<const qzObject*>(DataLibGetSymbol(name));
        }
    // The order must match the kGhostPose constants, which index the models and motions filled
    // from it.
    static const char* const kPoses[kGhostPoses] = {"scare", "grab", "chase", "medium"};
    for (int i = 0; i < kGhostPoses; ++i) {
        char name[40];
        if (!GhostPoseModels[i]) {
            std::snprintf(name, sizeof name, "object_e_ghost_%s", kPoses[i]);
            GhostPoseModels[i] = static_cast<const qzObject*>(DataLibGetSymbol(name));
        }
        if (!GhostPoseMotions[i]) {
            std::snprintf(name, sizeof name, "motion_e_ghost_%s", kPoses[i]);
            GhostPoseMotions[i] = static_cast<const qzMotion*>(DataLibGetSymbol(name));
        }
    }
    if (!GhostScareSecondMotion)
        GhostScareSecondMotion = static_cast<const qzMotion*>(DataLibGetSymbol("motion_e_ghost_scare2"));
    if (!GhostGrabShape) GhostGrabShape = static_cast<const qzMotion*>(DataLibGetSymbol("shape_e_ghost_grab"));
}

void GhostTexLoad() {
    if (GhostTexOwner) return;
    static const char* const kArchives[3] = {"E_GHOSTEX", "E_GHOSTEX2", "E_GHOSTEX3"};
    // The owner comes before the lists, so nothing is loaded without a task to release it. The
    // array index is the face number GhostDisplay chooses.
    Task* owner = TaskCreate(0, GhTexExec, "ManTex");
    if (!owner) return;
    owner->destructor = GhostTexRelease;
    GhostTexOwner = owner;
    for (int i = 0; i < 3; ++i) GhostTexLists[i] = TexlistCreate(kArchives[i]);
}

void GhostTexRelease(Task* task) {
    // Only the current owner may clear the shared lists.
    if (GhostTexOwner != task) return;
    for (qzTexList*& list : GhostTexLists) {
        if (list) TexlistRelease(list);
        list = nullptr;
    }
    GhostTexOwner = nullptr;
}

void GhostPartsFree(GhostWork* g) {
    for (int i = 0; i < 3; ++i) {
        ModelDeformerFree(g->deformers[i]);
        g->deformers[i] = nullptr;
        // This pointer refers to the deformer's own copy, so it must be dropped together with the
        // deformer.
        g->parts[i].copy = nullptr;
    }
}

// Frees the old parts first, so it also serves to exchange a body. A part without a model or
// deformer is left out and makes the result false, while the rest is still built.
bool GhostPartsMake(GhostWork* g, int set, int parts, const GhostDeform& deform) {
    GhostPartsFree(g);
    bool whole = true;
    for (int i = 0; i < parts && i < 3; ++i) {
        const qzObject* model = GhostPartModels[set][i];
        ModelDeformer* d = model ? ModelDeformerCreate(const_cast<qzObject*>(model)) : nullptr;
        if (!d) {
            whole = false;
            continue;
        }
        d->mode = deform.mode;
        d->amplitude = deform.amplitude;
        d->frequency = deform.frequency;
        d->phaseStep = deform.phaseStep;
        // The copies are cut loose from their old links, then joined as part 0 with child 1 and
        // 1's sibling 2. Without part 0 there is no tree to draw, and without part 1 the third
        // part is not linked.
        d->copy->child = nullptr;
        d->copy->sibling = nullptr;
        g->deformers[i] = d;
        g->parts[i].copy = d->copy;
    }
    if (g->parts[0].copy) g->parts[0].copy->child = g->parts[1].copy;
    if (g->parts[1].copy) g->parts[1].copy->sibling = g->parts[2].copy;
    return whole;
}

void GhostPartsExec(GhostWork* g) {
    for (ModelDeformer* d : g->deformers) ModelDeformerExec(d);
}

const qzObject* GhostPartsTree(const GhostWork* g) { return g ? g->parts[0].copy : nullptr; }

bool GhostSpinKill(Task* task) {
    const int n = TaskGetPlayerNumber(CollisionHitByPlayerTask(task));
    if (n < 0 || n >= 8 || !PlayerWorks[n] || !PlayerEntities[n]) return false;
    const int id = PlayerWorks[n]->characterId;
    const int action = PlayerEntities[n]->action;
    return (id == 0 || id == 1) && action >= 61 && action <= 68;
}

// The way home takes precedence over the player, and a ghost with neither bit set keeps its
// heading. One call turns by at most turnStep.
void GhostTurn(EntityData* e, EnemyWork* w) {
    if (TimeStopped()) return;
    if (e->flags & 0x1000) {
        EnemyTurnToHome(w, e);
    } else if (e->flags & 0x2000) {
        const int n = NearestPlayer(e);
        if (n >= 0) EnemyTurnToPlayer(e, n, w);
    }
}

void GhostScare(Task* task, EntityData* e, EnemyWork* w) {
    const int n = NearestPlayer(e);
    ToState(e, kGhostScared);
    w->motion.request = kGhostMotionScare;
    w->motion.frame = 0.0f;
    w->velocity.x = 2.0f;
    SePlayAt(0x4014, &e->pos.x, task, 0, 127);
    if (n < 0) return;
    // Called for the aimAngle it stores; the yaw then snaps to the player in one go instead of
    // turning by steps.
    EnemyAngleToPlayer(e, n, w);
    e->rot.y = w->aimAngle & 0xFFFF;
    const EntityData* p = PlayerEntities[n];
    // Just a player with one of the two low flag bits set and an action up to 58 gets the command
    // and a cry chosen by physicsKind. The vibration below comes in either case.
    if ((p->flags & 0x3) && p->action <= 58) {
        PlayerSetCommand(n, 33, 80);
        switch (PlayerWorks[n] ? PlayerWorks[n]->physicsKind : -1) {
        case 0: SePlayAt(0x300D, &p->pos.x, nullptr, 0, 127); break;
        case 4: SePlayAt(0x300C, &p->pos.x, nullptr, 0, 127); break;
        case 5: SePlayAt(0x301D, &p->pos.x, nullptr, 0, 127); break;
        case 1: VoicePlay(2, 0x622); break;
        case 6: VoicePlay(2, 0x691); break;
        case 7: VoicePlay(2, 0x690); break;
        default: break;
        }
    }
    VibrationStartPulse(n, 7, 44, 64);
}

void EnemyGhost(Task* task) {
    EntityData* e = task->entity;
    // Ghosts created by another task are exempt from the placement range test, and so is the
    // creation frame, which has no work yet.
    if (e->action != kGhostCreate && !task->parent && ClipObjectByPlacementRange(task)) return;
    if (e->action == kGhostCreate) {
        Create(task);
        return;
    }
    EnemyWork* w = WorkOf(task);
    RunState(task, e, w);
    // A ghost marked for deletion must not move its parts or enter the collision list again.
    if (task->exec == TaskDelete) return;
    // Stopped time holds the end-of-frame work and the wobble, while the face timers and the pose
    // frame below run on.
    if (!TimeStopped()) {
        EnemyEndFrame(w, e);
        Parts(task, e, w);
    }
    FaceTimers(e, w);
    MotionFrame(e, w);
    w->flags &= static_cast<std::uint16_t>(~kEnemyLedgeSuspended);
    CollisionListAdd(task);
}

void GhostDestroy(Task* task) {
    EnemyDestructor(task);
    if (GhostWork* g = GhostOf(task)) GhostPartsFree(g);
}

void GhostDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EnemyWork* w = WorkOf(task);
    if (!w || e->action == kGhostLurk) return;
    // Changes the global draw state for as long as it lives, and its destructor puts everything
    // back when the function ends.
    const GhostDrawState translucent(w->auxF1 < 0.0f, w->auxF1);
    int face = 0;
    if (w->motion.request == kGhostMotionIdle || w->motion.request == kGhostMotionMove) {
        // With timer2 at 24 the wait shows face 1; then 23 to 21 show face 2, 20 to 16 face 0, 15
        // to 13 face 2 and 12 to 8 face 1. Face 2 thus comes for three frames between changes.
        const int low = w->timer2 & 7;
        face = low >= 5 ? 2 : (w->timer2 & 8) ? 1 : 0;
    }
    if (GhostTexLists[face]) qzTexListSetCurrent(GhostTexLists[face]);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotYOrTop(nullptr, e->rot.y + 0x4000);
        if (e->scale.y != 1.0f) qzMtxScale(1.0f, e->scale.y, 1.0f);
        const float f = w->motion.frame;
        const qzObject* model = nullptr;
        const qzMotion* motion = nullptr;
        switch (w->motion.request) {
        case kGhostMotionScare: model = GhostPoseModels[kGhostPoseScare], motion = GhostPoseMotions[kGhostPoseScare]; break;
        case kGhostMotionGrab:
        case kGhostMotionRelease: model = GhostPoseModels[kGhostPoseGrab], motion = GhostPoseMotions[kGhostPoseGrab]; break;
        case kGhostMotionRide: model = GhostPoseModels[kGhostPoseScare], motion = GhostScareSecondMotion; break;
        default:
            if (e->action == kGhostChase || e->action == kGhostSmall)
                model = GhostPoseModels[kGhostPoseChase], motion = GhostPoseMotions[kGhostPoseChase];
            else if (e->action == kGhostMedium)
                model = GhostPoseModels[kGhostPoseMedium], motion = GhostPoseMotions[kGhostPoseMedium];
            break;
        }
        const bool grab = w->motion.request == kGhostMotionGrab || w->motion.request == kGhostMotionRelease;
        if (model && motion && grab && GhostGrabShape)
            qzObjectDrawShapeMotionClipped(motion, GhostGrabShape, model, f);
        else if (model && motion)
            qzObjectDrawMotion(model, motion, f);
        else if (const qzObject* tree = GhostPartsTree(static_cast<const GhostWork*>(task->work4)))
            qzObjectDraw(tree);
        qzMtxPop();
    }
}

GhostDrawState::GhostDrawState(bool faded, float visibility)
    : light_(CurrentLightSlot), flags_(qzControlFlags), andMask_(qzMaterialAndMask), orMask_(qzMaterialOrMask) {
    for (int i = 0; i < 4; ++i) colour_[i] = ConstantColor[i];
    ApplyLight(9);
    qzControlFlags = (qzControlFlags | kQzFlagMaterialMasks) & ~0x4u;
    qzMaterialOrMask &= ~0x7700u;
    if (faded) {
        // Every strip drawn carries the forced bit 0x800, so the colour
        // offset that the library adds over all materials while the add
        // override is on reaches exactly the materials it is meant for.
        qzMaterialOrMask |= 0x800u;
        // The visibility is negative, so adding it lowers this component: -0.25 takes a quarter
        // away. The other three components add nothing.
        ConstantColor[0] = visibility;
        ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
        qzControlFlags = (qzControlFlags & ~kQzFlagColorReplace) | kQzFlagColorAdd;
    }
}

GhostDrawState::~GhostDrawState() {
    qzControlFlags = flags_;
    qzMaterialAndMask = andMask_;
    qzMaterialOrMask = orMask_;
    for (int i = 0; i < 4; ++i) ConstantColor[i] = colour_[i];
    ApplyLight(light_);
}

namespace {

// The addresses taken from the data library go with the library.
const bool g_libraryForgetRegistered = [] {
    // Registered once at program start. With the pointers null again, GhostModelsLoad fetches new
    // ones for the next ghost; the texture lists are left out because their owner task releases
    // them.
    DataLibraryForgetRegister([] {
        for (auto& set : GhostPartModels)
            for (auto& m : set) m = nullptr;
        for (auto& m : GhostPoseModels) m = nullptr;
        for (auto& m : GhostPoseMotions) m = nullptr;
        GhostScareSecondMotion = nullptr;
        GhostGrabShape = nullptr;
    });
    return true;
}();

} // namespace
