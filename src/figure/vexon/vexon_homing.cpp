// The speed characters' targeted moves: the homing attack's start and
// steering, the light dash from target to target with its after-images, and
// the light-speed attack that curves onto the nearest enemy. Targets come from
// the proximity lists the collision pass rebuilds every frame.
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"

#include "graphics/motion/qz_motion.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/hud/score.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_command.h"
#include "src/player/pl_input.h"
#include "src/player/playersub.h"

#include <algorithm>
#include <cmath>

namespace {

// With this bit set the homing attack flies at 8 instead of 5, turns in steps of 0x1000 instead of
// 0x800, accepts listed targets at any angle and starts without VexonHomingEffect.
constexpr std::uint32_t kUpgradeHomingPlus = 1u << 15;
// The homing attack's start has no quoted sound; the family's bank entry.
constexpr int kHomingSound = 0x2011;

// The list ends at an entry whose entity is null. The searches below stop on that entry and do not
// use a count, so an empty list is one whose first entity is null.
const CollisionProximityEntry* OtherList(const PlayerWork* w) {
    return CollisionProximityOther[w->playerIndex == 0 ? 0 : 1];
}
const CollisionProximityEntry* DashList(const PlayerWork* w) {
    return CollisionProximityKind17[w->playerIndex == 0 ? 0 : 1];
}

bool HasShapes(const EntityData* e) { return e && e->colli && e->colli->shapes && e->colli->shapeCount > 0; }

// The aim point of a target: its first shape's centre, placed by the owner's
// position on x and z unless the centre is already in world coordinates.
qzVector AimPoint(const EntityData* t) {
    // Reads shapes[0] unchecked, so callers must have passed the target through HasShapes first.
    const CollisionShape& s = t->colli->shapes[0];
    qzVector p = s.centre;
    if (!(s.flags & kShapeWorldCentre)) {
        p.x += t->pos.x;
        p.z += t->pos.z;
    }
    return p;
}

// The yaw of a world direction, mirrored while gravity points up.
std::int32_t YawOf(const qzVector& d) {
    // Yaw is measured from +x towards +z, with 0x10000 to a full turn: a direction along +z gives
    // 0x4000. Under upward gravity 0x1000 becomes 0x7000. The result can be negative.
    std::int32_t yaw = static_cast<std::int32_t>(std::atan2(d.z, d.x) * kRadiansToAngle);
    if (GravityDirection.y > 0.0f) yaw = 0x8000 - yaw;
    return yaw;
}

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Keeps the world velocity and the local speed in step by writing both from one vector. The
// conversion takes the entity, so callers that turn the character set its rotation before calling
// this.
void SetWorldVelocity(EntityData* e, PlayerMoveWork* m, PlayerWork* w, const qzVector& v) {
    m->velocity = v;
    qzVector local = v;
    PlayerVecToLocal(&local, e);
    w->speed = local;
}

// Stage 90 counts as having no targets whatever the list holds. Elsewhere both the list and the
// search for another player must come up empty.
bool NoHomingTargets(const PlayerWork* w) {
    return StageNumber == 90 || (OtherList(w)[0].entity == nullptr && FindOtherPlayer(w->playerIndex) < 0);
}

float HomingSpeed(const PlayerWork* w) { return (w->upgradeBits & kUpgradeHomingPlus) ? 8.0f : 5.0f; }

// The player's own centre: its first shape's centre, else its position.
qzVector OwnCentre(const EntityData* e) { return HasShapes(e) ? e->colli->shapes[0].centre : e->pos; }

} // namespace

void VexonStartHoming(EntityData* e, PlayerMoveWork* m, PlayerWork* w, VexonWork* f) {
    if (!(w->upgradeBits & kUpgradeHomingPlus)) VexonHomingEffect(w->playerIndex);
    // The state is -1 until the first steering, 0 while the attack follows a target, and positive
    // once it coasts, counting up by one per frame. A positive state is not steered again until a
    // new start resets it.
    f->homingState = -1;
    f->moveCounter = 0;
    SePlay(kHomingSound, e);
    if (NoHomingTargets(w)) {
        // With nothing to aim at, the attack goes straight ahead, and state 1 sends later steering
        // calls directly to the coasting branch.
        w->speed.x = HomingSpeed(w);
        f->homingState = 1;
        return;
    }
    VexonHomingSteer(e, m, w, f);
    // The first steering leaves a nonzero state when it found no candidate or when the target lay
    // above. The forward speed is then 5 even with the upgrade.
    if (f->homingState != 0) w->speed.x = 5.0f;
}

void VexonHomingSteer(EntityData* e, PlayerMoveWork* m, PlayerWork* w, VexonWork* f) {
    // Coasting: the forward speed loses 2% per frame before the normal run acceleration is
    // applied, so 5.0 enters that step as 4.9. A target that comes into reach later is ignored.
    if (f->homingState > 0 || NoHomingTargets(w)) {
        ++f->homingState;
        w->speed.x *= 0.98f;
        PlayerCalcRunAccel(e, m, w);
        PlayerApplyAccel(e, m, w);
        return;
    }
    const std::int32_t yaw = e->rot.y;
    // Distances are compared squared, so 10000 is a reach of 100 units.
    float best = 10000.0f;
    const EntityData* candidate = nullptr;
    // The other player is tried first and sets the distance that listed objects must beat. It has
    // to lie within 0x5000 (112.5 degrees) of the facing even when anyAngle lifts that limit for
    // the list.
    const int other = FindOtherPlayer(w->playerIndex);
    if (other >= 0) {
        const EntityData* o = PlayerEntities[other];
        const qzVector d = Sub(o->pos, e->pos);
        const float dist = qzVecLengthSq(&d);
        if (AngleDiffAbs(YawOf(d), yaw) <= 0x5000 && dist < 10000.0f) {
            candidate = o;
            best = dist;
        }
    }
    const bool anyAngle = (w->upgradeBits & kUpgradeHomingPlus) || StageNumber == 64;
    for (const CollisionProximityEntry* p = OtherList(w); p->entity; ++p) {
        const EntityData* t = p->entity;
        // The shape test has to come before AimPoint, which reads the first shape.
        if (t->mode == 10 || !HasShapes(t)) continue;
        const qzVector d = Sub(AimPoint(t), e->pos);
        if (!anyAngle && AngleDiffAbs(YawOf(d), yaw) > 0x5000) continue;
        if (p->distanceSq < best) {
            best = p->distanceSq;
            candidate = t;
        }
    }
    // State 1 makes a miss final: the following frames coast instead of searching again.
    if (!candidate) {
        f->homingState = 1;
        PlayerCalcRunAccel(e, m, w);
        PlayerApplyAccel(e, m, w);
        return;
    }
    qzVector d = Sub(HasShapes(candidate) ? AimPoint(candidate) : candidate->pos, e->pos);
    const std::int32_t target = YawOf(d);
    // The turn is normally limited per frame, 0x800 being 11.25 degrees. Past a count of 120, or
    // on stage 64, the character faces the target at once, so a limited turn can't keep it
    // circling.
    if (f->moveCounter > 120 || StageNumber == 64)
        e->rot.y = target;
    else
        e->rot.y = AngleApproach(target, (w->upgradeBits & kUpgradeHomingPlus) ? 0x1000 : 0x800, e->rot.y);
    // A target above the character (against gravity) is approached on the level.
    if (d.y * GravityDirection.y < 0.0f && (StageNumber != 64 || d.y >= 20.0f) && f->homingState < 0) {
        d.y = 0.0f;
        // This applies to the first steering alone, while the state is still -1. The attack gets
        // one level push towards the target and coasts from the next frame on.
        f->homingState = 1;
    }
    qzVecNormalize(&d);
    // The climb comes straight from the target direction, but the heading comes from the limited
    // yaw, so the path bends round while the height is tracked at once. A d.y of 0.8 leaves 0.6
    // for the level part. The max keeps rounding from putting a negative number under the root.
    const float across = std::sqrt(std::max(0.0f, 1.0f - d.y * d.y));
    const float a = static_cast<float>(static_cast<std::uint16_t>(e->rot.y)) * kQzRadPerAng;
    const qzVector dir = {across * std::cos(a), d.y, across * std::sin(a)};
    float s = HomingSpeed(w);
    // After a count of 180 the speed is scaled by a random 0.7 to just under 0.8, so 5 becomes 3.5
    // to 4.
    if (f->moveCounter > 180) s *= 0.7f + 0.1f * static_cast<float>(platform::crt::Rand()) / 32768.0f;
    SetWorldVelocity(e, m, w, {s * dir.x, s * dir.y, s * dir.z});
    // Must stay after the level-approach test, which relies on the state still being negative
    // during the first steering.
    if (f->homingState < 0) f->homingState = 0;
}

// Returns the nearest target's task without regard to facing, or null. It also has a side effect:
// during action 60 each call resets the move counter, even if no target is found.
Task* VexonFindHomingTarget(EntityData* e, PlayerWork* w) {
    if (e->action == 60) reinterpret_cast<VexonWork*>(w)->moveCounter = 0;
    const CollisionProximityEntry* list = OtherList(w);
    // An empty list ends the search here even when another player is present, unlike in
    // NoHomingTargets.
    if (StageNumber == 90 || !list[0].entity) return nullptr;
    Task* best = nullptr;
    float bestDist = 160000.0f;
    const int other = FindOtherPlayer(w->playerIndex);
    if (other >= 0) {
        const qzVector d = Sub(PlayerEntities[other]->pos, e->pos);
        best = PlayerTasks[other];
        bestDist = qzVecLengthSq(&d);
    }
    for (const CollisionProximityEntry* p = list; p->entity; ++p) {
        const CollisionInfo* info = p->entity->colli;
        // HasShapes comes first because it also rejects a null info, which the type tests would
        // otherwise read through.
        if (!HasShapes(p->entity) || (info->type != 2 && info->type != 3)) continue;
        if (p->distanceSq < bestDist) {
            bestDist = p->distanceSq;
            best = info->owner;
        }
    }
    return best;
}

// Picks the listed entry with the smallest distanceSq among those inside the range and a cone
// around the character's forward axis. Range is measured between shape centres, separately from
// the distance used for ranking.
const CollisionProximityEntry* VexonFindLightDashTarget(EntityData* e, PlayerWork* w, float range) {
    const qzVector own = OwnCentre(e);
    qzVector forward = {1.0f, 0.0f, 0.0f};
    PlayerVecToWorld(&forward, e);
    qzVecNormalize(&forward);
    const CollisionProximityEntry* best = nullptr;
    for (const CollisionProximityEntry* p = DashList(w); p->entity; ++p) {
        if (!HasShapes(p->entity)) continue;
        if (best && p->distanceSq >= best->distanceSq) continue;
        qzVector centre;
        CollisionShapeWorldCenter(p->entity, &p->entity->colli->shapes[0], &centre);
        qzVector d = Sub(centre, own);
        if (qzVecLength(&d) > range) continue;
        qzVecNormalize(&d);
        // 0x3000 is 67.5 degrees to either side. The angle is taken between full 3D directions, so
        // a target too steeply above or below is rejected as well.
        if (AngleBetween(nullptr, &forward, &d) > 0x3000) continue;
        best = p;
    }
    return best;
}

void VexonLightDashMove(EntityData* e, PlayerMoveWork* m, PlayerWork* w, VexonWork* f) {
    const CollisionProximityEntry* target = VexonFindLightDashTarget(e, w, 32.0f);
    if (!target) {
        // Short of targets the dash gives out; after a run of them it keeps
        // its speed into the brake.
        if (f->lightDashCount < 2 && !VexonFindLightDashTarget(e, w, 64.0f)) {
            const float len = qzVecLength(&w->speed);
            if (len > 2.0f) {
                // Shortens the speed to length 2 and keeps its direction: (3, 4, 0) has length 5,
                // so k is 0.4 and the result (1.2, 1.6, 0).
                const float k = 2.0f / len;
                w->speed = {w->speed.x * k, w->speed.y * k, w->speed.z * k};
            }
            // Reached only when nothing lies within 64 units either. A target between 32 and 64
            // leaves both speed and timer as they are, so the dash may still catch it.
            f->lightDashTimer = 0;
        }
        PlayerCalcDragAccel(e, m, w);
        PlayerApplyAccel(e, m, w);
        return;
    }
    if (f->lightDashTimer < 5) f->lightDashTimer = 5;
    const EntityData* t = target->entity;
    const CollisionShape& s = t->colli->shapes[0];
    const qzVector aim = {s.centre.x + t->pos.x, s.centre.y + t->pos.y, s.centre.z + t->pos.z};
    qzVector d = Sub(aim, OwnCentre(e));
    const std::int32_t yaw = AngleApproach(YawOf(d), 0x1800, e->rot.y);
    e->rot.y = yaw;
    m->wantedRotation.y = yaw;
    // The speed equals the distance, so a target 10 units off is covered in one frame. The limits
    // keep the dash moving at 2 when close and hold it to 16 when far.
    const float v = std::clamp(std::sqrt(target->distanceSq), 2.0f, 16.0f);
    // Within one unit the direction to the target says little, so the dash carries on along its
    // present velocity.
    if (qzVecLength(&d) <= 1.0f) d = m->velocity;
    qzVecNormalize(&d);
    SetWorldVelocity(e, m, w, {v * d.x, v * d.y, v * d.z});
}

// Returns 0 when there is no target, which LightAttackStep takes as the end of the attack, and 1
// while the attack goes on.
int VexonLightAttackMove(EntityData* e, PlayerMoveWork* m, PlayerWork* w, VexonWork* f) {
    Task* target = VexonFindHomingTarget(e, w);
    if (!target || !target->entity) {
        w->speed.x *= 0.9f;
        PlayerCalcRunAccel(e, m, w);
        PlayerApplyAccel(e, m, w);
        return 0;
    }
    // The first two ball frames fly on along the current speed, and the curve towards the target
    // starts after them.
    if (f->ballFrames < 2) {
        qzVector v = w->speed;
        PlayerVecToWorld(&v, e);
        m->velocity = v;
        return 1;
    }
    const EntityData* te = target->entity;
    qzVector t = Sub(HasShapes(te) ? AimPoint(te) : te->pos, e->pos);
    // Standing exactly on the target gives no direction, so the pull goes straight up against
    // gravity.
    if (qzVecNormalize(&t) == 0.0f) t = {-GravityDirection.x, -GravityDirection.y, -GravityDirection.z};
    qzVector c = m->velocity;
    if (qzVecNormalize(&c) == 0.0f) c = t;
    // The target's weight rises from 2 to 3 over 256 ball frames and then drops back to 2, while
    // the current direction takes the rest of 10. At frame 51 the weights are 2.2 and 7.8.
    float wt = 2.0f + static_cast<float>(f->ballFrames % 256) / 255.0f;
    float wc = 10.0f - wt;
    float magnitude = 0.0f;
    if (PlayerGetInputAngle(e, w, nullptr, &magnitude)) {
        // Only the strength of the stick counts, not its angle: at strength 1 the weights shift by
        // 2, from 2 and 8 to 4 and 6, for a tighter curve.
        wc -= 2.0f * magnitude;
        wt += 2.0f * magnitude;
    }
    qzVector dir = {wt * t.x + wc * c.x, wt * t.y + wc * c.y, wt * t.z + wc * c.z};
    // Opposite directions with equal weights cancel out, as 5 against 5 would. The old direction
    // is kept then.
    if (qzVecNormalize(&dir) == 0.0f) dir = c;
    SetWorldVelocity(e, m, w, {10.0f * dir.x, 10.0f * dir.y, 10.0f * dir.z});
    return 1;
}

void VexonLeaveAfterImage(EntityData* e, PlayerWork* w) {
    if (StageFrameCounter & 1) return;
    if (w->characterId != 0 || TwoPlayerMode) return;
    const qzObject* model = PlayerModelTable[62].object;
    // The model is tested before the push, so neither early exit leaves a matrix on the stack. A
    // successful push is matched by the pop at the end.
    if (!model || !qzMtxPushCopy(&qzViewMatrix)) return;
    qzMtxTranslate(qzMatrixStack.top, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZ(qzMatrixStack.top, e->rot.z);
    qzMtxRotX(qzMatrixStack.top, e->rot.x);
    qzMtxRotY(qzMatrixStack.top, 0x8000 - e->rot.y);
    // The placement is passed through the top of the matrix stack and not as an argument, so this
    // call has to stand between the rotations and the pop.
    CreatePlayerAfterImage(model, nullptr, reinterpret_cast<VexonWork*>(w)->texList, 0.0f, w->playerIndex);
    qzMtxPop();
}
