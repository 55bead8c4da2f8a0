// The articulated truck "TRUCK" of the city chase: its course, its speed
// against the player's lead, the ram that throws player 1 forward, the
// springs, wheels and wobble of its sections, and the crash at the end of
// the course that leaves a solid wreck.
#include "src/stage_kit/city/o_ce_truck.h"

#include "graphics/math/qz_geometry.h"
#include "graphics/model/qz_model.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_earthshake.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_shade.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/ef_trail.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/city/ce_courses.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/path.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>

// Runs a truck along a fixed course behind player 1, throws him forward on contact and wrecks
// itself where the course ends. Each frame the exec handles a ram, moves along the course, updates
// the springs and body height, and then derives the speed for the next frame from the player's
// distance. The truck's state lives in its work record, and the display functions take the
// position, height, angles and springs from there and from the entity. A collision child carries
// the boxes, which are moved by hand every frame until the crash replaces them with a wreck.
Task* CeTruckTask;

namespace {

constexpr const char* kSource = "o_ce_truck";
// Angles count 65536 to a full turn, so this is 65536 / 360: 90 degrees make 16384.
constexpr float kDegrees = 182.04444f;
constexpr int kStartCountdown = 10;
constexpr int kRamCooldown = 10;
constexpr int kTrailPoints = 15;
constexpr float kAimFrames = 120.0f;
constexpr int kEngineSound = 0x00A, kLandingSound = 0x007, kCrashSound = 0x00D;

// The collision child's two boxes and the wreck's one.
constexpr CollisionShape Box(std::uint8_t contact, std::uint8_t damage, std::uint32_t flags, qzVector centre,
                             float a, float b, float c) {
    return {0, kShapeBox, contact, damage, flags, centre, a, b, c, 0, 0, 0, 0};
}
const CollisionShape kShapes[2] = {
    Box(112, 0xEF, 0x108020, {0.0f, 0.0f, -200.0f}, 250.0f, 400.0f, 210.0f),
    Box(119, 0xEF, 0x108028, {0.0f, 0.0f, -200.0f}, 250.0f, 400.0f, 195.0f),
};
const CollisionShape kWreckShape = Box(0, 0, 0x8, {0.0f, -100.0f, -130.0f}, 250.0f, 260.0f, 160.0f);

const SineTerm kWobbleX[3] = {{520, 0.51f}, {67, 1.02f}, {8, 1.19f}};
const SineTerm kWobbleY[3] = {{142, 0.17f}, {14, 0.306f}, {1, 0.34f}};
const SineTerm kWobbleZ[3] = {{488, 0.476f}, {78, 0.714f}, {5, 0.714f}};

const qzVector kLamps[kCeTruckLamps] = {
    {-31.0f, 79.5f, -71.25f}, {31.0f, 79.5f, -71.25f}, {50.0f, 22.5f, -0.25f},
    {-50.0f, 22.5f, -0.25f},  {-42.0f, 11.5f, 16.75f}, {42.0f, 11.5f, 16.75f},
};
const TrailDesc kLampTrail = {1, 3.8f, 2.5f, 0x50FFA060u, 0x03505030u, 0, 1};

using platform::crt::Rand01;
qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
std::int32_t Trunc(float v) { return static_cast<std::int32_t>(v); }
// Cutting the difference to 16 bits gives the shorter way round: from 0xFF00 to 0x0100 it is +512,
// not a turn of nearly 360 degrees the other way.
std::int16_t Diff16(std::int32_t a, std::int32_t b) { return static_cast<std::int16_t>(a - b); }

qzMatrix Identity() {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    return m;
}
qzVector TurnY(const qzVector& v, std::int32_t angle) {
    qzMatrix m = Identity();
    qzMtxRotY(&m, angle);
    qzVector out;
    qzVecTransform(&m, &v, &out);
    return out;
}

// A course point in the world: about the pivot, turned and moved to the
// placement position.
qzVector Placed(const CeTruckWork* w, const qzVector& p) {
    const qzVector turned = TurnY(Sub(p, w->pivot), w->placeAngle);
    return {turned.x + w->placePosition.x, turned.y + w->placePosition.y, turned.z + w->placePosition.z};
}

// Rebuilds the matrix and its inverse as a pair, so this must run after any move of the truck:
// once at the start and at the end of every exec. The roll in rotation z is left out.
void Matrices(Task* task, CeTruckWork* w) {
    const EntityData* e = task->entity;
    w->matrix = Identity();
    qzMtxTranslate(&w->matrix, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&w->matrix, e->rot.y);
    qzMtxRotX(&w->matrix, e->rot.x);
    qzMtxTranslate(&w->matrix, 0.0f, 0.0f, -100.0f);
    qzMtxInvert(&w->inverse, &w->matrix);
}

// The front section's frame: the position, turned by y then x.
qzMatrix FrontFrame(const EntityData* e, float raise) {
    qzMatrix m = Identity();
    qzMtxTranslate(&m, e->pos.x, e->pos.y + raise, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x);
    return m;
}

Task* CollisionChild(Task* task) { return task->firstChild; }

// Moves by a fraction of the remaining turn, within a limit. With divisor 3 and limit 1456, a gap
// of 3000 gives a step of 1000 and a gap of 9000 is held to 1456. The division drops its
// remainder, so a gap smaller than the divisor is left standing.
std::int32_t Follow(std::int32_t current, std::int32_t target, int divisor, int limit) {
    const int step = std::clamp(Diff16(target, current) / divisor, -limit, limit);
    return current + step;
}

// --- Steps of the exec ---

void Ram(Task* task, CeTruckWork* w, bool& hit) {
    Task* child = CollisionChild(task);
    EntityData* p1 = PlayerEntities[0];
    if (!child || !child->entity || !p1 || !PlayerTasks[0]) return;
    if (!CeTruckRams(child->entity->colli, w->speed, w->cooldown, PlayerTasks[0])) return;
    const EntityData* e = task->entity;
    std::int32_t segment = w->segment;
    float fraction = w->fraction;
    qzVector aim{};
    // Works on copies of the segment and fraction, since looking ahead must not move the truck.
    // The distance is 120 frames at the mean of cruise and current speed: 8 and 10 give 1080
    // units.
    const int beyond = PathAdvance(w->course, &segment, &fraction,
                                   (e->scale.x + w->speed) * 0.5f * kAimFrames, &aim);
    aim = Placed(w, aim);
    // While the course still runs that far, the player is thrown towards the point found and the
    // truck falls back. Close to the end there is no such point, so he is thrown along the truck's
    // own heading, 10 units a frame faster than it, and the truck keeps its speed into the crash.
    if (!beyond) {
        const CeTruckThrow t = CeTruckThrowToward(aim, p1->pos, w->speed);
        p1->rot.y = t.angleY;
        PlayerSetPosition(0, t.position.x, t.position.y, t.position.z);
        PlayerSetVelocity(0, &t.velocity);
        // Must follow the throw, which is measured by the speed at the moment of the ram.
        w->speed = CeTruckBackOff(w->speed);
    } else {
        qzMatrix m = Identity();
        qzMtxRotY(&m, e->rot.y);
        qzMtxRotX(&m, e->rot.x);
        qzMtxRotZ(&m, e->rot.z);
        const qzVector ahead{0.0f, 0.0f, w->speed + 10.0f};
        qzVector v;
        qzVecTransform(&m, &ahead, &v);
        PlayerSetRotationFromVector(0, v.x, 0.1f, v.z);
        const qzVector velocity{v.x, v.y + 1.0f, v.z};
        PlayerSetVelocity(0, &velocity);
    }
    FlashStart(p1->pos.x, p1->pos.y, p1->pos.z, 6.0f, 0, -8.0f);
    w->cooldown = kRamCooldown;
    hit = true;
}

void ModeStep(Task* task, CeTruckWork* w, bool hit) {
    EntityData* e = task->entity;
    switch (e->action) {
    case kCeTruckRunning:
        if (hit) {
            e->action = kCeTruckHit;
            // The glow starts full, so the next frame already passes 1 and changes to recovering;
            // it then sinks to 0 in about 300 frames. The exhaust stays off until it is below 0.5,
            // and a new hit restarts the glow only from the running state.
            w->glow = 1.0f;
        }
        break;
    case kCeTruckHit:
        w->glow += 1.0f / 300.0f;
        if (w->glow > 1.0f) {
            w->glow = 1.0f;
            e->action = kCeTruckRecovering;
        }
        break;
    case kCeTruckRecovering:
        w->glow -= 1.0f / 300.0f;
        if (w->glow < 0.0f) {
            w->glow = 0.0f;
            e->action = kCeTruckRunning;
        }
        break;
    case kCeTruckCrashed: {
        // After the crash, spin acts as an offset and speed as its rate, pulled back towards 0
        // like a damped spring. From spin 0 and speed -5 the first frame gives spin -5 and a speed
        // of about -4.6. An offset above 0 is stopped there and thrown back with 0.8 of the speed.
        w->spin += w->speed;
        w->speed -= w->spin * 0.05f;
        if (w->spin > 0.0f) {
            w->spin = 0.0f;
            w->speed = -std::fabs(w->speed) * 0.8f;
        }
        w->speed *= 0.97f;
        const qzVector pivot{0.0f, 20.0f, -70.0f};
        const qzVector p1 = TurnY(pivot, e->rot.y);
        const float s = std::fabs(w->speed);
        e->rot.y += Trunc(s * 0.7f * kDegrees);
        w->rear.y += Trunc(s * 0.7f * 0.2f * -kDegrees);
        e->rot.z += Trunc(s * -0.1f * kDegrees);
        // The turn is meant to go about the pivot and not the origin: its place is taken before
        // and after, and the position moves by the difference, which leaves the pivot where it
        // was.
        const qzVector p2 = TurnY(pivot, e->rot.y);
        e->pos.x += p1.x - p2.x;
        e->pos.y += p1.y - p2.y;
        e->pos.z += p1.z - p2.z;
        break;
    }
    default: break;
    }
}

// Finds how far to the side the truck should steer. An earlier position of player 1 is dropped
// onto the line through the pose along the side vector; the distance to its foot, at most 41,
// takes its sign from the side on which it lies. A roll beyond 181, about one degree, or a missing
// history gives 0.
float LateralTarget(const EntityData* e, const qzVector& pose, const qzVector& side) {
    qzVector history;
    if (std::abs(e->rot.z) > 181 || !PlayerGetHistory(0, 30, &history, nullptr)) return 0.0f;
    const qzLine line{pose, side};
    qzVector foot{};
    qzPointLineDistance(&line, &foot, &history);
    const qzVector d = Sub(foot, pose);
    const float t = std::min(Length(d), 41.0f);
    return d.x * side.x + d.y * side.y + d.z * side.z <= 0.0f ? -t : t;
}

float DistanceToPlayer(const EntityData* e) {
    qzVector p;
    if (!PlayerGetHistory(0, 8, &p, nullptr)) {
        // Without player 1 the truck is as far from him as can be.
        if (!PlayerEntities[0]) return 1.0e9f;
        p = PlayerEntities[0]->pos;
    }
    return Length(Sub(e->pos, p));
}

void Bounce(Task* task, CeTruckWork* w) {
    EntityData* e = task->entity;
    const bool crashed = e->action == kCeTruckCrashed;
    float& up = w->motion.y;
    up -= 0.1f;
    // Below 0 the body is pushed up in proportion to its depth; below -10 a downward speed is
    // turned round with 0.7 of its size. A fall at -2 thus leaves at +1.4, which is above 1 and so
    // makes the landing sound and shake.
    if (w->height < 0.0f) up -= w->height * 0.01f;
    if (w->height < -10.0f && up < 0.0f) {
        up = -up * 0.7f;
        if (!crashed) {
            const float vs = up;
            if (vs > 1.0f) {
                SePlayTimedAt(kLandingSound, task, &e->pos.x, 1, 20, 10);
                const float strength = vs * 0.7f + 0.5f;
                EsShakeRadStart(&e->pos, 600.0f, strength);
                if (PlayerEntities[0]) {
                    // The pad's strength fades to nothing 600 units away. A strength of 6 felt at
                    // 150 units gives 4.5, which takes the longer pulse at level 1.
                    float f = (1.0f - Length(Sub(e->pos, PlayerEntities[0]->pos)) / 600.0f) * strength;
                    if (f > 6.0f) f = 6.0f;
                    if (f > 4.0f) VibrationStart(0, Trunc(f - 3.0f), 35, 1);
                    else if (f >= 1.0f) VibrationStart(0, Trunc(f), 30, 0);
                }
            }
            w->bounceW = vs * 0.5f;
            // The landing kick keeps the direction in which the spring was already moving, so it
            // adds to the sway in place of cancelling it.
            w->springW[5] = w->springW[5] <= 0.0f ? -vs * 0.01f : vs * 0.01f;
            w->springW[2] = w->springW[2] <= 0.0f ? -vs * 0.01f : vs * 0.01f;
        }
    }
    up *= 0.99f;
    w->height += up;
}

// Entries 0 to 2 belong to the rear section and 3 to 5 to the load: sideways, height and roll.
// Each position moves by its old velocity before that velocity is damped and drawn back towards 0,
// so changing the order changes the swing. The separate bounce updates its velocity first and is
// turned upward when it drops below 0.
void Springs(CeTruckWork* w) {
    float* p = w->springP;
    float* v = w->springW;
    for (int i = 0; i < 3; ++i) p[i] += v[i];
    v[0] = v[0] * 0.985f - p[0] * 0.02f;
    v[1] = v[1] * 0.988f - p[1] * 0.018f;
    v[2] = v[2] * 0.985f - p[2] * 0.02f;
    for (int i = 3; i < 6; ++i) p[i] += v[i];
    v[3] = v[3] * 0.98f - p[3] * 0.019f;
    v[4] = v[4] * 0.985f - p[4] * 0.016f;
    v[5] = v[5] * 0.98f - p[5] * 0.019f;
    w->bounceW = w->bounceW * 0.98f - w->bounceP * 0.06f;
    w->bounceP += w->bounceW;
    if (w->bounceP < 0.0f) w->bounceW = std::fabs(w->bounceW) * 0.9f;
}

void Engine(Task* task, const CeTruckWork* w) {
    // The pitch rises between speeds 5 and 9. At 7 the factor is 0.5 and the pitch 0; the ends are
    // held at -16383 and 16383.
    const float s = std::clamp((std::fabs(w->speed) - 5.0f) * 0.25f, 0.0f, 1.0f);
    const int pitch = std::clamp(-16384 - Trunc(s * -32768.0f), -16383, 16383);
    SePlayTimedAt(kEngineSound, task, &task->entity->pos.x, 1, 20, 10);
    SeSetPitchOwned(task, kEngineSound, pitch);
}

void Crash(Task* task, CeTruckWork* w) {
    EntityData* e = task->entity;
    // Capped before the dust, whose forward push includes it, and reversed only afterwards for the
    // swing in ModeStep.
    w->speed = std::min(w->speed, 5.0f);
    qzMatrix frame = Identity();
    qzMtxTranslate(&frame, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&frame, e->rot.y);
    // Eighteen puffs about 10 degrees apart, from 0 to 170 degrees: a flattened half ring over the
    // front, each at a random part of the full radius.
    for (std::int32_t a = 0; a <= 30940; a += 1820) {
        const float r1 = Rand01(), r2 = Rand01(), r3 = Rand01(), r = Rand01();
        const qzVector local{qzCosAng(a) * 75.0f * r1, qzSinAng(a) * 75.0f * 0.38f * r1, 10.0f};
        const qzVector push{r2 > 0.5f ? 0.5f : -0.5f, -0.1f, r3 * 5.0f + w->speed};
        qzVector at, velocity;
        qzPointTransform(&frame, &local, &at, 0);
        qzPointTransform(&frame, &push, &velocity, 1);
        EffSpawnDust(&at, &velocity, r * 10.0f + 10.0f);
    }
    e->action = kCeTruckCrashed;
    w->spin = 0.0f;
    w->speed = -std::fabs(w->speed);
    SePlay(kCrashSound);
    EsShakeRadStart(&e->pos, 650.0f, 10.0f);
    VibrationStart(0, 2, 25, 1);
    // The moving boxes go and a single box takes over. It is placed once here: crashed frames skip
    // PlaceShapes, so it stays put while the wreck still swings.
    if (Task* child = CollisionChild(task)) child->exec = TaskDelete;
    if (Task* wreck = ComObjCreateCollisionChild(task, &kWreckShape, 1, 0)) {
        wreck->entity->pos = e->pos;
        wreck->entity->rot = {0, e->rot.y, 0};
    }
}

void Exhaust(const EntityData* e, const CeTruckWork* w) {
    const float r = Rand01();
    // Odd and even frames alternate between the two sides, so one effect a frame serves both.
    const float side = (FrameCounter & 1u) ? -1.0f : 1.0f;
    if (r < 0.7f) {
        const qzMatrix frame = FrontFrame(e, w->height - 5.0f);
        const qzVector local{43.0f * side, 170.0f, -110.0f};
        qzVector at;
        qzPointTransform(&frame, &local, &at, 0);
        const qzVector velocity{0.0f, w->motion.y + 3.3f, 0.0f};
        EffSpawnSnowSmall(&at, &velocity, Rand01() + 1.2f);
    } else if (w->height <= -3.5f) {
        const qzMatrix frame = FrontFrame(e, 0.0f);
        const qzVector local{53.0f * side, 0.0f, -13.0f};
        qzVector at;
        qzPointTransform(&frame, &local, &at, 0);
        const qzVector velocity{0.8f * side, w->motion.y + 0.3f, 0.0f};
        EffSpawnDustHeavy(&at, &velocity, Rand01() * 3.0f + 5.0f);
    }
}

void PlaceShapes(Task* task, bool grounded) {
    Task* child = CollisionChild(task);
    if (!child || !child->entity || !child->entity->colli) return;
    const EntityData* e = task->entity;
    CollisionInfo* info = child->entity->colli;
    child->entity->pos = e->pos;
    child->entity->rot = {0, e->rot.y, 0};
    for (int i = 0; i < info->shapeCount && i < 2; ++i) {
        CollisionShape& s = info->shapes[i];
        // Two damage bits are set on the ground and cleared in the air, so this has to be called
        // each frame with the current state.
        if (grounded) s.damage |= 0x3;
        else s.damage &= static_cast<std::uint8_t>(~0x3u);
        s.angY = e->rot.y;
        // The centre is turned from the constant shape, because the child's copy already holds
        // last frame's world position and turning that again would add up. The limit of 2 in the
        // loop keeps the index inside that table.
        const qzVector c = TurnY(kShapes[i].centre, e->rot.y);
        s.centre = {c.x + e->pos.x, c.y + e->pos.y, c.z + e->pos.z};
    }
    CollisionCalcRadius(child);
}

} // namespace

// --- Rules ---

bool CeTruckRams(const CollisionInfo* info, float speed, std::int32_t cooldown, const Task* player1) {
    // A truck that stands or rolls backwards does not ram, so the retreat after one throw cannot
    // start another.
    if (!info || info->hitCount < 1 || speed < 0.1f) return false;
    for (int i = 0; i < info->hitCount && i < kCollisionHits; ++i) {
        const CollisionHitRecord& h = info->hits[i];
        if (h.otherShape == 0xFF) break;
        if ((player1 && h.other == player1) || cooldown != 0) return true;
    }
    return false;
}

// The result is -2 or lower: a ram at speed 10 leaves -3, at speed 0 it would leave -2.
float CeTruckBackOff(float speed) { return -std::fabs(speed) * 0.1f - 2.0f; }

CeTruckThrow CeTruckThrowToward(const qzVector& aim, const qzVector& player, float speed) {
    qzVector d = Sub(aim, player);
    // The climb is held between 0 and 1, so an aim point below the player does not throw him into
    // the ground.
    d.y = std::clamp(d.y, 0.0f, 1.0f);
    CeTruckThrow t{};
    t.angleY = 0x4000 - CeAngleOf(std::atan2(d.x, d.z));
    const float l = Length(d);
    // The throw's length grows slowly with the ram: speed 10 gives 3.5. If the aim and the player
    // coincide the vector stays 0, and the upward 1 added below is all that remains.
    const float want = speed * 0.05f + 3.0f;
    if (l > 0.0f) d = {d.x * want / l, d.y * want / l, d.z * want / l};
    t.position = {player.x, player.y + 10.0f, player.z + d.z};
    t.velocity = {d.x, d.y + 1.0f, d.z};
    return t;
}

float CeTruckSpeedGround(const CeTruckSpeedInput& in) {
    float s = in.countdown ? in.cruise : in.speed;
    const float vc = in.cruise;
    if (in.distance > 150.0f) {
        s = std::max(s, 0.0f);
        s = std::min((s + 0.01f) * 1.015f, in.missionFour ? 14.0f : 12.0f);
    } else if (in.missionFour) {
        if (s < 5.0f) {
            if (in.distance > 120.0f && in.playerFree) s += (vc - s) * 0.025f;
        } else if (in.distance >= 120.0f || s <= 0.43f * vc) {
            s += (vc - s) * 0.015f;
        } else {
            s *= 0.97f;
        }
    } else {
        // A truck that stands or backs away keeps its speed until the player has more than 138
        // units of lead and has control again, which gives him time to recover from the throw.
        if (s < 0.01f) {
            if (in.distance > 138.0f && in.playerFree) s += (vc - s) * 0.02f;
        } else if (in.distance >= 138.0f || s <= 0.38f * vc) {
            s += (vc - s) * 0.01f;
        } else {
            s *= 0.95f;
        }
    }
    return s;
}

float CeTruckSpeedAir(const CeTruckSpeedInput& in) {
    if (in.countdown) return CeTruckSpeedGround(in);
    const float near = in.missionFour ? 120.0f : 138.0f;
    const float far = in.missionFour ? 250.0f : 300.0f;
    float s = in.speed;
    // In the air there is no pull towards cruise: the speed falls by 5% a frame close to the
    // player and by 1% otherwise. It grows only beyond the far distance.
    if (in.distance >= near || s <= 0.38f * in.cruise) {
        if (in.distance > far) s = std::min((s + 0.01f) * 1.015f, 12.0f);
        else s *= 0.99f;
    } else {
        s *= 0.95f;
    }
    return s;
}

// On the ground x and y close a third of the gap, at most 8 degrees a frame, and the roll an
// eighth, at most 2. The air version is far slower, so a flying truck nearly keeps its attitude.
qzAngle3 CeAngleFollowGround(const qzAngle3& c, const qzAngle3& t) {
    return {Follow(c.x, t.x, 3, 1456), Follow(c.y, t.y, 3, 1456), Follow(c.z, t.z, 8, 364)};
}

qzAngle3 CeAngleFollowAir(const qzAngle3& c, const qzAngle3& t) {
    return {Follow(c.x, t.x, 20, 91), Follow(c.y, t.y, 8, 236), Follow(c.z, t.z, 10, 91)};
}

CeTruckWork* CeTruckWorkOf(Task* task) { return task ? static_cast<CeTruckWork*>(task->work2) : nullptr; }

// --- The task ---

int CeTruckStart(Task* task, const PathRecord* course) {
    auto* w = static_cast<CeTruckWork*>(MemCallocTagged(1, sizeof(CeTruckWork), kSource, __LINE__));
    if (!w) return 0;
    task->work2 = w;
    task->exec = CeTruckExec;
    task->display = CeTruckDisplay;
    task->displaySorted = CeTruckDisplayLamps;
    task->destructor = CeTruckDestroy;
    EntityData* e = task->entity;
    w->course = course;
    PathBoundsCentre(course, &w->pivot);
    // Placing the pivot on itself with no turn makes Placed return the course points unchanged.
    w->placePosition = w->pivot;
    w->placeAngle = 0;
    w->segment = 1;
    w->fraction = 0.0f;
    qzVector pose{};
    qzAngle3 front{};
    // With speed 0 this reads the starting pose without moving along the course.
    CeTruckPose(course, &w->segment, &w->fraction, 0.0f, 0.0f, 0.0f, &pose, &front, nullptr, nullptr);
    e->rot = {front.x, front.y + w->placeAngle, 0};
    e->pos = Placed(w, pose);
    // Equal to the position, so that the first frame sees no earlier rise and the springs get no
    // false kick.
    w->previous = e->pos;
    e->index = kStartCountdown;
    // This holds for the first move; after it the countdown works the speed out from cruise.
    w->speed = 1.2f * e->scale.x;
    if (Task* child = ComObjCreateCollisionChild(task, kShapes, 2, 0)) {
        child->entity->pos = e->pos;
        child->entity->rot = {0, e->rot.y, 0};
    }
    CeTruckTask = task;
    for (Trail*& trail : w->trails) trail = TrailCreate(kTrailPoints);
    ShadowTexCreate(&w->shade, 64, 1);
    task->displayShadow = CeTruckShadowRender;
    Matrices(task, w);
    return 1;
}

void CeTruckEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The truck waits at its placement until a player comes within scale y; scale x is its cruise
    // speed.
    if (!PlayerWithinRadius(&task->entity->pos, task->entity->scale.y)) return;
    CeTruckStart(task, &CeTruckCourse);
}

void CeTruckExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CeTruckWork* w = CeTruckWorkOf(task);
    EntityData* e = task->entity;
    if (!w) return;
    const bool wasCrashed = e->action == kCeTruckCrashed;
    const float cruise = e->scale.x;
    if (w->cooldown != 0) --w->cooldown;

    bool hit = false;
    if (!wasCrashed) Ram(task, w, hit);
    ModeStep(task, w, hit);
    const bool crashed = e->action == kCeTruckCrashed;

    // Pose on the course.
    qzVector pose{}, side{};
    qzAngle3 front{}, rear{};
    const int offCourse = CeTruckPose(w->course, &w->segment, &w->fraction, w->speed, w->lateral1, w->lateral2,
                                      &pose, &front, &rear, &side);
    pose = Placed(w, pose);
    side = TurnY(side, w->placeAngle);
    front.y += w->placeAngle;
    // The rear body is drawn inside the front's matrix, so its angles are made relative to the
    // front.
    rear.x -= front.x;
    rear.y -= front.y;

    float target = LateralTarget(e, pose, side);

    // Lean and angle following.
    qzAngle3 followed = front, followedRear = rear;
    const bool countdown = e->index != 0;
    if (!countdown) {
        // The lean is twice the turn still to be made: a gap of 100 gives a roll of 200. With the
        // rear lagging by 30, its roll becomes -200 + 60 = -140. The countdown skips all this and
        // takes the course angles directly.
        const std::int32_t roll = Trunc(2.0f * static_cast<float>(Diff16(front.y, e->rot.y)));
        front.z = roll;
        followed = w->height <= 1.0f ? CeAngleFollowGround(e->rot, front) : CeAngleFollowAir(e->rot, front);
        rear.z = -roll - Trunc(-2.0f * static_cast<float>(Diff16(rear.y, w->rear.y)));
        followedRear = w->height <= 1.0f ? CeAngleFollowGround(w->rear, rear) : CeAngleFollowAir(w->rear, rear);
    }

    // The wheels turn 1.2 degrees for each unit travelled, so 10 units add 2184. The 16-bit
    // counter wraps at exactly one full turn, and a crashed truck's wheels stand still.
    if (!crashed) e->counter = static_cast<std::uint16_t>(e->counter + Trunc(Length(Sub(pose, e->pos)) * 1.2f * kDegrees));
    // The wobble follows the counter and so the distance covered; in the air the last angles are
    // kept.
    if (w->height < 1.0f) {
        const std::uint32_t b = e->counter / 60u;
        const std::uint32_t offsets[4] = {0xB4000u, 0x78000u, 0x3C000u, 0u}; // W1 to W4
        for (int i = 0; i < 4; ++i) {
            const auto t = static_cast<std::int32_t>(b + offsets[i]);
            w->wobble[i] = {Trunc(SumSineTerms3(t, kWobbleX) * kDegrees), Trunc(SumSineTerms3(t, kWobbleY) * kDegrees),
                            Trunc(SumSineTerms3(t, kWobbleZ) * kDegrees)};
        }
    }

    const float dp = DistanceToPlayer(e);
    const float rise = pose.y - e->pos.y;
    const float previousRise = e->pos.y - w->previous.y;
    // The change of the course's climb from one frame to the next. After a rise of 1.0 a rise of
    // 0.4 gives -0.6, and the body gains 0.6 upward: it flies on over a crest. This needs both old
    // positions, so it must come before the position is replaced below.
    const float k = rise - previousRise;
    if (k < 0.0f && !countdown && (w->segment <= 6 || dp < 300.0f)) w->motion.y -= k;
    if (!countdown) {
        w->springW[4] += 0.2f * k;
        w->springW[1] += 0.15f * k;
        w->bounceW += 0.06f * k;
    }
    Bounce(task, w);
    Springs(w);
    {
        qzMatrix roll;
        qzMtxRotZMake(&roll, e->rot.z);
        w->tiltExcess = std::max(0.0f, std::fabs(10.0f * roll.m[4] + 20.0f * roll.m[6]) - 5.0f);
    }
    w->texV = static_cast<std::uint16_t>(Trunc((Length(e->pos) + std::fabs(w->height)) * 7.0f));
    w->previous = e->pos;

    if (!crashed) {
        e->rot = followed;
        w->rear = followedRear;
        e->pos = pose;
        const bool airborne = e->command != 0;
        const CeTruckSpeedInput in{w->speed, cruise, dp, countdown, MissionNumber == 4,
                                   !PlayerWorks[0] || PlayerWorks[0]->noControlTimer == 0};
        // While the start countdown runs the ground rule holds in the air too.
        if (w->height < 1.0f || (!airborne && w->height < 60.0f) || countdown) {
            w->speed = CeTruckSpeedGround(in);
            if (airborne) {
                w->springW[4] = std::fabs(w->springW[4]) * 1.5f;
                w->springW[1] = std::fabs(w->springW[1]) * 1.5f;
            }
            // The front closes 0.3 of the sideways gap, at most 0.5 a frame: a gap of 10 would
            // give 3 and is held to 0.5. The rear offset trails it by a hundredth, and the springs
            // lean the other way.
            const float d = std::clamp((target - w->lateral1) * 0.3f, -0.5f, 0.5f);
            w->springW[3] -= d * 0.01f;
            w->springW[0] -= d * 0.0063f;
            w->lateral1 += d;
            w->lateral2 += (w->lateral1 - w->lateral2) * 0.01f;
            e->command = 0;
        } else {
            w->speed = CeTruckSpeedAir(in);
            e->command = 1;
        }
        Engine(task, w);
    } else {
        target *= 0.95f;
        w->lateral2 += (target - w->lateral2) * 0.08f;
        w->lateral1 += (target - w->lateral1) * 0.5f;
    }
    if (e->index != 0) --e->index;
    if (offCourse && !crashed) Crash(task, w);
    // Reads the action again, since Crash may just have changed it; the value taken earlier would
    // let the removed boxes be placed once more.
    if (e->action != kCeTruckCrashed) {
        if (w->glow < 0.5f) Exhaust(e, w);
        PlaceShapes(task, e->command == 0);
    }
    Matrices(task, w);
}

namespace {

const qzModel* Part(const char* name) { return static_cast<const qzModel*>(DataLibGetSymbol(name)); }

void TurnBy(const qzAngle3& a, float rollDegrees = 0.0f) {
    qzMtxRotYOrTop(nullptr, a.y);
    qzMtxRotXOrTop(nullptr, a.x);
    qzMtxRotZOrTop(nullptr, a.z + Trunc(rollDegrees * kDegrees));
}

void DrawPart(const char* name) {
    if (const qzModel* m = Part(name)) qzModelDraw(m);
}

// The four wheels at their axle points, lowered as the body rises.
void DrawWheels(const CeTruckWork* w, std::int32_t wheelAngle, float z) {
    const qzModel* wheel = Part("ce_truck_wheel");
    if (!wheel) return;
    // The wheels hang lower as the body lifts: no drop at height -10, the full 10 from height 0
    // up.
    const float drop = std::min(w->height + 10.0f, 10.0f);
    for (const float x : {46.0f, -46.0f}) {
        if (!qzMtxPush()) return;
        qzMtxTranslateOrTop(nullptr, x, 21.6f - drop, z);
        qzMtxRotXOrTop(nullptr, wheelAngle);
        // The half turn comes after the rolling turn, so it acts on the model first and the wheels
        // on both sides still roll the same way.
        if (x < 0.0f) qzMtxRotYOrTop(nullptr, 0x8000);
        qzModelDraw(wheel);
        qzMtxPop();
    }
}

// The drawn body's position: raised by the body height and the tilt.
qzVector DrawnAt(const EntityData* e, const CeTruckWork* w) {
    return {e->pos.x, e->pos.y + w->height + 5.0f + w->tiltExcess, e->pos.z};
}

void DrawTruck(const EntityData* e, const CeTruckWork* w) {
    if (!qzMtxPush()) return;
    const qzVector at = DrawnAt(e, w);
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    DrawPart("ce_truck_body");
    if (qzMtxPush()) { // the upper body on wobble set W2
        qzMtxTranslateOrTop(nullptr, 0.0f, 80.55f, -100.0f);
        TurnBy(w->wobble[1]);
        DrawPart("ce_truck_upper");
        qzMtxPop();
    }
    if (qzMtxPush()) { // the load on W1 and its springs
        qzMtxTranslateOrTop(nullptr, w->springP[3], 31.5f + w->springP[4], -24.75f);
        TurnBy(w->wobble[0], w->springP[5]);
        DrawPart("ce_truck_load");
        // Without a push of its own, the second load part moves with the first and adds its bounce
        // to that.
        qzMtxTranslateOrTop(nullptr, 0.0f, w->bounceP, 0.0f);
        DrawPart("ce_truck_load2");
        qzMtxPop();
    }
    if (qzMtxPush()) { // the rear section on W3 and its springs
        qzMtxTranslateOrTop(nullptr, w->springP[0], 100.8f + w->springP[1], -143.1f);
        TurnBy(w->wobble[2], w->springP[2]);
        DrawPart("ce_truck_rear");
        qzMtxPop();
    }
    DrawWheels(w, e->counter, -43.0f);
    if (qzMtxPush()) { // the rear body: its own angles, then W4
        qzMtxTranslateOrTop(nullptr, 0.0f, 68.4f, -154.0f);
        TurnBy(w->rear);
        TurnBy(w->wobble[3]);
        DrawPart("ce_truck_rearbody");
        // The matrix already stands at -154, so this puts the rear axle -223 from the truck's
        // origin.
        DrawWheels(w, e->counter, -223.0f + 154.0f);
        qzMtxPop();
    }
    qzMtxPop();
}

} // namespace

const char* CeTruckLampTexList(bool crashed) {
    return !crashed && BlinkFactor(0, 50, 8) > 0.5f ? kCeTruckLampBrightList : kCeTruckLampDarkList;
}

void CeTruckDisplay(Task* task) {
    const CeTruckWork* w = CeTruckWorkOf(task);
    if (!w) return;
    const char* lamps = CeTruckLampTexList(task->entity->action == kCeTruckCrashed);
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(lamps))) qzTexListSetCurrent(list);
    DrawTruck(task->entity, w);
}

void CeTruckShadowRender(Task* task) {
    CeTruckWork* w = CeTruckWorkOf(task);
    if (!w || !w->shade.texture) return;
    const EntityData* e = task->entity;
    // Height -10 gives 0, 40 gives 0.5, and from 90 up it stays 1.
    const float f = std::clamp((w->height + 10.0f) / 100.0f, 0.0f, 1.0f);
    const qzVector at = DrawnAt(e, w);
    ShadowTexRenderBegin(&w->shade, 7.0f, 1.0f, f, &at);
    DrawTruck(e, w);
    ShadowTexRenderEnd();
    LightAdd(2, &at, 250.0f, &w->shade.entry, 0, &w->shade.projection);
}

std::uint32_t CeTruckLampColour(int lamp, float blink) {
    // The lamps below the blinking count swing between dark grey and white; the others stay white.
    return lamp < kCeTruckBlinkingLamps ? ColorLerp(0xFF202020u, 0xFFFFFFFFu, blink) : 0xFFFFFFFFu;
}

void CeTruckDisplayLamps(Task* task) {
    CeTruckWork* w = CeTruckWorkOf(task);
    if (!w) return;
    const EntityData* e = task->entity;
    // The glass and lamp meshes with the body's texture offsets (the wreck's too).
    if (const qzModel* glass = Part("ce_truck_glass"); glass && qzMtxPush()) {
        const qzVector at = DrawnAt(e, w);
        qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        ModelDrawSortedEx(glass, static_cast<std::int16_t>(w->texU), static_cast<std::int16_t>(w->texV));
        qzMtxPop();
    }
    // The lamps glow and their trails grow on the first screen only (so a
    // trail takes one point a frame in two-player play too), and not once
    // crashed; without fog and additively.
    if (CameraViewIndex != 0 || e->action == kCeTruckCrashed) return;
    // Fog and the shared material are changed for the lamps, so both are remembered here and put
    // back after the loop; an early return in between would leave them changed for later drawing.
    const std::uint8_t fog = FogOnFlag;
    const std::uint32_t attr = qzCurrentMaterial ? qzCurrentMaterial->attr : 0;
    qzFogSwitch(0);
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (attr & ~kMaterialBlendMask) | 0x84000000u;
    if (auto* lamps = static_cast<qzTexList*>(DataLibGetSymbol("texlist_ce_truck_lamp"))) qzTexListSetCurrent(lamps);
    const float blink = BlinkFactor(0, 50, 8);
    const qzMatrix frame = FrontFrame(e, w->height + 5.0f + w->tiltExcess);
    for (int i = 0; i < kCeTruckLamps; ++i) {
        qzVector at;
        qzPointTransform(&frame, &kLamps[i], &at, 0);
        BillboardDrawTex(0, &at, 0, kCeTruckLampHalfSize, kCeTruckLampHalfSize, CeTruckLampColour(i, blink), 0, 0.0f);
        if (w->trails[i]) TrailUpdate(&kLampTrail, w->trails[i], &at);
    }
    if (qzCurrentMaterial) qzCurrentMaterial->attr = attr;
    qzFogSwitch(fog);
}

void CeTruckDestroy(Task* task) {
    CeTruckWork* w = CeTruckWorkOf(task);
    if (w) {
        for (Trail*& trail : w->trails) {
            if (trail) TrailFree(trail);
            trail = nullptr;
        }
        // The trails and the shadow texture hang on the work record, so they are released before
        // it is freed.
        ShadowTexRelease(&w->shade);
        MemFreeTagged(w, kSource, __LINE__);
    }
    task->work2 = nullptr;
    task->work3 = nullptr;
    task->work4 = nullptr;
    // Cleared only when it still names this truck, so that the end of an older one does not wipe
    // out a newer one's entry.
    if (CeTruckTask == task) CeTruckTask = nullptr;
}
