// The pet camera's tasks and its follow step: the target sits 25 behind
// player 1 (or around a focus), the step toward it ramps up to the cap and
// is at most 3.0 long, and a settled camera stops colliding until it moves
// again.
#include "src/petworld/stage/pet_camera.h"

#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/petworld/creature/course_move.h"
#include "src/petworld/creature/vobi.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <cmath>

namespace {

constexpr float kMaxStep = 3.0f;
int g_cameraLevel = -1;

void Toward(qzVector& v, const qzVector& to, float fx, float fy, float fz) {
    v.x += (to.x - v.x) * fx;
    v.y += (to.y - v.y) * fy;
    v.z += (to.z - v.z) * fz;
}

void NormalCameraDestructor(Task* task) {
    if (AL_NormalCameraTask == task) AL_NormalCameraTask = nullptr;
}

// The camera's two collision shapes (list 5): a sphere around it and a
// smaller one below, so that it keeps off walls and does not sink into the
// land under it.
constexpr CollisionShape kCameraShapes[2] = {
    CollisionShape{0, kShapeSphere, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f, 0.0f, 0, 0, 0, 0},
    CollisionShape{0, kShapeSphere, 0x77, 0, 0, {0.0f, -1.5f, 0.0f}, 1.0f, 0.0f, 0.0f, 0, 0, 0, 0},
};
constexpr int kCameraList = 5;

void NormalCameraExec(Task* task) {
    PetCameraInput in{};
    if (!AL_NormalCameraInput(&in)) return;
    AL_NormalCameraFrame(task, in);
}

void ManagerExec(Task* task) {
    if (task->entity) ++task->entity->counter;
}

void ManagerDestructor(Task* task) {
    if (g_cameraLevel >= 0) CameraReleaseLevel(0, g_cameraLevel);
    g_cameraLevel = -1;
    if (AL_CameraManagerTask == task) AL_CameraManagerTask = nullptr;
}

void UserCamera(CameraWork*, CameraLevel*) {
    const PetFollowCamera& c = AL_FollowCamera;
    if (!AL_NormalCameraTask) {
        const EntityData* p = PlayerEntities[0];
        if (!p) return;
        CameraWorkingLook({p->pos.x, p->pos.y + 22.0f, p->pos.z + 25.0f}, p->pos, 1, 0);
        return;
    }
    CameraWorkingLook(c.position, c.lookAt, 1, 0);
}

} // namespace

void AL_FollowCameraInit(PetFollowCamera* camera, int character) {
    *camera = {};
    camera->speedCap = 0.13f;
    if (character == 3) {
        camera->lookAtOffset = 10.0f;
        camera->height = 24.0f;
        camera->speed = 11.5f;
    } else {
        camera->lookAtOffset = 4.5f;
        camera->height = 22.0f;
        camera->speed = 5.0f;
    }
}

bool AL_FollowCameraStep(PetFollowCamera* c, const PetCameraInput& in) {
    const qzVector& P = in.player;
    if (!c->firstFrameDone) {
        c->firstFrameDone = 1;
        const int a = 0x4000 - in.playerAngle;
        c->position = {P.x - 10.0f * qzSinAng(a), P.y + c->height, P.z - 10.0f * qzCosAng(a)};
        c->target = c->position;
    }
    // The offset: from the player toward the old target, 25 long.
    float ox = c->target.x - P.x, oz = c->target.z - P.z;
    const float length = std::sqrt(ox * ox + oz * oz);
    if (length > 0.0f) {
        ox = ox / length * 25.0f;
        oz = oz / length * 25.0f;
    } else {
        oz = 25.0f;
    }
    int turn = 0;
    if (in.padHeld & 0x20000u)
        turn = -512;
    else if (in.padHeld & 0x10000u)
        turn = 512;
    if (turn) {
        const float s = qzSinAng(turn), co = qzCosAng(turn);
        const float x = ox * co + oz * s, z = -ox * s + oz * co;
        ox = x;
        oz = z;
    }
    const bool focus = in.focusMode != 0 && in.focus;
    // The look-at point.
    if (in.playerAction == 23 || in.playerAction == 34) {
        const qzVector at = in.held ? *in.held : P;
        Toward(c->lookAt, {at.x, at.y + c->lookAtOffset, at.z}, 0.04f, 0.04f, 0.04f);
    } else if (focus) {
        const qzVector at = {in.focus->x, in.focus->y + 10.0f, in.focus->z};
        if (in.snap)
            c->lookAt = at;
        else
            Toward(c->lookAt, at, 0.04f, 0.04f, 0.04f);
    } else {
        Toward(c->lookAt, {P.x, P.y + c->lookAtOffset, P.z}, 0.4f, 0.2f, 0.4f);
    }
    // The target.
    if (!focus) {
        c->target = {P.x + ox, P.y + c->height, P.z + oz};
    } else {
        const int a = in.focusAngle + 0x5800;
        const float d = in.snap ? 45.0f : 37.0f;
        c->target = {in.focus->x + d * qzSinAng(a), in.focus->y + (in.snap ? 16.0f : 12.0f),
                     in.focus->z + d * qzCosAng(a)};
        if (in.snap) c->position = c->target;
    }
    if (c->target.y < c->groundHeight + 2.5f) c->target.y = c->groundHeight + 2.5f;
    // The follow speed.
    if (c->moveFlags & 0x800u)
        c->speed = 0.02f;
    else if (focus)
        c->speed = 0.05f;
    else
        c->speed = std::fmin(c->speed + 0.01f, c->speedCap);
    // The step, at most 3.0 long.
    qzVector step = {(c->target.x - c->position.x) * c->speed, 0.0f,
                     (c->target.z - c->position.z) * c->speed};
    const float dy = c->target.y - c->position.y;
    step.y = dy * ((c->moveFlags & 0x400u) && dy < 30.0f ? 0.01f : 0.1f);
    float s = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
    if (s > kMaxStep) {
        step.x *= kMaxStep / s;
        step.y *= kMaxStep / s;
        step.z *= kMaxStep / s;
        s = kMaxStep;
    }
    c->position.x += step.x;
    c->position.y += step.y;
    c->position.z += step.z;
    const bool moving = !c->settled;
    if (c->settled) {
        if (s > 0.01f || (c->moveFlags & 0x800u)) c->settled = 0;
    } else if (s < 0.005f && !(c->moveFlags & 0x800u)) {
        c->settled = 1;
    }
    return moving;
}

void AL_NormalCameraFrame(Task* task, const PetCameraInput& in) {
    PetFollowCamera& c = AL_FollowCamera;
    const bool moving = AL_FollowCameraStep(&c, in);
    if (!task || !task->entity) return;
    EntityData* e = task->entity;
    auto* move = static_cast<MoveWork*>(task->work2);
    // The camera moves as a pet object: its place goes through the land's
    // collision while it is not settled, and what the land did to it (the
    // wall and ground bits, the floor under it) steers the next step.
    e->pos = c.position;
    if (moving) AL_MoveWithCollision(task);
    c.position = e->pos;
    if (move) {
        c.moveFlags = move->flags;
        const LandSurfaceHit& floor = move->probes[kLandAxisFloor];
        if (floor.found) c.groundHeight = floor.coordinate;
    }
    CollisionListAdd(task);
}

bool AL_NormalCameraInput(PetCameraInput* in) {
    const EntityData* p = PlayerEntities[0];
    if (!p) return false;
    *in = {};
    in->player = p->pos;
    in->playerAngle = p->rot.y;
    in->playerAction = p->action;
    const Task* held = PlayerWorks[0] ? PlayerWorks[0]->carriedTask : nullptr;
    if (held && held->entity) in->held = &held->entity->pos;
    in->padHeld = GamePads[0].held;
    in->focusMode = AL_CameraFocus.mode;
    const Task* focus = AL_CameraFocus.task;
    if (ALO_OdekakeCameraHold && ALO_OdekakeMachineTask) {
        in->focusMode = 1;
        focus = ALO_OdekakeMachineTask;
    }
    if (focus && focus->entity) {
        in->focus = &focus->entity->pos;
        in->focusAngle = focus->entity->rot.y;
    }
    in->snap = AL_CameraFocus.snap;
    return true;
}

void AL_SetStageCameraView(std::int32_t fov, std::int32_t step) {
    CameraWorks[0].fovTarget = fov;
    CameraWorks[0].fovStep = step;
}

Task* AL_CreateNormalCamera() {
    if (AL_NormalCameraTask) return AL_NormalCameraTask;
    AL_NormalCameraTask = TaskCreateWithWork(kTaskEntity, 2, NormalCameraExec, "AL_NormalCameraExecutor");
    if (!AL_NormalCameraTask) return nullptr;
    AL_NormalCameraTask->destructor = NormalCameraDestructor;
    AL_FollowCameraInit(&AL_FollowCamera, Player1Character);
    CollisionInit(AL_NormalCameraTask, kCameraShapes, 2, kCameraList);
    if (MoveWork* move = MoveWorkCreate(AL_NormalCameraTask)) {
        // The camera's move work: the gravity value 5.0 (the camera never
        // integrates, so it only stands in the work), factor 1.0 and the
        // limit -3.0 below the probe.
        move->gravity = 5.0f;
        move->ownerValue1 = 1.0f;
        move->footOffset = -3.0f;
        move->radius = 2.0f; // the outer sphere's
    }
    return AL_NormalCameraTask;
}

Task* AL_CreateCameraManager() {
    AL_CameraManagerTask = TaskCreateWithWork(kTaskEntity, 2, ManagerExec, "ALCAM_CameraManagerExecutor");
    if (!AL_CameraManagerTask) return nullptr;
    AL_CameraManagerTask->destructor = ManagerDestructor;
    const int level = CameraGetTopLevel(0) + 1;
    if (CameraSetUserFunc(0, level, UserCamera)) g_cameraLevel = level;
    AL_SetStageCameraView(kPetCameraFov, kPetCameraFovStep);
    return AL_CameraManagerTask;
}
