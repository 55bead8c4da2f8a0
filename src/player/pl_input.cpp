// Player input, turning and orientation. Angles are 16-bit angle units; the
// gap of two angles is the size of their signed 16-bit difference.
#include "src/player/pl_input.h"

#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_motion.h"
#include "src/player/pl_path.h"
#include "src/player/player.h"

#include <cmath>

// Turns stick input, slopes and nearby objects into a player's yaw, and sorts angle gaps into
// classes for the action code. PlayerGetInputAngle is the common source of the stick's yaw. The
// turn functions compare it with the current yaw, move that by a limited step and blend the local
// speed, which decides how far momentum swings with the facing. The slope turns do the same with a
// yaw taken from gravity in the player's frame. The object functions share facedTask, which a
// search fills and the alignment, push and classes then read.
std::int32_t FrontObjectAlignFlag;

namespace {

int Gap(std::int32_t a, std::int32_t b) { return AngleDiffAbs(a, b); }

// Standing on an object counts as ground, so both flags must be off.
bool InAir(const EntityData* entity) { return !(entity->flags & (kEntityOnGround | kEntityOnObject)); }

qzVector Scaled(const qzVector& v, float k) { return {v.x * k, v.y * k, v.z * k}; }
qzVector Sum(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Classes of a gap: backward beyond 0x6000, far from 13313, ahead below
// `ahead`, near otherwise.
int GapClass(int gap, int ahead) {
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
    PlayerVecToWorld(&world, entity);
    entity->rot.y = AngleApproach(angle, step, entity->rot.y);
    PlayerVecToLocal(&world, entity);
    *turned = world;
}

// The blend of the capped and slow turns: mostly the old local speed on firm
// ground, half and half on steep ground.
void BlendCapped(PlayerWork* work, const qzVector& old, const qzVector& turned) {
    if (work->groundCos > 0.4f)
        work->speed = Sum(Scaled(turned, 0.00999999f), Scaled(old, 0.99f));
    else
        work->speed = Sum(Scaled(turned, 0.5f), Scaled(old, 0.5f));
}

} // namespace

bool PlayerHasInput(const EntityData* entity, const PlayerWork* work) {
    if (entity->flags & kPlayerNoControl) return false;
    if (StickMagnitude[work->playerIndex & 7] == 0.0f) return false;
    // On a path the no-control timer is ignored, so the stick still counts there.
    if (!(entity->flags & kEntityOnPath) && work->noControlTimer != 0) return false;
    return true;
}

namespace {

// A touched object of attribute 17 (a pole) lets the stick choose only a
// direction along its axis: the angle from the facing to the axis, a half
// turn more when the stick points against it.
bool AlongTouchedAxis(const EntityData* entity, const PlayerWork* work, std::int32_t* angle) {
    if (StageNumber == 44 || StageNumber == 50) return false;
    const int n = work->playerIndex & 7;
    Task* self = PlayerTasks[n];
    CollisionHitRecord* hit = self ? CollisionHitByAttribute(self, 17) : nullptr;
    if (!hit || !hit->other || !hit->other->entity) return false;
    const EntityData* pole = hit->other->entity;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, pole->rot.y);
    qzMtxRotZ(&m, pole->rot.z);
    const qzVector unit = {0.0f, 1.0f, 0.0f};
    qzVector a;
    qzVecTransform(&m, &unit, &a);
    // The axis is made to point upward first, so the same stick direction means the same way along
    // a pole placed upside down.
    if (a.y < 0.0f) a = Scaled(a, -1.0f);
    qzVector forward = {1.0f, 0.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};
    PlayerVecToWorld(&forward, entity);
    PlayerVecToWorld(&up, entity);
    std::int32_t result = AngleBetween(&up, &forward, &a);
    bool against;
    // A near-vertical axis has almost no horizontal part to compare with the stick's heading, so
    // the sign of the pad's y decides instead, and a y of 0 counts as against.
    if (a.y > 0.99f) {
        against = GamePads[n].stickY >= 0;
    } else {
        // A yaw y faces (cos y, 0, sin y).
        const float r = static_cast<float>(*angle) / kRadiansToAngle;
        against = std::cos(r) * a.x + std::sin(r) * a.z < 0.0f;
    }
    if (against) result += 0x8000;
    *angle = result;
    return true;
}

} // namespace

// Returns 0 and leaves both outputs untouched when there is no usable input, so callers can
// preload the angle with their fallback. Either output may be null. The angle is not wrapped to 16
// bits here; the gap functions do that.
int PlayerGetInputAngle(const EntityData* entity, const PlayerWork* work, std::int32_t* angleOut, float* magnitude) {
    if (!PlayerHasInput(entity, work)) return 0;
    const int n = work->playerIndex & 7;
    std::int32_t angle = StickAngle[n];
    if (work->inputTwistTimer > 0) {
        // Two bits of the control word pick how the stick is twisted while the timer runs. A stick
        // yaw of 0x1000 becomes 0x5000, 0x7000, 0x9000 or 0x3000 in the order of the cases.
        switch (PlayerControlWord & 0x18) {
        case 0: angle += 0x4000; break;
        case 8: angle = 0x8000 - angle; break;
        case 16: angle += 0x8000; break;
        default: angle = 0x4000 - angle; break;
        }
    }
    // Under upward gravity the yaw is mirrored, matching the negated x in GravityPlaneYaw. A yaw
    // along a pole is built from the player's own axes and must not be mirrored again.
    if (!AlongTouchedAxis(entity, work, &angle) && GravityDirection.y > 0.1f) angle = 0x8000 - angle;
    if (angleOut) *angleOut = angle;
    if (magnitude) *magnitude = StickMagnitude[n];
    return 1;
}

int PlayerInputIsBackward(const EntityData* entity, const PlayerWork* work) {
    if (entity->flags & (kPlayerNoControl | kEntityOnPath)) return 0;
    std::int32_t angle;
    if (!PlayerGetInputAngle(entity, work, &angle, nullptr)) return 0;
    // Along a pole the stick only picks a direction on it: never backward.
    Task* self = PlayerTasks[work->playerIndex & 7];
    if (self && CollisionHitByAttribute(self, 17)) return 0;
    return Gap(angle, entity->rot.y) > 0x6000 ? 1 : 0;
}

// Counts calls with the button held and compares the count before adding one: with a limit of 3,
// the fourth such call returns 0. The count is not reset here, so a new jump has to start it
// afresh.
int PlayerJumpHoldActive(PlayerWork* work) {
    if (!ButtonAHeld[work->playerIndex & 7]) return 0;
    const int before = work->jumpHoldCount++;
    return before < work->physics.jumpHoldFrames ? 1 : 0;
}

// A character's yaw y faces (cos y, 0, sin y) under normal gravity: its local
// x turned to world, about Y by minus the yaw (the way it runs). The yaw of a
// direction is measured the same way, so that an object straight ahead lies
// at the character's own yaw.
std::int32_t GravityPlaneYaw(const qzVector* v) {
    float a, b;
    // Under normal gravity (0, 0, 1) gives about 0x4000 and (1, 0, 0) gives 0. With gravity
    // upward, (1, 0, 0) gives half a turn.
    if (GravityDirection.y != 0.0f) {
        a = v->z;
        b = GravityDirection.y >= 0.0f ? -v->x : v->x;
    } else {
        // For sideways gravity the two components that span the plane across the pull are used. An
        // x angle of zero selects y and z, a z angle of zero selects x and y.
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
        // A gravity angle beyond a quarter turn from 0x4000, such as 0xC000, reverses its
        // component. An angle of zero is exactly 0x4000 away and reverses nothing.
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
    // A zero push normal has no direction, so it is ruled out before a yaw is taken from it.
    if (IsZero(work->pushNormal) || !PlayerGetInputAngle(entity, work, &angle, nullptr)) return 0;
    return GapClass(Gap(angle, GravityPlaneYaw(&work->pushNormal)), 7169);
}

// Needs no stick input, unlike the two classes above, so it still answers while control is off.
int PlayerClassifyFacingVsPush(const PlayerWork* work, const EntityData* entity) {
    if (IsZero(work->pushNormal)) return 0;
    return GapClass(Gap(entity->rot.y, GravityPlaneYaw(&work->pushNormal)), 7169);
}

// The step shrinks with the gap so that the turn eases in: gap 0x4000 gives 2048, 5000 gives 1250
// and 4096 gives 512. Below 8 units the step is 0 and the yaw stays that little bit short.
void PlayerTurnToward(EntityData* entity, PlayerWork* work, std::int32_t angle) {
    const int gap = Gap(angle, entity->rot.y);
    const int step = gap >= 8193 ? 2048 : gap < 4097 ? gap / 8 : gap / 4;
    qzVector old, turned;
    TurnBy(entity, work, angle, step, &old, &turned);
    if (InAir(entity)) {
        // In the air nine tenths of the velocity keep their course in the world, so turning the
        // body steers a jump just slightly.
        work->speed = Sum(Scaled(turned, 0.9f), Scaled(old, 0.1f));
        return;
    }
    // Here e is the share that swings with the facing. Without input it is 0.05, so a player who
    // is let go keeps sliding the old way. A friction scale of 0.5 cuts 0.99 to 0.495.
    float e = !PlayerHasInput(entity, work) ? 0.05f : work->groundCos > 0.4f ? 0.99f : 0.5f;
    if (work->frictionScale < 1.0f) e *= work->frictionScale;
    work->speed = Sum(Scaled(old, e), Scaled(turned, 1.0f - e));
}

// Turns up to 45 degrees a call while the course through the world stays the same; the local speed
// is just re-expressed.
void PlayerTurnKeepVelocity(EntityData* entity, PlayerWork* work, std::int32_t angle) {
    qzVector old, turned;
    TurnBy(entity, work, angle, 8192, &old, &turned);
    work->speed = turned;
}

void PlayerTurnCapped(EntityData* entity, PlayerWork* work, std::int32_t angle) {
    int step = 256;
    // Running faster than top speed stiffens the steering: 4 over gives 256 - 256 * 0.5 = 128, and
    // 16 over gives 0.
    const float over = work->speed.x - work->physics.topSpeed;
    if (over > 0.0f) step = static_cast<int>(256.0f - 256.0f * std::sqrt(over / 16.0f));
    // Beyond top speed + 16 the step would turn away from the angle: it stops.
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

// Gives the stick's direction in the plane of `normal`, relative to the camera. The normal must
// have unit length, since the projection does not divide by it. False means the camera looks
// straight along the normal; neither output is written then.
bool PlayerCameraStickDirection(const PlayerWork* work, const qzVector* normal, qzVector* out, qzVector* plane) {
    const CameraView* camera = CameraViews[work->playerIndex & 3];
    qzVector view = {0.0f, 0.0f, -1.0f};
    if (camera) {
        qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxRotY(&m, camera->angles.y);
        qzMtxRotX(&m, camera->angles.x);
        qzMtxRotZ(&m, camera->angles.z);
        const qzVector in = view;
        qzVecTransform(&m, &in, &view);
    }
    const qzVector& n = *normal;
    const float along = view.x * n.x + view.y * n.y + view.z * n.z;
    view = {view.x - n.x * along, view.y - n.y * along, view.z - n.z * along};
    if (qzVecNormalize(&view) == 0.0f) return false;
    if (plane) *plane = view;
    const GamePad& pad = GamePads[work->playerIndex & 7];
    const float r = std::atan2(-static_cast<float>(pad.stickY), -static_cast<float>(pad.stickX));
    // Rodrigues' turn of the view about the normal (perpendicular to it).
    qzVector cross;
    qzVecCross(&n, &view, &cross);
    const float c = std::cos(r), sn = std::sin(r);
    *out = {view.x * c + cross.x * sn, view.y * c + cross.y * sn, view.z * c + cross.z * sn};
    return true;
}

void PlayerTurnToInput(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (entity->flags & kPlayerNoControl) return;
    // The path ride sets the course itself, so no stick turn may follow it.
    if (entity->flags & kEntityOnPath) {
        PlayerMoveOnPath(entity, move, work);
        return;
    }
    std::int32_t angle;
    if (!PlayerGetInputAngle(entity, work, &angle, nullptr)) {
        // Without input, a player with footing is turned by the slope, while one in the air keeps
        // its yaw and just gets the speed blend of PlayerTurnToward.
        if (!InAir(entity)) {
            PlayerTurnDownhill(entity, move, work);
            return;
        }
        move->wantedRotation.y = entity->rot.y;
    } else if (work->surfaceFlags & kSurfaceGravity) {
        qzVector dir;
        // On such a surface the stick's flat yaw does not fit the ground, so the turn is measured
        // about the ground normal. If the camera gives no direction, the flat yaw is the fallback.
        if (PlayerCameraStickDirection(work, &work->groundNormal, &dir)) {
            qzVector facing = {1.0f, 0.0f, 0.0f};
            PlayerVecToWorld(&facing, entity);
            // AngleDiff against 0 folds the angle into its signed form, so the shorter way round
            // is added to the yaw.
            move->wantedRotation.y = entity->rot.y + AngleDiff(AngleBetween(&work->groundNormal, &facing, &dir), 0);
            PlayerTurnCapped(entity, work, move->wantedRotation.y);
            return;
        }
        move->wantedRotation.y = angle;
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

// In the player's frame x tells how far the pull points ahead and z how far it points sideways.
// Upright on level ground the result is about (0, -1, 0).
qzVector LocalGravity(const EntityData* entity) {
    qzVector g = GravityDirection;
    PlayerVecToLocal(&g, entity);
    return g;
}

// The downhill turn toward `target` (a yaw), at the path-surface or plain rate.
void TurnTowardSlope(EntityData* entity, PlayerMoveWork* move, PlayerWork* work, std::int32_t target, float gz) {
    const float low = StageNumber == 34 ? -0.9f : -0.87f;
    const qzVector g = LocalGravity(entity);
    // Acts on slopes steeper than about 30 degrees, or 26 on stage 34, and short of vertical.
    // Elsewhere the wanted yaw returns to the current one, so an old slope target does not linger.
    if (g.y > low && g.y < 0.0f) {
        const float rate = (entity->flags & kEntityPathSurface) ? 3072.0f : 1536.0f;
        // The more the pull points sideways, the faster the turn: a gz of 0.5 gives 768 units a
        // call, or 1536 on a path surface.
        move->wantedRotation.y = AngleApproach(target, static_cast<int>(std::fabs(gz) * rate), move->wantedRotation.y);
    } else {
        move->wantedRotation.y = entity->rot.y;
    }
    PlayerTurnToward(entity, work, move->wantedRotation.y);
}

std::int32_t ToAngle(float radians) { return static_cast<std::int32_t>(radians * kRadiansToAngle); }

} // namespace

// Held while the timer runs and on a path (whose ride steers); on a path
// surface the turn runs, at the faster rate of TurnTowardSlope.
void PlayerTurnDownhill(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    if (work->noControlTimer != 0 || (entity->flags & kEntityOnPath) || HeadingSteeplyDown(move, work)) return;
    const qzVector g = LocalGravity(entity);
    // The absolute value limits the target to a quarter turn either way. A player facing uphill
    // with g.x -0.3 and g.z 0.3 aims 45 degrees aside, not 135.
    TurnTowardSlope(entity, move, work, entity->rot.y + ToAngle(std::atan2(g.z, std::fabs(g.x))), g.z);
}

// Turns onto the slope's line by the nearer end and returns the cosine between the heading and
// downhill: 1 straight down, -1 straight up. It is taken before the turn and returned even when
// the turn is held.
float PlayerTurnAlongSlope(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const qzVector g = LocalGravity(entity);
    const float across = std::sqrt(g.x * g.x + g.z * g.z);
    // On level ground there is no downhill, so 1 is returned and the division by zero is avoided.
    const float cosine = across > 0.0f ? g.x / across : 1.0f;
    if (work->noControlTimer != 0 || (entity->flags & kEntityOnPath) || HeadingSteeplyDown(move, work)) return cosine;
    std::int32_t line = ToAngle(std::atan2(g.z, g.x));
    // A player who faces more uphill than down aims uphill. With g.x -0.4 and g.z 0 the angle is
    // half a turn and this adds the other half, so the yaw stays.
    if (cosine < 0.0f) line += 0x8000;
    TurnTowardSlope(entity, move, work, entity->rot.y + line, g.z);
    return cosine;
}

// Runs above walking speed and keeps the velocity's course in the world. On a path surface the
// rate grows with speed: at twice the walking speed it is 8192, scaled by the sideways pull.
void PlayerTurnDownhillFast(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    const float speed = qzVecLength(&move->velocity);
    if (speed <= work->physics.walkSpeed || HeadingSteeplyDown(move, work)) return;
    const qzVector g = LocalGravity(entity);
    if (g.y > -0.87f) {
        const float rate = (entity->flags & kEntityPathSurface) ? 4096.0f * speed / work->physics.walkSpeed : 2048.0f;
        const std::int32_t downhill = entity->rot.y + ToAngle(std::atan2(g.z, std::fabs(g.x)));
        move->wantedRotation.y =
            AngleApproach(downhill, static_cast<int>(std::fabs(g.z) * rate), move->wantedRotation.y);
    }
    // On shallower ground the wanted yaw is not updated, but the body still turns toward the one
    // already set.
    PlayerTurnKeepVelocity(entity, work, move->wantedRotation.y);
}

// Rights a player in the air at 2048 units a call, so half a turn takes 16 calls. Above top speed
// nothing is done and a fast spin or throw keeps its tilt.
void PlayerAlignUpInAir(EntityData* entity, PlayerWork* work) {
    if (!InAir(entity)) return;
    if (qzVecLength(&work->speed) > work->physics.topSpeed) return;
    // The velocity is held in world space across the rotation, or righting the body would bend the
    // flight.
    qzVector velocity = work->speed;
    PlayerVecToWorld(&velocity, entity);
    qzVector before = {0.0f, 0.5f * work->physics.height, 0.0f};
    PlayerVecToWorld(&before, entity);
    entity->rot.x = AngleApproach(GravityAngleX, 2048, entity->rot.x);
    entity->rot.z = AngleApproach(GravityAngleZ, 2048, entity->rot.z);
    qzVector after = {0.0f, 0.5f * work->physics.height, 0.0f};
    PlayerVecToWorld(&after, entity);
    // The position is shifted by what the point at half height would have moved. The body thus
    // turns about its middle and not about its feet.
    entity->pos = {entity->pos.x + before.x - after.x, entity->pos.y + before.y - after.y,
                   entity->pos.z + before.z - after.z};
    PlayerVecToLocal(&velocity, entity);
    work->speed = velocity;
}

// --- Classes against the object in front ---

namespace {

// The direction into the faced object (else against the collision push
// vector, which points out of what was touched) that the slope and object
// classes compare with: class 4 is facing or pushing into the object, as the
// push entry (facing against the contact normal), the lifts (which align the
// character toward the object first) and the carry push expect.
bool FrontDirection(const PlayerWork* work, const EntityData* entity, qzVector* out) {
    qzVector d;
    // The casts are sound because PlayerDirFromFrontObject just reads both works. Its result
    // points from the object to the player, hence the sign change.
    if (PlayerDirFromFrontObject(const_cast<PlayerWork*>(work), const_cast<EntityData*>(entity), &d)) {
        *out = {-d.x, -d.y, -d.z};
        return true;
    }
    if (!entity->colli) return false;
    const qzVector& push = entity->colli->push;
    *out = {-push.x, -push.y, -push.z};
    return !IsZero(*out);
}

} // namespace

int PlayerClassifyInputOnSlope(const EntityData* entity, const PlayerWork* work) {
    std::int32_t angle;
    qzVector d;
    if (!PlayerGetInputAngle(entity, work, &angle, nullptr) || !FrontDirection(work, entity, &d)) return 0;
    return GapClass(Gap(angle, GravityPlaneYaw(&d)), 5121);
}

int PlayerClassifyFacingVsObject(const PlayerWork* work, const EntityData* entity) {
    qzVector d;
    if (!FrontDirection(work, entity, &d)) return 0;
    return GapClass(Gap(entity->rot.y, GravityPlaneYaw(&d)), 7169);
}

// --- The object in front ---

namespace {

// A task whose exec is TaskDelete is already on its way out, so it is refused even though its
// entity may still be there.
bool Usable(const Task* task) {
    return task && task->exec != TaskDelete && task->entity && task->entity->colli;
}

bool TouchesAttribute(const PlayerWork* work, int attribute) {
    Task* self = PlayerTasks[work->playerIndex & 7];
    return self && CollisionHitByAttribute(self, attribute) != nullptr;
}

// The yaw that faces a horizontal direction (a yaw y faces (cos y, 0, sin y)).
std::int32_t YawOf(float dx, float dz) { return static_cast<std::int32_t>(std::atan2(dz, dx) * kRadiansToAngle); }

} // namespace

// Maps the object's mode to the action code the callers compare with, for characters 0 to 5 and 8.
// Zero means nothing can be done with it, and a null object is accepted and gives zero.
int PlayerObjectInteractionKind(const PlayerWork* work, const Task* object) {
    const int id = work->characterId;
    if (!(id >= 0 && id <= 5) && id != 8) return 0;
    if (!object || !object->entity) return 0;
    switch (object->entity->mode) {
    case 10:
    case 12: return 0x200;
    case 11:
        // Touching attribute 14 without 15 refuses a mode 11 object, except for a player who is
        // already carrying.
        if (!TouchesAttribute(work, 15) && TouchesAttribute(work, 14) && !(PlayerEntities[work->playerIndex & 7] &&
                                                                          (PlayerEntities[work->playerIndex & 7]->flags &
                                                                           kEntityCarrying)))
            return 0;
        return 0x400;
    case 13: return 0x800;
    case 14: return 0x1000;
    default: return 0;
    }
}

// A faced task already set is kept, and its kind is worked out again without a new search. Whoever
// ends the interaction must clear facedTask before another object can be found.
int PlayerFindFrontObject(PlayerWork* work, EntityData* entity) {
    if (work->facedTask) return PlayerObjectInteractionKind(work, work->facedTask);
    const CollisionInfo* info = entity->colli;
    if (!info) return 0;
    Task* nearest = nullptr;
    float best = 0.0f;
    // Bearing and facing compare as headings (0x4000 - yaw): the same gap.
    const std::int32_t facing = entity->rot.y;
    for (const CollisionHitRecord& hit : info->hits) {
        if (hit.otherShape == 0xFF) break;
        Task* other = hit.other;
        if (!other || !other->entity) continue;
        const EntityData* oe = other->entity;
        const CollisionInfo* oc = oe->colli;
        if (!oc || oc->shapeCount == 0 || oc->shapes[0].attribute == 18) continue;
        if (!(oe->flags & 0x40) || (oe->flags & 0x8000)) continue;
        const float dx = oe->pos.x - entity->pos.x, dz = oe->pos.z - entity->pos.z;
        // Objects more than 67.5 degrees to either side of the facing are not in front.
        if (Gap(YawOf(dx, dz), facing) > 0x3000) continue;
        const float d = dx * dx + dz * dz;
        // Squared distances are enough for comparing; on a tie the earlier record stays.
        if (!nearest || d < best) {
            nearest = other;
            best = d;
        }
    }
    // The kind is tested after the nearest is chosen, so a near object of no use hides a usable
    // one behind it.
    const int kind = PlayerObjectInteractionKind(work, nearest);
    if (kind != 0) work->facedTask = nearest;
    return kind;
}

// A carried object goes first and also becomes the faced one if that slot is empty, which lets the
// direction and push functions work on it. Otherwise the player must be touching something at the
// side and not be hurt.
int PlayerGetObjectInteraction(PlayerWork* work, EntityData* entity) {
    if (entity->flags & kEntityCarrying) {
        Task* carried = work->carriedTask;
        if (!Usable(carried) || !carried->work2) return 0;
        if (!work->facedTask) work->facedTask = carried;
        return PlayerObjectInteractionKind(work, carried);
    }
    const CollisionInfo* info = entity->colli;
    if (info && (info->flags & kColliTouched) && !(entity->flags & kEntityHurt) && (info->flags & kColliSide))
        return PlayerFindFrontObject(work, entity);
    return 0;
}

int PlayerFrontObjectIsKind13(PlayerWork* work, EntityData* entity) {
    return PlayerGetObjectInteraction(work, entity) == 0x800 ? 0x800 : 0;
}

// Code 0x200 stands for modes 10 and 12 alike. As with the mode 13 test, asking may also set
// facedTask.
int PlayerFrontObjectIsKind10(PlayerWork* work, EntityData* entity) {
    return PlayerGetObjectInteraction(work, entity) == 0x200 ? 0x200 : 0;
}

int PlayerDirFromFrontObject(PlayerWork* work, EntityData* entity, qzVector* out) {
    // Only the faced object: a carried one answers here once
    // PlayerGetObjectInteraction has made it the faced object.
    Task* object = work->facedTask;
    if (!object || !object->entity) return 0;
    qzVector d = {entity->pos.x - object->entity->pos.x, entity->pos.y - object->entity->pos.y,
                  entity->pos.z - object->entity->pos.z};
    // With both at the same point there is no direction; 0 is returned and the output is not
    // written.
    if (qzVecNormalize(&d) == 0.0f) return 0;
    *out = d;
    return 1;
}

// Pushes along the ground with a force that follows the motion. The faced task's work2 is used as
// a PlayerMoveWork, so the faced object must carry one.
void PlayerPushFrontObject(EntityData* entity, PlayerWork* work) {
    qzVector d;
    if (!PlayerDirFromFrontObject(work, entity, &d) || !work->facedTask) return;
    d.y = 0.0f;
    qzVecNormalize(&d);
    const PlayerMotionRecord& m = work->motion;
    const float length = (m.table && m.currentEntry >= 0) ? PlayerMotionFrames(&m.table[m.currentEntry]) : 0.0f;
    const float half = length * 0.5f;
    float t = 0.0f;
    // The force rises to the middle of the motion and falls again: over 20 frames it is 0.5 at
    // frame 5, 1 at 10 and 0.5 at 15. Without a motion it is zero.
    if (half > 0.0f) t = m.frame <= half ? m.frame / half : (length - m.frame) / half;
    auto* move = static_cast<PlayerMoveWork*>(work->facedTask->work2);
    if (move) move->force = {-d.x * t, -d.y * t, -d.z * t};
}

int PlayerAlignToFrontObject(PlayerMoveWork* move, EntityData* entity, PlayerWork* work) {
    qzVector d;
    if (!PlayerDirFromFrontObject(work, entity, &d) || !work->facedTask) return 0;
    // The wanted yaw faces the object: the yaw of -d (a yaw y faces
    // (cos y, 0, sin y)), so the lifts' facing class finds it ahead.
    move->wantedRotation.y = AngleApproach(static_cast<std::int32_t>(std::atan2(-d.z, -d.x) * kRadiansToAngle), 2048,
                                           move->wantedRotation.y);
    // The wanted yaw was moved first and the body follows at a higher rate, so it keeps up with
    // the wanted one.
    entity->rot.y = AngleApproach(move->wantedRotation.y, 3072, entity->rot.y);
    float size;
    switch (work->facedTask->entity->mode) {
    case 11: size = 2.55f; break;
    case 12: size = 12.5f; break;
    case 13: size = 2.25f; break;
    case 10:
    case 14: size = 2.22f; break;
    // An unlisted mode ends here with 0, after the yaw has already been turned.
    default: return 0;
    }
    const CollisionShape* own = entity->colli && entity->colli->shapeCount ? &entity->colli->shapes[0] : nullptr;
    qzVector centre = entity->pos;
    if (own) CollisionShapeWorldCenter(entity, own, &centre);
    const qzVector& o = work->facedTask->entity->pos;
    const float reach = (own ? own->a : 0.0f) + size;
    const float dx = centre.x - o.x, dz = centre.z - o.z;
    const float r = std::sqrt(dx * dx + dz * dz);
    if (r < reach) {
        // The direction has length 1, so an overlap under one unit is closed at once and a deeper
        // one by a unit a call. With reach 8, a distance of 7.5 becomes 8 directly, while 6 takes
        // a step first.
        if ((StageNumber == 90 || std::fabs(reach - r) < qzVecLength(&d)) && r > 0.0f) {
            // The shape's centre may lie off the position, so its offset is taken away again after
            // placing the centre on the circle.
            entity->pos.x = o.x + dx / r * reach - (centre.x - entity->pos.x);
            entity->pos.z = o.z + dz / r * reach - (centre.z - entity->pos.z);
        } else {
            entity->pos = Sum(entity->pos, d);
        }
    }
    FrontObjectAlignFlag = 1;
    return 1;
}

// --- Targets ---

namespace {
std::int32_t BearingYaw(const qzVector& from, const qzVector& to) {
    qzVector d = {to.x - from.x, to.y - from.y, to.z - from.z};
    return GravityPlaneYaw(&d);
}
qzVector ShapeCentre(const EntityData* entity) {
    qzVector c = entity->pos;
    if (entity->colli && entity->colli->shapeCount) CollisionShapeWorldCenter(entity, &entity->colli->shapes[0], &c);
    return c;
}
} // namespace

// Bits in options: 1 turns by 4096, 0x10 by up to half a turn at once, with 1 going first; 2
// demands a mark on the target; 4 picks the capped turn when stage 90 has no target; 8 refuses
// targets far to the side.
void PlayerTurnToNearestTarget(PlayerWork* work, EntityData* entity, PlayerMoveWork* move, int options) {
    const CollisionProximityEntry* list = CollisionProximityOther[work->playerIndex == 0 ? 0 : 1];
    const EntityData* target = nullptr;
    float best = 0.0f;
    for (int i = 0; i < kProximityOthers && list[i].entity; ++i) {
        const EntityData* e = list[i].entity;
        // Of the collision types 2 and 3 are targets, and an entity in mode 10 is passed over.
        if (!e->colli || (e->colli->type != 2 && e->colli->type != 3) || e->mode == 10) continue;
        if (!target || list[i].distanceSq < best) {
            target = e;
            best = list[i].distanceSq;
        }
    }
    if (!target) {
        if (StageNumber != 90) return;
        if (options & 4)
            PlayerTurnToInputAngle(entity, move, work);
        else
            PlayerTurnToInput(entity, move, work);
        return;
    }
    Task* task = target->colli->owner;
    const auto* flags = task && task->work2 ? static_cast<const std::uint8_t*>(task->work2) : nullptr;
    // A target without a work, or without the top bit of its first byte when option 2 asks for it,
    // is not aimed at; the stick steers instead.
    if (!flags || ((options & 2) && !(flags[0] & 0x80))) {
        std::int32_t angle = entity->rot.y;
        PlayerGetInputAngle(entity, work, &angle, nullptr);
        move->wantedRotation.y = angle;
        PlayerTurnCapped(entity, work, angle);
        return;
    }
    const std::int32_t bearing = BearingYaw(ShapeCentre(entity), ShapeCentre(target));
    move->wantedRotation.y = bearing;
    // Beyond about 62 degrees the bearing is kept as the wanted yaw, but the body does not turn
    // and touchedTask is not set.
    if ((options & 8) && Gap(bearing, entity->rot.y) > 0x2C00) return;
    const int step = (options & 1) ? 4096 : (options & 0x10) ? 0x8000 : 1024;
    // The yaw is changed without re-expressing the speed, so the run bends toward the target
    // together with the body.
    entity->rot.y = AngleApproach(bearing, step, entity->rot.y);
    work->touchedTask = task;
}

void PlayerFaceTouchedObject(EntityData* entity, PlayerMoveWork* move, PlayerWork* work) {
    Task* self = PlayerTasks[work->playerIndex & 7];
    CollisionShape* shapes = nullptr;
    CollisionHitRecord* hit = self ? CollisionHitByAttribute(self, 1, &shapes) : nullptr;
    // Without a complete record the player steers freely, since the struck shape is needed to find
    // the point to face.
    if (!hit || !shapes || !hit->other || !hit->other->entity) {
        PlayerTurnToInput(entity, move, work);
        return;
    }
    qzVector centre;
    CollisionShapeWorldCenter(hit->other->entity, &shapes[hit->otherShape], &centre);
    // The bearing goes to the centre of the shape that was touched, not to the object's origin,
    // which may lie elsewhere on a large object.
    const std::int32_t bearing = BearingYaw(entity->pos, centre);
    move->wantedRotation.y = bearing;
    entity->rot.y = AngleApproach(bearing, 4096, entity->rot.y);
    work->touchedTask = hit->other;
}
