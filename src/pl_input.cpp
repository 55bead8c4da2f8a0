// Player input, turning and orientation. Angles are 16-bit angle units; the
// gap of two angles is the size of their signed 16-bit difference.
#include "src/pl_input.h"

#include "src/game_state.h"
#include "src/angles.h"
#include "src/pad.h"
#include "src/pl_collision.h"
#include "src/player.h"
#include "src/stage_game.h"
#include "src/task.h"

#include <cmath>

// Turns the stick into a wanted yaw, sorts angle gaps into classes and swings the character's yaw
// while carrying its speed along. PlayerGetInputAngle supplies the stick angle to the classifiers
// and the stick turns alike. The turn-to-input and slope routines settle a wanted rotation and
// pass it to a turn primitive. Those primitives go through TurnBy, because work->speed is local to
// the facing and a yaw change alone would swing the world velocity too.
std::int32_t FrontObjectAlignFlag;

namespace {

int Gap(std::int32_t a, std::int32_t b) { return AngleDiffAbs(a, b); }

bool InAir(const EntityData* entity) { return !(entity->flags & (kEntityOnGround | kEntityOnObject)); }

qzVector Scaled(const qzVector& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
qzVector Sum(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Classes of a gap: backward beyond 0x6000, far from 13313, ahead below
// `ahead`, near otherwise.
int GapClass(int gap, int ahead) {
    // The tests run from the widest gap down. With `ahead` 5121, a gap of 24577 gives 1, 24576
    // gives 2, 13312 gives 3 and 5120 gives 4.
    if (gap > 0x6000) return 1;
    if (gap >= 13313) return 2;
    if (gap < ahead) return 4;
    return 3;
}

bool IsZero(const qzVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Turns the yaw toward `angle` by `step` and gives the speed before the turn
// (old) and the same world velocity in the turned frame (turned).
void TurnBy(EntityData* entity, PlayerWork* work, std::int32_t angle, int step, qzVector* old, qzVector* turned) {
    *old = work->speed;
    qzVector world = work->speed;
    // Must run before rot.y changes: the speed goes to world space with the old yaw and comes back
    // with the new one, which keeps its world direction.
    PlayerVecToWorld(&world, entity);
    entity->rot.y = AngleApproach(angle, step, entity->rot.y);
    PlayerVecToLocal(&world, entity);
    *turned = world;
}

// The blend of the capped and slow turns: mostly the old local speed on firm
// ground, half and half on steep ground.
void BlendCapped(PlayerWork* work, const qzVector& old, const qzVector& turned) {
    // Old local numbers under the new yaw swing the velocity round with the facing, while the
    // turned ones hold its world direction. Steep ground therefore lets the character slide more.
    if (work->groundCos > 0.4f)
        work->speed = Sum(Scaled(turned, 0.00999999f), Scaled(old, 0.99f));
    else
        work->speed = Sum(Scaled(turned, 0.5f), Scaled(old, 0.5f));
}

} // namespace

bool PlayerHasInput(const EntityData* entity, const PlayerWork* work) {
    if (entity->flags & kPlayerNoControl) return false;
    if (StickMagnitude[work->playerIndex & 7] == 0.0f) return false;
    // The no-control timer blocks the stick only off a path; on a path the stick still counts.
    if (!(entity->flags & kEntityOnPath) && work->noControlTimer != 0) return false;
    return true;
}

int PlayerGetInputAngle(const EntityData* entity, const PlayerWork* work, std::int32_t* angleOut, float* magnitude) {
    if (!PlayerHasInput(entity, work)) return 0;
    const int n = work->playerIndex & 7;
    std::int32_t angle = StickAngle[n];
    if (work->inputTwistTimer > 0) {
        // Bits 3 and 4 pick the twist. A stick angle of 0x1000 becomes 0x5000, 0x7000, 0x9000 or
        // 0x3000, in case order.
        switch (PlayerControlWord & 0x18) {
        case 0: angle += 0x4000; break;
        case 8: angle = 0x8000 - angle; break;
        case 16: angle += 0x8000; break;
        default: angle = 0x4000 - angle; break;
        }
    }
    // Upward gravity mirrors the angle after the twist, so it cancels the mirror of case 8.
    if (GravityDirection.y > 0.1f) angle = 0x8000 - angle;
    if (angleOut) *angleOut = angle;
    if (magnitude) *magnitude = StickMagnitude[n];
    return 1;
}

int PlayerInputIsBackward(const EntityData* entity, const PlayerWork* work) {
    if (entity->flags & (kPlayerNoControl | kEntityOnPath)) return 0;
    std::int32_t angle;
    if (!PlayerGetInputAngle(entity, work, &angle, nullptr)) return 0;
    return Gap(angle, entity->rot.y) > 0x6000 ? 1 : 0;
}

int PlayerJumpHoldActive(PlayerWork* work) {
    if (!ButtonAHeld[work->playerIndex & 7]) return 0;
    // Counts only calls with the button held, and goes on past the limit. With jumpHoldFrames 20,
    // counts 0 to 19 answer 1 and later ones 0; nothing here resets the count.
    const int before = work->jumpHoldCount++;
    return before < work->physics.jumpHoldFrames ? 1 : 0;
}

std::int32_t GravityPlaneYaw(const qzVector* v) {
    float a, b;
    if (GravityDirection.y != 0.0f) {
        a = -v->z;
        b = GravityDirection.y >= 0.0f ? -v->x : v->x;
    } else {
        // Gravity without a vertical part: the gravity angles choose which two axes span the
        // plane. The 16-bit casts make whole turns count as 0.
        if (static_cast<std::uint16_t>(GravityAngleX) == 0) {
            a = -v->z;
            b = -v->y;
        } else if (static_cast<std::uint16_t>(GravityAngleZ) != 0) {
            a = -v->z;
            b = v->x;
        } else {
            a = v->y;
            b = -v->x;
        }
        // The gap exceeds 0x4000 just for angles strictly between 0x8000 and 0x10000, so 0xC000
        // flips the sign while 0 and 0x8000 do not.
        if (Gap(GravityAngleX, 0x4000) > 0x4000) a = -a;
        if (Gap(GravityAngleZ, 0x4000) > 0x4000) b = -b;
    }
    return static_cast<std::int32_t>(std::atan2(a, b) * 10430.38f);
}

int PlayerClassifyInputTurn(const PlayerWork* work, const EntityData* entity) {
    std::int32_t angle;
    if (!PlayerGetInputAngle(entity, work, &angle, nullptr)) return 0;
    return GapClass(Gap(angle, entity->rot.y), 5121);
}

int PlayerClassifyInputVsPush(const PlayerWork* work, const EntityData* entity) {
    std::int32_t angle;
    // A zero normal has no direction, so it is ruled out before a yaw is taken from it.
    if (IsZero(work->pushNormal) || !PlayerGetInputAngle(entity, work, &angle, nullptr)) return 0;
    return GapClass(Gap(angle, GravityPlaneYaw(&work->pushNormal)), 7169);
}

int PlayerClassifyFacingVsPush(const PlayerWork* work, const EntityData* entity) {
    if (IsZero(work->pushNormal)) return 0;
    return GapClass(Gap(entity->rot.y, GravityPlaneYaw(&work->pushNormal)), 7169);
}

void PlayerTurnToward(EntityData* entity, PlayerWork* work, std::int32_t angle) {
    const int gap = Gap(angle, entity->rot.y);
    // Large gaps turn at a fixed rate and small ones ease in: 10000 gives 2048, 6000 gives 1500,
    // 4000 gives 500. Below 8 the step is 0.
    const int step = gap >= 8193 ? 2048 : gap < 4097 ? gap / 8 : gap / 4;
    qzVector old, turned;
    TurnBy(entity, work, angle, step, &old, &turned);
    if (InAir(entity)) {
        work->speed = Sum(Scaled(turned, 0.9f), Scaled(old, 0.1f));
        return;
    }
    // `e` is the share of the old local speed. Without input it is small, so the character keeps
    // sliding its old way; low friction shrinks it further, as 0.99 at a frictionScale of 0.5
    // becomes 0.495.
    float e = !PlayerHasInput(entity, work) ? 0.05f : work->groundCos > 0.4f ? 0.99f : 0.5f;
    if (work->frictionScale < 1.0f) e *= work->frictionScale;
    work->speed = Sum(Scaled(old, e), Scaled(turned, 1.0f - e));
}

void PlayerTurnKeepVelocity(EntityData* entity, PlayerWork* work, std::int32_t angle) {
    qzVector old, turned;
    TurnBy(entity, work, angle, 8192, &old, &turned);
    work->speed = turned;
}

void PlayerTurnCapped(EntityData* entity, PlayerWork* work, std::int32_t angle) {
    int step = 256;
    const float over = work->speed.x - work->physics.topSpeed;
    // Turning stiffens above top speed: 4 over gives a step of 128, 16 over gives 0. Beyond that
    // the result is negative and the next line holds it at 0.
    if (over > 0.0f) step = static_cast<int>(256.0f - 256.0f * std::sqrt(over / 16.0f));
    if (step < 0) step = 0;
    qzVector old, turned;
    TurnBy(entity, work, angle, step, &old, &turned);
    BlendCapped(work, old, turned);
}

void PlayerTurnSlow(EntityData* entity, PlayerWork* work, std::int32_t angle) {
    qzVector old, turned;
    TurnBy(entity, work, angle, entity->mode == 3 ? 56 : 48, &old, &turned);
    BlendCapped(work, old, turned);
}

namespace {
// The wanted yaw is the stick's (the yaw without input), reached by `turn`.
void TurnToStick(EntityData* entity, PlayerMoveWork* move, PlayerWork* work,
                 void (*turn)(EntityData*, PlayerWork*, std::int32_t)) {
    if (entity->flags & kPlayerNoControl) return;
    // Preloaded because PlayerGetInputAngle leaves its outputs untouched when there is no input;
    // the wanted yaw is then the current one.
    std::int32_t angle = entity->rot.y;
    PlayerGetInputAngle(entity, work, &angle, nullptr);
    move->wantedRotation.y = angle;
    turn(entity, work, angle);
}
} // namespace

void PlayerTurnToInputAngle(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    TurnToStick(entity, move, work, PlayerTurnCapped);
}

void PlayerTurnToInputSlow(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    TurnToStick(entity, move, work, PlayerTurnSlow);
}

void PlayerTurnToInput(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->flags & kPlayerNoControl) return;
    // On a path the path routines steer.
    if (entity->flags & kEntityOnPath) return;
    std::int32_t angle;
    if (!PlayerGetInputAngle(entity, work, &angle, nullptr)) {
        if (!InAir(entity)) {
            PlayerTurnDownhill(entity, move, work);
            return;
        }
        move->wantedRotation.y = entity->rot.y;
    } else {
        move->wantedRotation.y = angle;
    }
    PlayerTurnToward(entity, work, move->wantedRotation.y);
}

namespace {

// The slope turns need the character moving no faster than walking, or not
// heading more than about 30 degrees down.
bool HeadingSteeplyDown(const PlayerMoveWork* move, const PlayerWork* work) {
    if (qzVecLength(&move->velocity) <= work->physics.walkSpeed) return false;
    qzVector d = move->velocity;
    qzVecNormalize(&d);
    return d.x * GravityDirection.x + d.y * GravityDirection.y + d.z * GravityDirection.z < -0.86f;
}

qzVector LocalGravity(const EntityData* entity) {
    qzVector g = GravityDirection;
    PlayerVecToLocal(&g, entity);
    return g;
}

// The downhill turn toward `target` (a yaw), at the path-surface or plain rate.
void TurnTowardSlope(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, std::int32_t target, float gz) {
    // On level ground g.y is near -1, so only ground tilted by more than about 30 degrees turns
    // the character, or about 26 in stage 34. A g.y of 0 or more, a wall or ceiling, is left out.
    const float low = StageNumber == 34 ? -0.9f : -0.87f;
    const qzVector g = LocalGravity(entity);
    if (g.y > low && g.y < 0.0f) {
        const float rate = (entity->flags & kEntityPathSurface) ? 3072.0f : 1536.0f;
        // The wanted yaw itself creeps toward the target, faster the more gravity pulls sideways:
        // a gz of 0.5 gives 768 units, or 1536 on a path surface.
        move->wantedRotation.y = AngleApproach(target, static_cast<int>(std::fabs(gz) * rate), move->wantedRotation.y);
    } else {
        move->wantedRotation.y = entity->rot.y;
    }
    PlayerTurnToward(entity, work, move->wantedRotation.y);
}

std::int32_t ToAngle(float radians) { return static_cast<std::int32_t>(radians * kRadiansToAngle); }

} // namespace

void PlayerTurnDownhill(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (work->noControlTimer != 0 || (entity->flags & kEntityOnPath) || HeadingSteeplyDown(move, work)) return;
    const qzVector g = LocalGravity(entity);
    // Taking the size of g.x keeps the turn within a quarter turn either way, so a character
    // facing uphill is not spun right round.
    TurnTowardSlope(entity, move, work, entity->rot.y + ToAngle(std::atan2(g.z, std::fabs(g.x))), g.z);
}

float PlayerTurnAlongSlope(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const qzVector g = LocalGravity(entity);
    const float across = std::sqrt(g.x * g.x + g.z * g.z);
    const float cosine = across > 0.0f ? g.x / across : 1.0f;
    // The cosine is worked out first because the caller gets it even when no turn is made.
    if (work->noControlTimer != 0 || (entity->flags & kEntityOnPath) || HeadingSteeplyDown(move, work)) return cosine;
    std::int32_t line = ToAngle(std::atan2(g.z, g.x));
    // Facing uphill, the other end of the line is nearer. With g.x -0.5 and g.z 0.5 the angle is
    // 135 degrees; half a turn more makes it 315, that is -45.
    if (cosine < 0.0f) line += 0x8000;
    TurnTowardSlope(entity, move, work, entity->rot.y + line, g.z);
    return cosine;
}

void PlayerTurnDownhillFast(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const float speed = qzVecLength(&move->velocity);
    if (speed <= work->physics.walkSpeed || HeadingSteeplyDown(move, work)) return;
    const qzVector g = LocalGravity(entity);
    if (g.y > -0.87f) {
        // The early return leaves only speeds above walking, so on a path surface the rate exceeds
        // 4096; at twice walking speed it is 8192.
        const float rate = (entity->flags & kEntityPathSurface) ? 4096.0f * speed / work->physics.walkSpeed : 2048.0f;
        const std::int32_t downhill = entity->rot.y + ToAngle(std::atan2(g.z, std::fabs(g.x)));
        move->wantedRotation.y =
            AngleApproach(downhill, static_cast<int>(std::fabs(g.z) * rate), move->wantedRotation.y);
    }
    PlayerTurnKeepVelocity(entity, work, move->wantedRotation.y);
}

void PlayerAlignUpInAir(EntityData* entity, PlayerWork* work) {
    if (!InAir(entity)) return;
    if (qzVecLength(&work->speed) > work->physics.topSpeed) return;
    // Velocity and half-height offset must both be taken to world space before the rotation
    // changes.
    qzVector velocity = work->speed;
    PlayerVecToWorld(&velocity, entity);
    qzVector before = {0.0f, 0.5f * work->physics.height, 0.0f};
    PlayerVecToWorld(&before, entity);
    entity->rot.x = AngleApproach(GravityAngleX, 2048, entity->rot.x);
    entity->rot.z = AngleApproach(GravityAngleZ, 2048, entity->rot.z);
    qzVector after = {0.0f, 0.5f * work->physics.height, 0.0f};
    PlayerVecToWorld(&after, entity);
    // Shifts the origin so that the point at half height stays put while the body rotates about
    // it. With height 10, an offset going from (5, 0, 0) to (0, 5, 0) moves the position by (5,
    // -5, 0).
    entity->pos = {entity->pos.x + before.x - after.x, entity->pos.y + before.y - after.y,
                   entity->pos.z + before.z - after.z};
    PlayerVecToLocal(&velocity, entity);
    work->speed = velocity;
}
