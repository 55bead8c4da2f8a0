// Player acceleration and speed. Everything is per frame and in the
// character's local frame (x forward, y up along its up axis, z side);
// "physics N" of the rules is a field of the work's physics copy, G the
// gravity direction.
#include "src/player/pl_accel.h"

#include "port/input_way.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_path.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/path.h"

#include <bit>
#include <cmath>

namespace {

bool OnGround(const EntityData* entity) { return entity->flags & (kEntityOnGround | kEntityOnObject); }
bool IsWalker(const PlayerWork* work) { return work->characterId == 6 || work->characterId == 7; }
float Sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

// force + G x weight (or any gravity term) in the local frame.
qzVector LocalOf(const EntityData* entity, qzVector v) {
    PlayerVecToLocal(&v, entity);
    return v;
}
qzVector WeightedGravity(const EntityData* entity, const PlayerMoveWork* move, const PlayerWork* work) {
    const float w = work->physics.weight;
    return LocalOf(entity, {move->force.x + GravityDirection.x * w, move->force.y + GravityDirection.y * w,
                            move->force.z + GravityDirection.z * w});
}

void VerticalAndSideDrag(qzVector& a, const PlayerWork* work) {
    a.y += work->physics.verticalDrag * work->speed.y;
    a.z += work->physics.sideDrag * work->speed.z;
}

// Forward drag of running (with the stick only above the drag-free speed,
// harder on flat ground), then the vertical and side drag.
void RunDrag(qzVector& a, const PlayerWork* work, bool input) {
    const PlayerPhysics& p = work->physics;
    const float s = work->speed.x;
    const float d = p.forwardDrag;
    if (input) {
        if (s > p.dragFreeSpeed) a.x += (s - p.dragFreeSpeed) * d * (work->groundCos > 0.96f ? 1.7f : 1.0f);
    } else if (s > p.jogSpeed) {
        a.x += s * d;
    } else if (s > p.dragFreeSpeed) {
        a.x += (s - p.dragFreeSpeed) * d;
    }
    if (s < 0.0f) a.x += s * d;
    VerticalAndSideDrag(a, work);
}

// Running without the stick: downhill on steep ground, else the reverse
// deceleration against the motion (the input term).
float RunWithoutInput(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    work->inputAccel = 0.0f;
    if (work->groundCos < 0.71f) {
        PlayerTurnDownhill(entity, move, work);
        return 0.0f;
    }
    const float s = work->speed.x;
    const float r = work->physics.reverseDecel;
    return s > 0.0f ? r : s < 0.0f ? -r : 0.0f;
}

// The input term of running from the stick's magnitude k (which may be
// raised to 0.5 for a slow start).
float RunInputTerm(const PlayerWork* work, float s, float c, float* k) {
    const PlayerPhysics& p = work->physics;
    if (s >= p.dragFreeSpeed) return c < 0.0f ? p.runAccel * *k : p.runAccel * 0.4f * *k;
    if (s < p.walkSpeed) {
        if (*k > 0.6f) return p.runAccel * *k;
        if (s < 0.4f * p.walkSpeed) {
            if (*k < 0.5f) *k = 0.5f;
            return p.runAccel * *k;
        }
        return 0.0f;
    }
    if (s < p.jogSpeed) return p.runAccel * *k;
    if (s < p.runSpeed) return *k > 0.9f ? p.runAccel * *k : p.runAccel * 0.3f * *k;
    return p.runAccel * *k;
}

// The stick turns the character by the speed bands; returns the input term,
// which a sharp turn at speed makes a deceleration.
float RunTurn(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, std::int32_t angle, float m, float s,
              bool pathSurface) {
    const PlayerPhysics& p = work->physics;
    const int t = AngleDiffAbs(angle, entity->rot.y);
    const bool walker = !pathSurface && IsWalker(work);
    move->wantedRotation.y = angle;
    if (s == 0.0f && t > 4096) {
        (walker ? PlayerTurnCapped : PlayerTurnKeepVelocity)(entity, work, angle);
        return 0.0f;
    }
    if (s >= (p.jogSpeed + p.walkSpeed) / 2.0f && t > 4096) {
        (walker ? PlayerTurnCapped : PlayerTurnToward)(entity, work, angle);
        return p.reverseDecel;
    }
    if ((s >= p.walkSpeed && t < 4096) || (s >= p.topSpeed && (work->surfaceFlags & kSurfaceFast))) {
        PlayerTurnCapped(entity, work, angle);
        return m;
    }
    if (s >= p.walkSpeed && s <= p.runSpeed && t > 8192) m *= 0.8f;
    // A walker in one of its modes takes the capped turn here instead; the
    // byte of its work that holds that mode is not known, so every walker
    // takes the plain turn.
    PlayerTurnToward(entity, work, angle);
    return m;
}

// The forward combination of running: the running total a.x, the input term
// u, the friction limit F.
void CombineForward(qzVector& a, PlayerWork* work, float s, float c, float u, bool input, bool steepSlide) {
    const PlayerPhysics& p = work->physics;
    const float f = a.y * p.groundFriction * work->frictionScale;
    if (steepSlide && c < 0.71f && -p.walkSpeed < s && s < p.walkSpeed && !input) {
        a.x *= 10.0f;
        a.z *= 10.0f;
    } else if (s != 0.0f && u >= 0.0f) {
        const float n = u + a.x;
        if (s < 0.0f && std::fabs(a.x) < 0.051f) {
            a.x = Sign(u) * Sign(n) < 0.0f ? 0.0f : n;
        } else if (f > 0.0f && u > f) {
            if (n > f) {
                a.x = f;
                work->accelOverflow = n - f;
            } else {
                a.x = n;
            }
        } else if (!input && s <= p.walkSpeed && std::fabs(a.x) < 0.051f) {
            a.x = 0.0f;
        } else {
            a.x = n;
        }
    } else if (s != 0.0f && u < 0.0f && (work->surfaceFlags & kSurfaceLowGrip)) {
        // The limit's size: pressed into the ground (a.y < 0) it is positive
        // as it stands; pulled off it, the same size holds the sum.
        const float limit = std::fabs(a.y * p.slideFriction * work->frictionScale);
        const float sum = u + a.x;
        a.x = std::fmax(-limit, std::fmin(limit, sum));
        work->accelOverflow = sum - a.x;
    } else if (s > 0.0f) {
        const float n = u + a.x;
        a.x = Sign(u) * Sign(n) < 0.0f ? 0.0f : n;
    } else if (s < 0.0f) {
        if (!input && std::fabs(a.x) < 0.051f) {
            a.x = 0.0f;
        } else {
            a.x = u + f;
            if (a.x >= 0.0f) a.x = 0.0f;
        }
    } else {
        a.x = u + a.x;
        if (!input && (std::fabs(a.x) < f || std::fabs(a.x) < 0.051f)) a.x = 0.0f;
    }
}

void CombineSide(qzVector& a, const PlayerWork* work) {
    const PlayerPhysics& p = work->physics;
    if (work->speed.z != 0.0f) {
        const float side = a.y < 0.0f ? a.y * p.sideFriction * work->frictionScale : 0.0f;
        const float n = a.z - Sign(a.z) * side;
        a.z = Sign(n) * Sign(a.z) < 0.0f ? 0.0f : n;
        // On low-grip ground the side sum is also held within the friction.
        if (work->surfaceFlags & kSurfaceLowGrip) a.z = std::fmax(-side, std::fmin(side, a.z));
    } else {
        const float f = a.y * p.groundFriction * work->frictionScale;
        if (std::fabs(a.z) < f) a.z = 0.0f;
    }
}

// Turns the speed (or a friction sum) toward zero by `by` without passing it.
float TowardZero(float v, float by) {
    if (v > 0.0f) return v > by ? v - by : 0.0f;
    if (v < 0.0f) return v < -by ? v + by : 0.0f;
    return 0.0f;
}

// Speed to world velocity (on a path surface in the frame of the ground).
void SpeedToVelocity(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, bool surfaceFrame) {
    qzVector v = work->speed;
    if (surfaceFrame)
        PlayerVecToSurfaceWorld(&work->groundNormal, &v, entity->rot.y);
    else
        PlayerVecToWorld(&v, entity);
    move->velocity = v;
}

// The common tail of the apply routines: the forward and side cut rules with
// threshold e (and the ground-cosine test when asked), then velocity.
void ApplyWith(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, float e, bool cosineTest, bool loose) {
    const PlayerPhysics& p = work->physics;
    const bool input = PlayerHasInput(entity, work);
    const bool flat = !cosineTest || work->groundCos > 0.7f;
    const float old = work->speed.x;
    float s = old + work->accel.x;
    if (old > 0.0f && (s < 0.0f || (!input && s < e && flat))) s = 0.0f;
    if (old < 0.0f && (s > 0.0f || (!input && s > -e && flat))) s = 0.0f;
    work->speed.y += work->accel.y;
    const float oldZ = work->speed.z;
    float z = oldZ + work->accel.z;
    if (oldZ > 0.0f && ((oldZ < e && z <= oldZ) || (oldZ >= e && z < e))) z = 0.0f;
    if (oldZ < 0.0f && ((oldZ > -e && z >= oldZ) || (oldZ <= -e && z > -e))) z = 0.0f;
    work->speed.z = z;

    const std::uint32_t above = work->footProbe.aboveFlags;
    const bool under = entity->pos.y + 20.0f < work->footProbe.aboveHeight;
    if ((above & kSurfaceDeepWater) && under) {
        if (s >= 0.8f * p.walkSpeed) s += p.brakeDecel;
    } else if ((above & (kSurfaceWater | kSurfaceDeepWater)) && under) {
        if (s >= (p.jogSpeed + p.walkSpeed) / 2.0f) s += p.brakeDecel;
    }
    work->speed.x = s;

    const bool surfaceFrame = !loose && (work->surfaceFlags & kSurfacePath) &&
                              !(entity->action == 6 && move->velocity.y <= 0.0f);
    SpeedToVelocity(entity, move, work, surfaceFrame);
    PlayerClampVelocity(move, work);
    if (!input) {
        float* v[3] = {&move->velocity.x, &move->velocity.y, &move->velocity.z};
        for (float* c : v)
            if (std::fabs(*c) < 0.02f) *c = 0.0f;
    }
}

} // namespace

void PlayerCalcRunAccelPathSurface(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const PlayerPhysics& p = work->physics;
    qzVector a = WeightedGravity(entity, move, work);
    std::int32_t angle = 0;
    float k = 0.0f;
    const bool input = PlayerGetInputAngle(entity, work, &angle, &k) != 0;
    const float s = work->speed.x;
    if (s > (input ? p.runSpeed : p.jogSpeed)) a.x += s * p.forwardDrag;
    VerticalAndSideDrag(a, work);
    float u = 0.0f;
    if (input) {
        float m = p.runAccel * k;
        if (s >= p.jogSpeed) m *= 0.4f;
        u = RunTurn(entity, move, work, angle, m, s, true);
        work->inputAccel = u;
    } else {
        u = s > 0.0f ? p.reverseDecel : s < 0.0f ? -p.reverseDecel : 0.0f;
        work->inputAccel = 0.0f;
    }
    if (work->speed.z != 0.0f) a.z = -0.5f * work->speed.z;
    CombineForward(a, work, s, work->groundCos, u, input, false);
    work->accel = a;
}

void PlayerCalcRunAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (work->surfaceFlags & kSurfaceGravity) {
        PlayerCalcRunAccelSurfaceGravity(entity, move, work);
        return;
    }
    if (work->surfaceFlags & kSurfacePath) {
        PlayerCalcRunAccelPathSurface(entity, move, work);
        return;
    }
    const PlayerPhysics& p = work->physics;
    qzVector a = WeightedGravity(entity, move, work);
    std::int32_t angle = 0;
    float k = 0.0f;
    const bool input = PlayerGetInputAngle(entity, work, &angle, &k) != 0;
    const float c = work->groundCos;
    const float s = work->speed.x;
    const float w = p.weight;

    // Slopes, walls and ceilings: the first rule that matches.
    qzVector across{};
    if (const LandSphereQuery* q = work->landWork) {
        // The query's caller words hold the up axis the land collision used.
        const qzVector up = {std::bit_cast<float>(q->callerWords[0]), std::bit_cast<float>(q->callerWords[1]),
                             std::bit_cast<float>(q->callerWords[2])};
        qzVecCross(&move->velocity, &up, &across);
    }
    if (c < 0.1f && std::fabs(across.y) > 0.6f && s > 1.16f)
        a = {0.0f, -w, 0.0f};
    else if (c < -0.4f && s > 1.16f)
        a.y -= 5.0f * w;
    else if (c < -0.3f && s > 1.16f)
        a.y -= 0.8f * w;
    else if (c < -0.1f && s > 1.16f)
        a.y -= 0.4f * w;
    else if (c < 0.5f && -p.jogSpeed < s && s < p.jogSpeed) {
        a.x *= 4.225f;
        a.z *= 4.225f;
    } else if (c < 0.7f && -p.jogSpeed < s && s < p.jogSpeed)
        a.z *= 2.0f;
    else if (c < 0.87f && -p.jogSpeed < s && s < p.walkSpeed)
        a.z *= 1.4f;

    RunDrag(a, work, input);

    float u = 0.0f;
    float pathTerm = 0.0f;
    if (!input) {
        u = RunWithoutInput(entity, move, work);
    } else {
        if (entity->flags & kEntityOnPath) {
            // The path riding steers the wanted yaw; the pull toward the
            // ground holds only while the player stays on the path.
            PlayerMoveOnPath(entity, move, work);
            angle = move->wantedRotation.y;
            if (entity->flags & kEntityOnPath) pathTerm = -0.8f;
        }
        float m = RunInputTerm(work, s, c, &k);
        // Into a wall the stick runs along it: the angle turns onto the line
        // where the wall meets the ground.
        const qzVector& wall = work->pushNormal;
        if (wall.x != 0.0f || wall.y != 0.0f || wall.z != 0.0f) {
            EntityData facing = *entity;
            facing.rot.y = angle;
            qzVector dir = {1.0f, 0.0f, 0.0f};
            PlayerVecToWorld(&dir, &facing);
            if (dir.x * wall.x + dir.y * wall.y + dir.z * wall.z < 0.0f) {
                qzVector line{};
                if (qzVecCross(&wall, &work->groundNormal, &line) > 0.0f) {
                    qzVecNormalize(&line);
                    if (line.x * dir.x + line.y * dir.y + line.z * dir.z < 0.0f) line = {-line.x, -line.y, -line.z};
                    angle += AngleBetween(&work->groundNormal, &dir, &line);
                }
            }
        }
        u = RunTurn(entity, move, work, angle, m, s, false);
        work->inputAccel = u;
    }
    CombineForward(a, work, s, c, u, input, true);
    CombineSide(a, work);
    work->accel = {a.x, a.y + pathTerm, a.z};
}

namespace {
// The stick in the air: an air brake when pulled back at speed, else the air
// acceleration toward it (doubled while falling when asked); the turn.
float AirInput(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, bool doubleWhenFalling) {
    const PlayerPhysics& p = work->physics;
    std::int32_t angle = 0;
    float k = 0.0f;
    if (!PlayerGetInputAngle(entity, work, &angle, &k)) {
        move->wantedRotation.y = entity->rot.y;
        return 0.0f;
    }
    float u;
    const int t = AngleDiffAbs(angle, entity->rot.y);
    if (work->speed.x > p.jogSpeed && t > 0x6000) {
        u = p.airBrake * k;
    } else {
        move->wantedRotation.y = angle;
        const bool falling = doubleWhenFalling && move->velocity.y < 0.0f;
        u = t > 4096 ? 0.0f : p.airAccel * k * (falling ? 2.0f : 1.0f);
    }
    PlayerTurnToward(entity, work, move->wantedRotation.y);
    return u;
}
} // namespace

void PlayerCalcAirAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    qzVector a = WeightedGravity(entity, move, work);
    a.x += work->physics.airDrag * work->speed.x;
    VerticalAndSideDrag(a, work);
    const float u = AirInput(entity, move, work, true);
    work->accel = {a.x + u, a.y, a.z};
}

void PlayerCalcAirAccelSimple(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    qzVector a = LocalOf(entity, move->force);
    a.x += work->physics.airDrag * work->speed.x;
    VerticalAndSideDrag(a, work);
    const float u = AirInput(entity, move, work, false);
    work->accel = {a.x + u, a.y, a.z};
}

namespace {
// Ground friction of braking and sliding, on the ground only: with the brake
// against the motion when asked, the low-grip friction forward and the side
// friction sideways take each sum toward zero, a sum that would reverse the
// speed in one frame stops it exactly, and without speed the ground friction
// holds what it can.
void GroundFriction(const EntityData* entity, const PlayerWork* work, qzVector& a, bool withBrake) {
    const PlayerPhysics& p = work->physics;
    const float s = work->speed.x;
    const float sz = work->speed.z;
    if (OnGround(entity)) {
        const float fs = work->frictionScale;
        const float f = a.y * p.groundFriction * fs;
        const float grip = a.y < 0.0f ? a.y * p.slideFriction * fs : 0.0f;
        const float sideGrip = a.y < 0.0f ? a.y * p.sideFriction * fs : 0.0f;
        // The brake acts against the motion; friction takes the sum toward
        // zero, and a sum that would reverse the speed stops it exactly.
        const auto brake = [&](float speed, float acc, float friction) {
            const float sum = withBrake ? acc + Sign(speed) * p.brakeDecel * fs : acc;
            float n = TowardZero(sum, friction);
            if (speed + n != 0.0f && Sign(speed + n) != Sign(speed)) n = -speed;
            return n;
        };
        if (s != 0.0f)
            a.x = brake(s, a.x, grip);
        else if (std::fabs(a.x) < f)
            a.x = 0.0f;
        if (sz != 0.0f)
            a.z = brake(sz, a.z, sideGrip);
        else if (std::fabs(a.z) < f)
            a.z = 0.0f;
    }
}

// Drag and ground friction, with the brake against the motion when asked.
void Brake(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, bool withBrake) {
    const PlayerPhysics& p = work->physics;
    qzVector a = WeightedGravity(entity, move, work);
    a.x += p.forwardDrag * work->speed.x;
    a.y += p.verticalDrag * work->speed.y;
    a.z += p.sideDrag * work->speed.z;
    GroundFriction(entity, work, a, withBrake);
    work->accel = a;
}
} // namespace

void PlayerCalcBrakeAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->flags & kPlayerNoControl) return;
    Brake(entity, move, work, true);
    PlayerTurnToward(entity, work, move->wantedRotation.y);
}

namespace {
// The land collision leaves its motion along the normal; on the ground it
// comes back as an impulse, scaled by the drag-free speed over the weight.
void AddLandImpulse(EntityData* entity, PlayerWork* work, qzVector& a) {
    LandSphereQuery* q = work->landWork;
    if (!q || !OnGround(entity)) return;
    const float scale = work->physics.dragFreeSpeed / (work->physics.weight / 1.4f);
    qzVector m = q->motionAlongNormal;
    m = {m.x / scale, m.y / scale, m.z / scale};
    PlayerVecToLocal(&m, entity);
    a.y += m.y;
    a.z += m.z;
    q->motionAlongNormal = {};
}
} // namespace

void PlayerCalcBrakeAccel2(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->flags & kPlayerNoControl) return;
    Brake(entity, move, work, false);
    AddLandImpulse(entity, work, work->accel);
}

void PlayerCalcDragAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const PlayerPhysics& p = work->physics;
    qzVector a = WeightedGravity(entity, move, work);
    const float s = work->speed.x;
    if (s > p.jogSpeed && work->groundCos < 0.0f) a.y *= -8.0f;
    AddLandImpulse(entity, work, a);
    if ((entity->flags & kEntityPathSurface) && work->groundCos <= 0.98f)
        a.x -= 0.0002f * s;
    else
        a.x += p.forwardDrag * s;
    VerticalAndSideDrag(a, work);
    work->accel = a;
}

void PlayerCalcFreeAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->flags & kPlayerNoControl) return;
    work->accel = WeightedGravity(entity, move, work);
}

void PlayerCalcFallAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    qzVector a = LocalOf(entity, {move->force.x, move->force.y - (work->physics.weight + 0.05f), move->force.z});
    VerticalAndSideDrag(a, work);
    work->accel = a;
    move->wantedRotation.y = entity->rot.y;
}

void PlayerApplyAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    ApplyWith(entity, move, work, 0.87f * work->physics.walkSpeed, true, false);
}

void PlayerApplyAccelLoose(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    ApplyWith(entity, move, work, 0.01f, false, true);
}

void PlayerClampVelocity(PlayerMoveWork* move, const PlayerWork* work) {
    const float h = work->physics.hSpeedLimit;
    const float v = work->physics.vSpeedLimit;
    move->velocity.x = std::fmax(-h, std::fmin(h, move->velocity.x));
    move->velocity.z = std::fmax(-h, std::fmin(h, move->velocity.z));
    move->velocity.y = std::fmax(-v, std::fmin(v, move->velocity.y));
}

void PlayerStopMotion(PlayerWork* work, PlayerMoveWork* move) {
    if (work) work->speed = {0.0f, 0.0f, 0.0f};
    if (move) move->velocity = {0.0f, 0.0f, 0.0f};
}

void PlayerSetSpeedFromAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    work->speed = work->accel;
    SpeedToVelocity(entity, move, work, false);
    PlayerClampVelocity(move, work);
}

void PlayerApplyAccelMinSpeed(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    work->speed = {work->speed.x + work->accel.x, work->speed.y + work->accel.y, work->speed.z + work->accel.z};
    if (work->speed.x < 1.5f) {
        if (work->speed.x < 0.0f)
            work->speed.x = 0.15f;
        else if (work->speed.x > 0.0f)
            work->speed.x += 0.15f;
    }
    if (work->speed.x > 3.5f) work->speed.x = 3.5f;
    SpeedToVelocity(entity, move, work, false);
    PlayerClampVelocity(move, work);
}

void PlayerCalcSteerAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, float dragSpeed) {
    if (entity->flags & kPlayerNoControl) return;
    const PlayerPhysics& p = work->physics;
    qzVector a = LocalOf(entity, {move->force.x, move->force.y - p.weight, move->force.z});
    const float s = work->speed.x;
    if (s > dragSpeed) {
        a.x += p.forwardDrag * s;
        a.z += 1.5f * p.forwardDrag * work->speed.z;
    } else if (s < 0.0f) {
        a.x += 1.5f * p.forwardDrag * s;
        a.z += 2.0f * p.forwardDrag * work->speed.z;
    }
    a.y += p.verticalDrag * work->speed.y;

    std::int32_t angle = 0;
    float k = 0.0f;
    float u = 0.0f;
    work->inputAccel = 0.0f;
    if (PlayerGetInputAngle(entity, work, &angle, &k)) {
        if (s == 0.0f && AngleDiffAbs(angle, entity->rot.y) > 4096) {
            move->wantedRotation.y = angle;
            PlayerTurnKeepVelocity(entity, work, angle);
        } else {
            // The side value: the raw stick's x over its length.
            const GamePad& pad = GamePads[work->playerIndex & 7];
            const float x = pad.stickX, y = pad.stickY;
            const float length = std::sqrt(x * x + y * y);
            const float v = length > 0.0f ? x / length : 0.0f;
            work->inputAccel = v * k;
            if (work->motion.mode == 13 && work->motion.table) {
                const float frames = PlayerMotionFrames(&work->motion.table[work->motion.currentEntry]);
                if (frames > 0.0f) k = 0.5f * k + 0.005f * work->motion.frame / frames;
            }
            const float lean = v * k;
            int t = 512 - static_cast<int>((s - 11.5f) * 256.0f / 11.5f);
            t = t < 288 ? 288 : t > 640 ? 640 : t;
            move->wantedRotation.y = entity->rot.y + static_cast<int>(static_cast<float>(t) * lean);
            if (s > 3.68f && lean > 0.05f) a.x += p.forwardDrag * s;
            const int step = ((AngleDiffAbs(move->wantedRotation.y, entity->rot.y) >> 4) & 0xFFF) + 256;
            entity->rot.y = AngleApproach(move->wantedRotation.y, step, entity->rot.y);
            u = s > p.walkSpeed ? 0.0f : p.runAccel * k * (s >= p.dragFreeSpeed ? 0.4f : 1.0f);
        }
    }

    // The board keeps most of its heading: the side speed folds into the forward.
    qzVector& sp = work->speed;
    float h = std::sqrt(sp.x * sp.x + sp.z * sp.z);
    if (sp.x < 0.0f) h = -h;
    const float w = sp.x < 11.5f ? 0.6f : sp.x < 14.72f ? 0.6f + (sp.x - 11.5f) * 0.3f / 11.5f : 0.9f;
    sp.x = w * sp.x + (1.0f - w) * h;
    sp.z = w * sp.z;

    const float fs = work->frictionScale;
    const float f = std::fmax(0.0f, a.y * p.groundFriction * fs);
    a.x = TowardZero(u + a.x, f);
    if (sp.z != 0.0f)
        a.z = TowardZero(a.z, std::fmax(0.0f, a.y * p.sideFriction * fs));
    else if (std::fabs(a.z) < f)
        a.z = 0.0f;
    work->accel = a;
}

void PlayerCalcGlideAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const PlayerPhysics& p = work->physics;
    const float g = p.weight * 0.05f;
    qzVector a = LocalOf(entity, {move->force.x + GravityDirection.x * g, move->force.y + GravityDirection.y * g,
                                  move->force.z + GravityDirection.z * g});
    a.x += 0.5f * p.forwardDrag * work->speed.x;
    a.y += 0.5f * p.verticalDrag * work->speed.y;
    a.z += 0.5f * p.sideDrag * work->speed.z;
    std::int32_t angle = 0;
    float k = 0.0f;
    if (PlayerGetInputAngle(entity, work, &angle, &k)) {
        move->wantedRotation.y = angle;
        a.x += p.airAccel * k;
        PlayerTurnToward(entity, work, angle);
    }
    work->accel = a;
}

void PlayerCalcAirAccelSlope(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const PlayerPhysics& p = work->physics;
    qzVector a = LocalOf(entity, move->force);
    a.y -= p.weight;
    a.x += p.airDrag * work->speed.x;
    VerticalAndSideDrag(a, work);
    float u = 0.0f;
    if (PlayerHasInput(entity, work)) {
        u = AirInput(entity, move, work, true);
    } else if (work->speed.x <= p.walkSpeed) {
        // Down the floor below: the fall line of the floor's tilt.
        EntityData floor{};
        floor.rot = {work->footProbe.floorAngleX, 0, work->footProbe.floorAngleZ};
        qzVector n = {0.0f, 1.0f, 0.0f};
        PlayerVecToWorld(&n, &floor);
        if (std::sqrt(n.x * n.x + n.z * n.z) > 0.01f) {
            const auto downhill = static_cast<std::int32_t>(std::atan2(n.z, n.x) * kRadiansToAngle);
            entity->rot.y = AngleApproach(downhill, 512, entity->rot.y);
        }
    }
    work->accel = {a.x + u, a.y, a.z};
}

// --- Ground with its own gravity, input classes, climbing, sliding, carrying ---

void PlayerCalcRunAccelSurfaceGravity(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const PlayerPhysics& p = work->physics;
    const float w = p.weight;
    const qzVector& n = work->groundNormal;
    qzVector a = LocalOf(entity, {move->force.x - w * n.x, move->force.y - w * n.y, move->force.z - w * n.z});
    std::int32_t angle = 0;
    float k = 0.0f;
    const bool input = PlayerGetInputAngle(entity, work, &angle, &k) != 0;
    const float c = work->groundCos;
    const float s = work->speed.x;
    RunDrag(a, work, input);

    float u = 0.0f;
    float pathTerm = 0.0f;
    if (!input) {
        u = RunWithoutInput(entity, move, work);
    } else {
        // Without the reduction at and above the drag-free speed.
        const float m = s >= p.dragFreeSpeed ? p.runAccel * k : RunInputTerm(work, s, c, &k);
        if (entity->flags & kEntityOnPath) {
            PlayerMoveOnPath(entity, move, work);
            pathTerm = -0.8f;
        } else {
            qzVector dir;
            std::int32_t turn = 0;
            qzVector facing = {1.0f, 0.0f, 0.0f};
            PlayerVecToWorld(&facing, entity);
            qzVector view;
            if (PlayerCameraStickDirection(work, &n, &dir, &view)) {
                turn = AngleDiff(AngleBetween(&n, &facing, &dir), 0);
                qzVector fc, dc;
                qzVecCross(&facing, &view, &fc);
                qzVecCross(&dir, &view, &dc);
                const bool sameSide = qzVecDot(&fc, &dc) >= 0.0f;
                if (sameSide && s > p.topSpeed) {
                    a.z += std::sin(static_cast<float>(turn) / kRadiansToAngle);
                } else {
                    const int limit = s > p.runSpeed ? 256 : s > p.jogSpeed ? 512 : s > p.walkSpeed ? 1024 : 2048;
                    turn = std::max(-limit, std::min(limit, turn));
                }
            }
            move->wantedRotation.y = entity->rot.y + turn;
            qzVector vd = move->velocity;
            if (qzVecLength(&vd) > p.walkSpeed && qzVecNormalize(&vd) > 0.0f && qzVecDot(&vd, &GravityDirection) >= -0.86f) {
                const qzVector g = LocalOf(entity, GravityDirection);
                const std::int32_t slope =
                    entity->rot.y + static_cast<std::int32_t>(std::atan2(g.z, std::fabs(g.x)) * kRadiansToAngle);
                move->wantedRotation.y =
                    AngleApproach(slope, static_cast<int>(512.0f * std::fabs(g.z)), move->wantedRotation.y);
            }
            PlayerTurnKeepVelocity(entity, work, move->wantedRotation.y);
        }
        u = m;
        work->inputAccel = u;
    }
    CombineForward(a, work, s, c, u, input, true);
    CombineSide(a, work);
    work->accel = {a.x, a.y + pathTerm, a.z};
}

void PlayerCalcRideAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const PlayerPhysics& p = work->physics;
    const float w = p.weight;
    const qzVector& n = work->groundNormal;
    qzVector a = LocalOf(entity, {move->force.x - w * n.x, move->force.y - w * n.y, move->force.z - w * n.z});
    // Riding coasts freely up to speed 5.
    const float s = work->speed.x;
    if (s > 5.0f)
        a.x += p.forwardDrag * (s - 5.0f);
    else if (s < 0.0f)
        a.x += p.forwardDrag * s;
    VerticalAndSideDrag(a, work);
    if (work->ridePath) {
        PathSample sample{};
        sample.distance = work->pathDistance;
        if (PathGetPosition(work->ridePath, &sample)) {
            // The path's direction measured from the present facing about the
            // character's up axis, so a tilted ride turns the same way.
            qzVector up = {0.0f, 1.0f, 0.0f};
            qzVector facing = {1.0f, 0.0f, 0.0f};
            PlayerVecToWorld(&up, entity);
            PlayerVecToWorld(&facing, entity);
            qzVector d = sample.direction;
            const float fu = qzVecDot(&facing, &up), du = qzVecDot(&d, &up);
            facing = {facing.x - fu * up.x, facing.y - fu * up.y, facing.z - fu * up.z};
            d = {d.x - du * up.x, d.y - du * up.y, d.z - du * up.z};
            if (qzVecNormalize(&facing) > 0.0f && qzVecNormalize(&d) > 0.0f)
                PlayerTurnKeepVelocity(entity, work, entity->rot.y + AngleBetween(&up, &facing, &d));
        }
    }
    std::int32_t angle = 0;
    float k = 0.0f;
    if (PlayerGetInputAngle(entity, work, &angle, &k)) {
        // The stick's direction seen from the (already turned) character: its
        // side part leans the ride across the path.
        EntityData stick = *entity;
        stick.rot.y = angle;
        qzVector dir = {1.0f, 0.0f, 0.0f};
        PlayerVecToWorld(&dir, &stick);
        PlayerVecToLocal(&dir, entity);
        work->inputAccel = dir.z * k;
        a.z += work->inputAccel;
    }
    work->accel = a;
}

void PlayerCalcAccelByInputClass(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->flags & kPlayerNoControl) return;
    const PlayerPhysics& p = work->physics;
    // Pushing into the object (class 4) drives forward, pulling away from it
    // (class 1) backward.
    const int cls = PlayerClassifyInputOnSlope(entity, work);
    const float sign = cls == 4 ? 1.0f : cls == 1 ? -1.0f : 0.0f;
    qzVector d{};
    if (!PlayerDirFromFrontObject(work, entity, &d) && entity->colli) d = entity->colli->push;
    if (d.x != 0.0f || d.y != 0.0f || d.z != 0.0f) {
        const qzVector toward = {-d.x, -d.y, -d.z};
        entity->rot.y = GravityPlaneYaw(&toward);
        move->wantedRotation.y = entity->rot.y;
    }
    const float w = p.weight;
    qzVector a = LocalOf(entity, {GravityDirection.x * w, GravityDirection.y * w, GravityDirection.z * w});
    const float s = work->speed.x;
    a.x += p.forwardDrag * s;
    float k = 0.0f;
    PlayerGetInputAngle(entity, work, nullptr, &k);
    const float u = sign != 0.0f ? p.runAccel * k : p.reverseDecel;
    if (s == 0.0f && sign == 0.0f) {
        // Static friction holds a still character.
        const float f = a.y * p.groundFriction * work->frictionScale;
        if (std::fabs(a.x) < f) a.x = 0.0f;
    } else if (sign != 0.0f) {
        a.x += sign * u;
    } else {
        a.x += Sign(s) * u;
    }
    work->inputAccel = sign * u;
    work->accel = a;
}

void PlayerCalcClimbAccel(EntityData* entity, PlayerMoveWork*, PlayerWork* work) {
    const int n = work->playerIndex & 7;
    const GamePad& pad = GamePads[n];
    float up = 0.0f, side = 0.0f;
    if (n < kInputWayPorts && InputWay[n] != 0) {
        // A pad: the stick's direction (up the wall when pushed up, the pad's
        // y growing downward) times its magnitude, which has the dead zone
        // and the response curve of the pad's stick.
        const float x = pad.stickX, y = pad.stickY;
        const float length = std::sqrt(x * x + y * y);
        if (length > 0.0f) {
            up = -y / length * StickMagnitude[n] * 0.8f;
            side = x / length * StickMagnitude[n] * 0.8f;
        }
    } else {
        // The keyboard's stick: its raw values, held to +-64.
        const auto axis = [](int v) { return static_cast<float>(std::max(-64, std::min(64, v))) / 64.0f; };
        up = -axis(pad.stickY) * 0.8f;
        side = axis(pad.stickX) * 0.8f;
    }
    if (!PlayerHasInput(entity, work)) up = side = 0.0f;
    up = std::max(-1.0f, std::min(1.0f, up));
    side = std::max(-1.0f, std::min(1.0f, side));
    if (work->surfaceFlags & 0x4000) {
        const CameraView* camera = CameraViews[work->playerIndex & 3];
        if (camera && qzVecDot(&camera->direction, &work->groundNormal) > 0.0f) side = -side;
    }
    const float scale = work->physicsKind == 15 ? 1.2f : work->physicsKind == 16 ? 0.7f : 1.0f;
    work->accel = {up * scale, 0.0f, side * scale};
}

void PlayerCalcSlideAccel(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->flags & kPlayerNoControl) return;
    const PlayerPhysics& p = work->physics;
    qzVector a = LocalOf(entity, {move->force.x, move->force.y - p.weight, move->force.z});
    const float s = work->speed.x;
    a.x += p.forwardDrag * s * (s < 0.0f ? 1.5f : 1.0f);
    a.z += p.forwardDrag * (s < 0.0f ? 2.0f : 1.5f) * work->speed.z;
    a.y += p.verticalDrag * work->speed.y;

    // Down the fall line, and along the velocity where the slope is steep.
    const qzVector old = work->speed;
    qzVector world = work->speed;
    PlayerVecToWorld(&world, entity);
    const qzVector g = LocalOf(entity, GravityDirection);
    const std::int32_t downhill =
        entity->rot.y + static_cast<std::int32_t>(std::atan2(g.z, std::fabs(g.x)) * kRadiansToAngle);
    entity->rot.y = AngleApproach(downhill, 512, entity->rot.y);
    if (g.y > -0.87f && (move->velocity.x != 0.0f || move->velocity.z != 0.0f)) {
        // The yaw that faces the velocity (a yaw y faces (cos y, 0, sin y)).
        const std::int32_t along =
            static_cast<std::int32_t>(std::atan2(move->velocity.z, move->velocity.x) * kRadiansToAngle);
        entity->rot.y = AngleApproach(along, 1024, entity->rot.y);
    }
    move->wantedRotation.y = entity->rot.y;
    PlayerVecToLocal(&world, entity);
    work->speed = {0.8f * old.x + 0.2f * world.x, 0.8f * old.y + 0.2f * world.y, 0.8f * old.z + 0.2f * world.z};

    if (s > 2.2f)
        a.x -= 0.03f * s;
    else if (s > 0.5f)
        a.x -= 0.015f * s;
    GroundFriction(entity, work, a, false);
    work->accel = a;
}

void PlayerCarryMove(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    Task* carried = work->carriedTask;
    if (!(PlayerObjectInteractionKind(work, carried) & 0x400)) {
        PlayerStopMotion(work, move);
        return;
    }
    // The apply step's cut rule with 0.1 for its threshold.
    const bool input = PlayerHasInput(entity, work);
    const bool flat = work->groundCos > 0.7f;
    const float old = work->speed.x;
    float s = old + work->accel.x;
    if (old > 0.0f && (s < 0.0f || (!input && s < 0.1f && flat))) s = 0.0f;
    if (old < 0.0f && (s > 0.0f || (!input && s > -0.1f && flat))) s = 0.0f;
    const float limit = (StageNumber == 16 || StageNumber == 41) ? 0.1f : work->physics.carrySpeedLimit;
    work->speed.x = std::max(-limit, std::min(limit, s));
    work->speed.y += work->accel.y;
    work->speed.z += work->accel.z;
    SpeedToVelocity(entity, move, work, false);
    if (auto* other = static_cast<PlayerMoveWork*>(carried->work2)) other->velocity = {move->velocity.x, 0.0f, move->velocity.z};
    PlayerClampVelocity(move, work);
}
