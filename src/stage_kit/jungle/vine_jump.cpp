// The vine jump: a ballistic flight from the vine's release point to the
// stage's landing point, with the player turning head over heels and a
// camera of its own.
#include "src/stage_kit/jungle/vine_jump.h"

#include "graphics/motion/qz_motion.h"
#include "platform/memory/game_alloc.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Flies a thrown player along an arc computed once and then evaluated from the frame count.
// ObjectVexonJump makes the task, its first running exec solves the arc in SetUp, and later ones
// call Fly until the count passes the flight's length. Fly publishes the current point in this
// array, where the JumpCamera callback picks it up. VineJumpDestructor returns the camera level
// and, if the flight was cut short, stops the player's motion.
VineJumpCameraRecord VineJumpCamera[2];

namespace {

constexpr const char* kFile = "o_gf_vexonjump";
// Angle units per radian, with 65536 units to a turn: half of pi gives 16384, a quarter turn.
constexpr float kAngPerRad = 10430.38f;

VineJumpWork* WorkOf(Task* task) {
    return static_cast<VineJumpWork*>(task->work2);
}

// The x, y and z angles of a rotation matrix built as rotate z · rotate x ·
// rotate y.
qzAngle3 AnglesOf(const qzMatrix& m) {
    // Rounding can push the sine slightly past 1, for which the arcsine has no value.
    const float sx = std::fmin(std::fmax(m.m[9], -1.0f), 1.0f);
    return {static_cast<std::int32_t>(std::asin(sx) * kQzAngPerRad),
            static_cast<std::int32_t>(std::atan2(-m.m[8], m.m[10]) * kQzAngPerRad),
            static_cast<std::int32_t>(std::atan2(-m.m[1], m.m[5]) * kQzAngPerRad)};
}

void JumpCamera(CameraWork* camera, CameraLevel*) {
    const int c = CameraIndexOf(camera);
    if (c < 0 || c >= 2) return;
    const VineJumpCameraRecord& r = VineJumpCamera[c];
    const qzVector target = r.point;
    // The camera keeps its current direction from the player and is only drawn in when more than
    // 50 units away horizontally, so it trails the flight.
    float dx = camera->view.position.x - target.x, dz = camera->view.position.z - target.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d > 50.0f) {
        dx *= 50.0f / d;
        dz *= 50.0f / d;
    }
    // The camera starts 30 units below the player, is level with him at half the flight and ends
    // 30 above.
    const float y = target.y - 30.0f * std::cos(r.progress * 3.14159265f);
    CameraWorkingLook({target.x + dx, y, target.z + dz}, target, 1, 0);
}

bool PlayerGone(int n) {
    const EntityData* e = PlayerEntities[n];
    const PlayerWork* w = PlayerWorks[n];
    return !e || e->action == 15 || (w && (w->powerUpFlags & 0x4000));
}

// Command 9 with the first jump pose, written straight into the player.
void PostFirstPose(int n) {
    EntityData* e = PlayerEntities[n];
    PlayerWork* w = PlayerWorks[n];
    if (!e || !w) return;
    e->command = kCommandPlayMotion;
    e->flags |= kEntityCommandPending;
    w->commandParam = 194;
    // FollowSpin moves on from this frame by small steps, so the motion has to begin at its start.
    w->motion.frame = 0.0f;
}

// The held motion's frame follows the spin, at most one frame a step.
void FollowSpin(int n, std::int32_t spin) {
    PlayerWork* w = PlayerWorks[n];
    if (!w || w->motion.mode == 2 || !w->motion.table || w->motion.currentEntry < 0) return;
    const PlayerMotionEntry& entry = w->motion.table[w->motion.currentEntry];
    if (entry.motionId < 0 || entry.motionId >= kPlayerMotionSlots) return;
    const qzMotion* motion = PlayerMotionTable[entry.motionId].motion;
    if (!motion || motion->frameCount < 2) return;
    // The last frame stands for the same pose as frame 0, so the cycle is one shorter than the
    // frame count. With 31 frames the cycle is 30: going from frame 29 to a wanted 1 gives -28,
    // wrapped to 2 and limited to 1, which lands on 30 and becomes 0.
    const float last = static_cast<float>(motion->frameCount - 1);
    const float wanted = last * static_cast<float>(spin & 0xFFFF) / 65535.0f;
    float step = wanted - w->motion.frame;
    if (step > last * 0.5f) step -= last;
    if (step < -last * 0.5f) step += last;
    step = std::clamp(step, -1.0f, 1.0f);
    float frame = w->motion.frame + step;
    if (frame < 0.0f) frame += last;
    if (frame >= last) frame -= last;
    w->motion.frame = frame;
}

void SetUp(Task* task) {
    EntityData* e = task->entity;
    if (StageOver) return; // left idle until deleted
    auto* w = static_cast<VineJumpWork*>(GAME_ALLOC(sizeof(VineJumpWork), kFile));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    std::memset(w, 0, sizeof *w);
    task->work2 = w;
    task->destructor = VineJumpDestructor;
    w->player = e->counter;
    // Set before the early exits below, because the destructor would take the zero left by the
    // clearing for a camera level to release.
    w->cameraLevel = -1;

    // Without a weight there is no arc to fly: the player is let go at once.
    const float g = PlayerWorks[0] ? PlayerWorks[0]->physics.weight : 0.0f;
    if (g == 0.0f) {
        PlayerSetCommand(w->player, kCommandStop, 0);
        e->action = kVineJumpEnd;
        return;
    }
    const qzVector s = e->pos, l = e->scale;
    const float dx = l.x - s.x, dz = l.z - s.z;
    // The top of the arc lies at least 20 units above both ends, so both flight times come out
    // above zero. For level ends 100 apart it is 50 up; with a weight of 0.08 the rise takes about
    // 35.4 frames, the whole flight 70.7, and the count is cut to 70.
    const float apex = std::fmax(s.y, l.y) + 0.3f * std::sqrt(dx * dx + dz * dz) + 20.0f;
    const float up = std::sqrt(std::fmax(0.0f, std::fabs(2.0f * (apex - s.y) / g)));
    const float down = std::sqrt(std::fmax(0.0f, std::fabs(2.0f * (apex - l.y) / g)));
    const float total = up + down;
    // A weight so small that the flight's frames do not fit a count flies as
    // little as none.
    if (!(total < 2147483647.0f)) {
        // The negated comparison also sends a total that is not a number here, before it could
        // reach the integer casts.
        PlayerSetCommand(w->player, kCommandStop, 0);
        e->action = kVineJumpEnd;
        return;
    }
    w->g = g;
    w->velocity = {dx / total, g * up, dz / total};
    w->pitch = static_cast<std::int32_t>(std::atan2(w->velocity.y, w->velocity.x) * kAngPerRad);
    w->framesUp = static_cast<std::int32_t>(up);
    w->framesDown = static_cast<std::int32_t>(down);
    w->frames = static_cast<std::int32_t>(total);
    w->yaw = static_cast<std::int32_t>(std::atan2(dx, dz) * kAngPerRad);
    // The 16-bit cast reduces the difference to the shorter way round: 0x1000 minus 0xF000 becomes
    // 0x2000. Only a facing more than a quarter turn off is flipped.
    const auto turn = static_cast<std::int16_t>(w->yaw - e->rot.y);
    if (turn < -0x4000 || turn > 0x4000) e->rot.y += 0x8000;

    e->action = kVineJumpFlying;
    e->command = 0;
    PostFirstPose(w->player);
}

void Fly(Task* task, VineJumpWork* w) {
    EntityData* e = task->entity;
    const int p = w->player;
    if (w->t <= w->frames) {
        const float t = static_cast<float>(w->t);
        // The point is worked out from the start each time and not added up, so the entity's
        // position has to stay the release point for the whole flight.
        const qzVector point = {e->pos.x + w->velocity.x * t,
                                e->pos.y + w->velocity.y * t - 0.5f * w->g * t * t,
                                e->pos.z + w->velocity.z * t};
        if (p >= 0 && p < 2)
            VineJumpCamera[p] = {point, w->frames ? t / static_cast<float>(w->frames) : 1.0f};
        qzMatrix m;
        qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
        qzMtxRotY(&m, w->yaw + 0x4000);
        const bool spinning = e->command < 2;
        if (spinning) qzMtxRotZ(&m, 0x8000 - w->spin);
        const qzAngle3 a = AnglesOf(m);
        if (PlayerEntities[p]) PlayerEntities[p]->rot = {a.x, 0x8000 - a.y, a.z};
        qzVector at = point;
        if (spinning) {
            // Shifts the player 5 units along his turned body axis, so that he circles the arc's
            // point instead of turning about his own position.
            const qzVector body = qzMtxApply(m, {0.0f, -5.0f, 0.0f}, false);
            at = {point.x + body.x, point.y + body.y, point.z + body.z};
            const float target = e->command == 0 ? 3.6f : 36.0f;
            // The speed closes 30 percent of the gap to a goal at most 0.8 ahead, so it gains 0.24
            // degrees a frame until it nears the limit: 0, 0.24, 0.48.
            w->spinSpeed += (std::fmin(std::fabs(w->spinSpeed) + 0.8f, target) - w->spinSpeed) * 0.3f;
            w->spin += static_cast<std::int32_t>(w->spinSpeed * 182.04444f);
            FollowSpin(p, w->spin);
        }
        PlayerSetPosition(p, at.x, at.y, at.z);
    }
    // The later phase is tested first so that one step cannot pass through both and post two
    // motions. A flight of 70 frames changes pose at 23 and at 46.
    if (e->command == 1 && w->t >= 2 * (w->frames / 3)) {
        PlayerSetCommand(p, kCommandPlayMotion, 198);
        e->command = 2;
    }
    if (e->command == 0 && w->t >= w->frames / 3) {
        e->command = 1;
        PlayerSetCommand(p, kCommandPlayMotion, 196);
    }
    ++w->t;
    if (w->t > w->frames) {
        PlayerSetCommand(p, kCommandStop, 0);
        // The player leaves with the speed the arc has at this count, so he goes on falling
        // without a jerk. In the example of 70 frames that is 2.83 - 0.08 * 71, about -2.85.
        const qzVector v = {w->velocity.x, w->velocity.y - w->g * static_cast<float>(w->t), w->velocity.z};
        PlayerSetVelocity(p, &v);
        if (PlayerWorks[p]) PlayerWorks[p]->noControlTimer = 2;
        e->action = kVineJumpEnd;
    }
}

} // namespace

Task* ObjectVexonJump(int n, const qzVector* start) {
    Task* task = TaskCreate(2, VineJumpExec, "ObjectVexonJump");
    if (!task) return nullptr;
    EntityData* e = TaskAllocEntityData();
    if (!e) {
        TaskDelete(task);
        return nullptr;
    }
    task->entity = e;
    e->pos = *start;
    e->scale = kVineJumpLanding;
    e->counter = static_cast<std::uint16_t>(n);
    e->action = kVineJumpSetUp;
    e->rot.y = static_cast<std::int32_t>(
        std::atan2(kVineJumpLanding.x - start->x, kVineJumpLanding.z - start->z) * kAngPerRad);
    // Remembers that a time stop was already running, which lets this flight continue through it.
    task->spare2.u = TimeStopMask ? (kVineJumpMade | kVineJumpInStop) : kVineJumpMade;
    return task;
}

void VineJumpExec(Task* task) {
    EntityData* e = task->entity;
    if (e->action == kVineJumpSetUp) {
        SetUp(task);
        return;
    }
    VineJumpWork* w = WorkOf(task);
    if (!w) return; // idle: the goal was reached before the flight began
    if (StageOver || e->action == kVineJumpEnd || PlayerGone(w->player)) {
        task->exec = TaskDelete;
        return;
    }
    // Once that stop ends the mark is dropped, so a later stop holds the flight still.
    if (!TimeStopMask)
        task->spare2.u &= ~kVineJumpInStop;
    else if (!(task->spare2.u & kVineJumpInStop))
        return;
    if (w->cameraLevel == -1 && w->player >= 0 && w->player < 2) {
        // Takes a level above the current top, and at least 15: a top of 10 gives 15, a top of 20
        // gives 21. A refused request puts back -1 and is tried again on the next exec.
        w->cameraLevel = std::max(CameraGetTopLevel(w->player) + 1, 15);
        if (!CameraSetUserFunc(w->player, w->cameraLevel, JumpCamera)) w->cameraLevel = -1;
    }
    Fly(task, w);
}

void VineJumpDestructor(Task* task) {
    VineJumpWork* w = WorkOf(task);
    if (!w) return;
    // A flight that ended by itself has already posted the stop and left the flying state, so it
    // is not posted twice.
    if (task->entity && task->entity->action == kVineJumpFlying) PlayerSetCommand(w->player, kCommandStop, 0);
    if (w->cameraLevel != -1) CameraReleaseLevel(w->player, w->cameraLevel);
    GAME_FREE(w, kFile);
    task->work2 = nullptr;
}
