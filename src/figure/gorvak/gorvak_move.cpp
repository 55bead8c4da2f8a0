// The villain on foot's movement per action, his free move for objects that
// take over the player, and the placing of his five collision shapes.
#include "src/figure/gorvak/gorvak.h"

#include "graphics/math/qz_matrix.h"
#include "port/sound/se_manager.h"
#include "src/Camera/camera.h"
#include "src/c_colli.h"
#include "src/characters.h"
#include "src/land.h"
#include "src/pad.h"
#include "src/pl_accel.h"
#include "src/pl_action.h"
#include "src/pl_collision.h"
#include "src/pl_input.h"
#include "src/pl_interact.h"
#include "src/pl_motion.h"
#include "src/pl_path.h"
#include "src/stage_setup.h"
#include "src/task.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kAngleUnitsPerRadian = 10430.378f;

int Index(const PlayerWork* work) { return work->playerIndex & 7; }

void ApplyCollideMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    PlayerApplyAccel(e, move, work);
    PlayerUpdateCollision(e, move, work);
    PlayerUpdateLocalSpeed(e, move, work);
}
void CollideMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    PlayerUpdateCollision(e, move, work);
    PlayerUpdateLocalSpeed(e, move, work);
}

// The air step of a jump and a fall: the jump aid toward a target in front,
// else the air acceleration.
void AirToTarget(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    if (!PlayerSelectFrontTarget(e, move, work)) PlayerCalcAirAccel(e, move, work);
}

// Run and carry run: the speed a start motion ends with, then running.
void RunOn(EntityData* e, PlayerMoveWork* move, PlayerWork* work, int startRow, bool wallHits) {
    const PlayerMotionRecord& m = work->motion;
    if (m.previousEntry == startRow && m.currentEntry != startRow) work->speed.x += work->physics.walkSpeed;
    PlayerCalcRunAccel(e, move, work);
    PlayerApplyAccel(e, move, work);
    if (PlayerUpdateCollision(e, move, work) == 2 && wallHits) {
        const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
        SePlayAt(0x300F, at, nullptr, 0, 127);
        e->action = 16;
        work->motion.requestedEntry = 24;
        CreateCrashStar(Index(work));
        work->speed.x *= -0.3f;
        work->speed.z *= -0.3f;
        return;
    }
    PlayerUpdateLocalSpeed(e, move, work);
    PlayerSetRunMotion(e, work);
}

// Drowning and missing: a drowned body rises to the surface and floats.
void SinkStep(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    PlayerAlignUpInAir(e, work);
    PlayerCalcBrakeAccel(e, move, work);
    ApplyCollideMove(e, move, work);
}

void Drowning(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    const CollisionInfo* info = e->colli;
    const float centre = info && info->shapes && info->shapeCount > 0 ? info->shapes[0].centre.y : e->pos.y;
    const SurfaceProbeRecord& probe = work->footProbe;
    if ((work->motion.flags & kMotionFlagEnd) && centre < probe.aboveHeight && (probe.aboveFlags & 0x2))
        work->speed.y = std::min(probe.aboveHeight - centre, 0.4f);
    else
        work->speed.y = 0.0f;
    SinkStep(e, move, work);
}

// The scale of an object grown in the hands (its first three floats).
void ScaleHeldObject(PlayerWork* work) {
    Task* object = work->carriedTask;
    if (!object || !object->work2) return;
    const float s = work->motion.frame * 0.02f;
    *static_cast<qzVector*>(object->work2) = {s, s, s};
}

} // namespace

void GorvakFreeMove(EntityData* entity, PlayerWork* work) {
    const int n = Index(work);
    const GamePad& pad = GamePads[n];
    if (pad.pressed & 0x2u) PlayerPlaceAtStart(n);
    if (pad.stickX >= -14 && pad.stickX <= 14 && pad.stickY >= -14 && pad.stickY <= 14) return;
    if (pad.held & 0x400u) {
        entity->pos.y += pad.stickY > 0 ? -5.0f : pad.stickY < 0 ? 5.0f : 0.0f;
        return;
    }
    const CameraView* camera = n < kCameraMax ? CameraViews[n] : nullptr;
    const std::int32_t stick = static_cast<std::int32_t>(
        std::atan2(static_cast<float>(pad.stickY), static_cast<float>(pad.stickX)) * kAngleUnitsPerRadian);
    const std::int32_t a = stick - (camera ? camera->angles.y : 0);
    entity->pos.x += qzCosAng(a) * 5.0f;
    entity->pos.z += qzSinAng(a) * 5.0f;
}

void GorvakActionMove(EntityData* e, PlayerMoveWork* move, PlayerWork* work) {
    switch (e->action) {
    case 0:
        PlayerTurnToInput(e, move, work);
        PlayerCalcRunAccel(e, move, work);
        ApplyCollideMove(e, move, work);
        PlayerSetStandingMotion(e, move, work);
        break;
    case 1: RunOn(e, move, work, 27, true); break;
    case 2:
        if (!(e->flags & kPlayerNoControl)) PlayerCalcPathAccel(e, work);
        PlayerPathSpeedUpdate(e, work, move);
        PlayerPathMoveA(work, e, move);
        PlayerSetRunMotion(e, work);
        break;
    case 6: case 28: case 29:
        PlayerAlignUpInAir(e, work);
        AirToTarget(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 7: case 30:
        PlayerCalcAirAccel(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 8: case 31:
        if (work->speed.y >= work->physics.airControlSpeed) PlayerCalcBrakeAccel2(e, move, work);
        else PlayerCalcAirAccel(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 9:
        PlayerCalcFreeAccel(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 10:
        PlayerAlignUpInAir(e, work);
        if (work->motion.requestedEntry == 74) PlayerCalcFreeAccel(e, move, work);
        else AirToTarget(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 12: case 15: case 16: case 27: case 38: case 42: case 53:
        PlayerCalcBrakeAccel(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 14:
        if (work->motion.requestedEntry == 19) {
            PlayerCalcBrakeAccel(e, move, work);
        } else {
            PlayerCalcAccelByInputClass(e, move, work);
            PlayerGetObjectInteraction(work, e);
            if (work->motion.previousEntry == 19) {
                const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
                SePlayAt(0x300A, at, nullptr, 0, 127);
            }
        }
        PlayerCarryMove(e, move, work);
        CollideMove(e, move, work);
        break;
    case 17:
        PlayerTurnToInput(e, move, work);
        PlayerCalcBrakeAccel2(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 19: case 20: case 41: case 43: case 49: case 60:
        PlayerCalcBrakeAccel2(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 21:
        PlayerTurnToInput(e, move, work);
        PlayerCalcRunAccel(e, move, work);
        ApplyCollideMove(e, move, work);
        if (work->motion.requestedEntry != 33) PlayerSetCarryStandMotion(e, move, work);
        break;
    case 22: case 23:
        PlayerAlignToFrontObject(move, e, work);
        PlayerCalcAccelByInputClass(e, move, work);
        PlayerCarryMove(e, move, work);
        CollideMove(e, move, work);
        break;
    case 25: RunOn(e, move, work, 34, false); break;
    case 26:
        PlayerTurnToNearestTarget(work, e, move, 1);
        PlayerCalcBrakeAccel2(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 32:
        PlayerCalcAccelByInputClass(e, move, work);
        PlayerCarryMove(e, move, work);
        CollideMove(e, move, work);
        PlayerGetObjectInteraction(work, e);
        break;
    case 33:
        PlayerAlignUpInAir(e, work);
        PlayerTurnToNearestTarget(work, e, move, 1);
        PlayerCalcBrakeAccel2(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 34:
        if (!work->facedTask) PlayerFindFrontObject(work, e);
        if (work->facedTask && work->facedTask->entity && work->facedTask->entity->mode == 13)
            PlayerPushFrontObject(e, work);
        break;
    case 35:
        ScaleHeldObject(work);
        PlayerCalcBrakeAccel2(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 44:
        PlayerFaceTouchedObject(e, move, work);
        PlayerCalcBrakeAccel2(e, move, work);
        ApplyCollideMove(e, move, work);
        break;
    case 55: Drowning(e, move, work); break;
    case 57:
        if (e->flags & 0x3) work->motion.requestedEntry = 59;
        SinkStep(e, move, work);
        break;
    case 58: GorvakFreeMove(e, work); break;
    default: break;
    }
}

void GorvakSetShapeCentres(EntityData* entity, PlayerWork* work) {
    const CollisionInfo* info = entity->colli;
    if (!info || !info->shapes || info->shapeCount < 3) return;
    const float heights[3] = {4.0f, work->physics.centreHeight, work->physics.headHeight};
    for (int i = 0; i < 3; ++i) {
        qzVector v = {0.0f, heights[i], 0.0f};
        PlayerVecToWorld(&v, entity);
        info->shapes[i].centre = {entity->pos.x + v.x, entity->pos.y + v.y, entity->pos.z + v.z};
    }
}

void GorvakSetAttackShapes(EntityData* entity, PlayerWork* work) {
    const CollisionInfo* info = entity->colli;
    if (!info || !info->shapes || info->shapeCount < 5) return;
    CollisionShape* shapes = info->shapes;
    shapes[0].a = 2.7f;
    shapes[3].flags |= kShapeDisabled;
    shapes[4].flags |= kShapeDisabled;
    const std::uint8_t level = (work->powerUpFlags & kPowerInvincible) ? 3 : (entity->flags & 0x100) ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        shapes[i].damage = static_cast<std::uint8_t>((shapes[i].damage & 0xF0) | level | (level << 2));
    if (entity->action != 60) return;
    const int shot = work->motion.currentEntry == 162 ? 3 : 4;
    shapes[shot].flags &= ~kShapeDisabled;
    shapes[shot].centre = work->nodePoints[shot == 3 ? 0 : 2];
}
