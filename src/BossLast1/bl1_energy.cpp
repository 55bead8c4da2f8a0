// The final boss's energy attack: its controller and balls.
#include "src/BossLast1/bl1_energy.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/BossLast1/boss_l1.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/last_boss/lb_effect_draw.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>

// A controller task under the boss owns the ball tasks as its children. BL1EnergyCtlCreate chooses
// a work mode, and CtlExec then either fires by itself or leaves the charging and letting go to
// BL1EnergyCharge and BL1EnergyRelease. A ball hangs at the head in mode 0 until BL1EnergyRelease
// sets mode 1; BallExec then takes it through straight flight, the orbit and the fade, after which
// it deletes itself. BallExec keeps the ball's state in the entity and in work3, and BallDisplay
// only reads it. The small rules at the end hold no state.
const BL1EnergyVariant kBL1EnergyVariants[3] = {{88, 4.0f, 0.9f}, {88, 4.5f, 1.25f}, {88, 5.0f, 1.75f}};

namespace {

constexpr int kShots = 8;

// Controller: entity mode = state, index = shots left, counter = next side.
// Ball: entity mode = state, scale.x = size, scale.y = the core's animation
// frame, scale.z = fade value (1.0 until the fade); its work3 below.
struct BallWork {
    // Index into kBL1EnergyVariants, copied from the controller, which clamps it to 0-2 when it is
    // created.
    std::uint8_t variant;
    std::uint8_t high;
    // Signed turn about the centre for one frame, fixed when the ball enters mode 3, so a later
    // turn of the boss does not reverse an orbit under way.
    std::int32_t orbit;
    float targetHeight;
    // Signed height change a frame; Height sets it to 0 on arrival, which ends the climb or
    // descent.
    float rise;
    float speedFactor;
    qzVector velocity;
    std::int32_t yaw;          // the move work's facing
    std::int32_t spinX, spinZ; // the shell's spin
    std::uint16_t frames;      // frame counter (the ground ring's animation)
};
// B() lays BallWork over the task's work3 block, so a larger struct would write past it.
// BL1EnergyCharge fills in only three fields; the velocity, for one, is added to before it is ever
// set, so the block has to start zeroed.
static_assert(sizeof(BallWork) <= sizeof(TaskWork3));

BallWork* B(Task* t) { return reinterpret_cast<BallWork*>(t->work3); }

float Horizontal(const qzVector& a, const qzVector& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The push goes in before the move and the damping comes after. A steady push of 4.0 thus moves
// the ball 4.0, then 7.6, then 10.84, and nears 40 a frame. The y velocity is not damped.
void Move(EntityData* e, BallWork* w, const qzVector& push) {
    w->velocity = {w->velocity.x + push.x, w->velocity.y + push.y, w->velocity.z + push.z};
    e->pos = {e->pos.x + w->velocity.x, e->pos.y + w->velocity.y, e->pos.z + w->velocity.z};
    w->velocity.x *= 0.9f;
    w->velocity.z *= 0.9f;
}

void Height(EntityData* e, BallWork* w) {
    e->pos.y += w->rise;
    // The side test depends on the sign of rise, so an overshoot from above or below snaps to the
    // target. With rise at 0 neither test can pass and y is left alone.
    if ((w->rise > 0.0f && e->pos.y >= w->targetHeight) || (w->rise < 0.0f && e->pos.y <= w->targetHeight)) {
        e->pos.y = w->targetHeight;
        w->rise = 0.0f;
    }
}

void BallExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    BallWork* w = B(task);
    const BL1EnergyVariant& v = kBL1EnergyVariants[w->variant];
    const EntityData* p = PlayerEntities[0];
    switch (e->mode) {
    case 0:
        // Grows from 0.1 to 0.35 in about 25 frames while charging; modes 2 and 3 carry the growth
        // on to 1.0. The position is rewritten each frame so that the ball stays on the moving
        // node.
        e->scale.x = std::min(e->scale.x + 0.01f, 0.35f);
        e->pos = {LastBoss1Nodes[6].x, LastBoss1Nodes[6].y + 10.0f, LastBoss1Nodes[6].z};
        break;
    case 1:
        // A ball exactly at its target height gets -1.5 as well; the first Height step then
        // overshoots and snaps it back, so it does not drift.
        w->rise = e->pos.y < w->targetHeight ? 0.8f : -1.5f;
        e->mode = 2;
        break;
    case 2: {
        qzVector d = {LastBoss1Nodes[7].x - LastBoss1Nodes[5].x, 0.0f, LastBoss1Nodes[7].z - LastBoss1Nodes[5].z};
        const float l = std::sqrt(d.x * d.x + d.z * d.z);
        // Only the horizontal direction from node 5 to node 7 counts, and it is read anew each
        // frame, so the flight bends if the boss turns. Nodes on top of each other give no push
        // instead of a division by zero.
        d = l > 0.0f ? qzVector{d.x / l * v.speed, 0.0f, d.z / l * v.speed} : qzVector{0.0f, 0.0f, 0.0f};
        e->scale.x = std::min(e->scale.x + 0.01f, 1.0f);
        Height(e, w);
        Move(e, w, d);
        if (BL1CentreDistance(e->pos) > 55.0f) {
            w->orbit = BL1EnergyOrbitSetup(v.speed, LastBoss1Turned());
            w->speedFactor = v.orbitFactor;
            e->mode = 3;
        }
        break;
    }
    case 3: {
        // From mode 3 on Move is no longer called: the turn about the centre carries the ball, and
        // the velocity is turned along with it just to give the facing and the direction of the
        // push.
        BL1EnergyOrbitStep(e->pos, w->velocity, w->orbit, w->speedFactor, v.orbitFactor);
        if (p && !(e->flags & 0x200)) {
            qzVector off;
            const float r = BL1CentreDistance(e->pos, &off);
            // The radius closes on the player's by at most orbitFactor a frame. For variant 0, a
            // player at 150 and a ball at 60 give a difference of 90, cut to 0.9.
            const float want = std::clamp(BL1CentreDistance(p->pos) - r, -v.orbitFactor, v.orbitFactor);
            if (r > 0.0f) e->pos = {e->pos.x + off.x / r * want, e->pos.y, e->pos.z + off.z / r * want};
        }
        // Starts at orbitFactor and tends to twice that: for 0.9 it runs 0.9, 1.35, 1.575 and on
        // toward 1.8. BL1EnergyOrbitStep divides by orbitFactor, so the turn speeds up from 1 to
        // nearly 2 times the step.
        w->speedFactor = w->speedFactor * 0.5f + v.orbitFactor;
        // Once set, 0x200 stays, so a ball that has come within 30 of the player stops following
        // the player's radius for good.
        if (p && Horizontal(p->pos, e->pos) < 30.0f) e->flags |= 0x200;
        Height(e, w);
        e->scale.x = std::min(e->scale.x + 0.01f, 1.0f);
        if (p && ((BL1AngleDiffAbs(LastBoss1Nodes[0], p->pos) < BL1AngleDiffAbs(LastBoss1Nodes[0], e->pos) &&
                   Horizontal(p->pos, e->pos) > 80.0f) ||
                  BL1AngleDiffAbs(e->pos, p->pos) < 0x800)) {
            // Drops from 1.0 straight to 0, so mode 4 takes it below 0 on its first frame. Colour
            // and volume follow it from there, and the ball is gone after about ten frames.
            e->scale.z = 0.0f;
            e->mode = 4;
        }
        break;
    }
    case 4:
        BL1EnergyOrbitStep(e->pos, w->velocity, w->orbit, w->speedFactor, v.orbitFactor);
        e->scale.z -= 0.1f;
        if (e->scale.z < -1.0f) {
            task->exec = TaskDelete;
            return;
        }
        break;
    default: break;
    }
    // A fading ball still hits. The pause asked for below keeps this ball and the others from
    // pushing the player again while the request stands.
    if (p && e->mode >= 2 && !LastBoss1PauseRequested() && BL1EnergyBallHits(e->pos, w->high, p->pos, p->action)) {
        const float l = std::sqrt(w->velocity.x * w->velocity.x + w->velocity.y * w->velocity.y +
                                  w->velocity.z * w->velocity.z);
        const qzVector u = l > 0.0f ? qzVector{w->velocity.x / l, 0.0f, w->velocity.z / l} : qzVector{0, 0, 0};
        const qzVector push = {4.0f * u.x, 1.0f, 4.0f * u.z};
        PlayerSetVelocity(0, &push);
        if (PlayerEntities[0]) PlayerEntities[0]->flags |= 0x4;
        LastBoss1PauseRequest();
    }
    // Facing along the flight, the shell's spin and the core's animation.
    if (w->velocity.x != 0.0f || w->velocity.z != 0.0f)
        w->yaw = static_cast<std::int32_t>(std::atan2(w->velocity.x, w->velocity.z) * kQzAngPerRad);
    ++w->frames;
    e->scale.y = BL1EnergyAnimStep(e->scale.y);
    w->spinX += 2832;
    w->spinZ -= 4096;
    SePlayTimedAt(7, task, &e->pos.x, 1, BL1EnergyBallVolume(e->scale.z), 10);
}

// The ball's added colour: a fading ball darkens; one less than 80 above
// the camera whitens (its alpha lowered) within 100 of it horizontally and
// a little less up to 130.
void BallColour(const EntityData* e, float out[4]) {
    // The fade takes precedence over the tint near the camera, and the same negative value goes to
    // the alpha too.
    if (e->scale.z < 0.0f) {
        std::fill(out, out + 4, e->scale.z);
        return;
    }
    const CameraView* cam = CameraViews[0];
    if (!cam || e->pos.y - cam->position.y >= 80.0f) return;
    const float dx = e->pos.x - cam->position.x, dz = e->pos.z - cam->position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const float a = BL1EnergyNearCameraAlpha(d);
    if (a == 0.0f) return;
    out[0] = a;
    out[1] = out[2] = out[3] = 1.0f;
}

// The module's three fixed turns of the shell.
constexpr std::int32_t kShellTurn[3] = {0x1000, 0x2000, 0x0800};

void BallDisplay(Task* task) {
    const EntityData* e = task->entity;
    const BallWork* w = B(task);
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    BallColour(e, colour);
    // The scope object needs its name: it must live to the end of the function for the added
    // colour to cover the core, the shell and the ring.
    LastBossColourAddScope add(colour[0], colour[1], colour[2], colour[3]);
    if (auto* list = static_cast<qzTexList*>(StageSymbol("texlist_efftex_bosslast1"))) qzTexListSetCurrent(list);
    ApplyLight(8);
    const float s = e->scale.x;
    // The push is tested last, so it happens only with a model to draw and each successful push
    // meets its pop. A missing model skips its own part alone.
    if (const auto* core = static_cast<const qzObject*>(StageSymbol("object_bosslast1_energy_core")); core && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (w->yaw != -0x4000) qzMtxRotYOrTop(nullptr, w->yaw + 0x4000);
        qzMtxScale(s, s, s);
        qzObjectDrawShapeMotion(nullptr, static_cast<const qzMotion*>(StageSymbol("shape_bosslast1_energy_core")), core,
                                e->scale.y, qzChunkModelDrawClipped, 0);
        qzMtxPop();
    }
    if (const auto* shell = static_cast<const qzObject*>(StageSymbol("object_bosslast1_energy_shell")); shell && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, kShellTurn[0]);
        qzMtxRotXOrTop(nullptr, kShellTurn[1]);
        qzMtxRotYOrTop(nullptr, kShellTurn[2]);
        qzMtxRotZOrTop(nullptr, w->spinZ);
        qzMtxRotXOrTop(nullptr, w->spinX);
        qzMtxRotYOrTop(nullptr, w->yaw);
        qzMtxScale(s, s, s);
        qzObjectDraw(shell);
        qzMtxPop();
    }
    if (e->mode == 3) {
        auto* ring = static_cast<qzChunkModel*>(StageSymbol("model_bosslast1_energy_ring"));
        const auto* anim = static_cast<const MeshFrameAnim*>(StageSymbol("anim_bosslast1_energy_ring"));
        if (ring && qzMtxPush()) {
            const std::uint32_t flags = qzControlFlags;
            qzControlFlags |= 0x2400u;
            // The ring lies 40 under the ball but not below 10.2. At the target heights of 47 and
            // -5 that gives 7 and -45, so both end at 10.2.
            qzMtxTranslateOrTop(nullptr, e->pos.x, std::max(e->pos.y - 40.0f, 10.2f), e->pos.z);
            qzMtxScale(40.0f * s, 1.0f, 40.0f * s);
            if (anim) MeshFrameAnimApply(ring, w->frames, anim);
            qzChunkModelDrawCached(ring);
            qzControlFlags = flags;
            qzMtxPop();
        }
    }
    // Undoes the ApplyLight(8) above; a return added in between would leave that light on for
    // later drawing.
    ApplyLight(CurrentLightSlot);
}

// Controller: entity mode = state, index = shots left, counter = next side;
// its work words: variant, work mode, timer, the shot count (0: no limit).
TaskWord* CtlWords(Task* t) { return static_cast<TaskWork4*>(t->work4)->w; }

void CtlExec(Task* task) {
    if (ClockStopped || StageFrozen || LastBoss1PauseRequested()) return;
    EntityData* e = task->entity;
    TaskWord* w = CtlWords(task);
    const BL1EnergyVariant& v = kBL1EnergyVariants[w[0].i];
    const bool counted = w[3].i != 0;
    // A count of 0 means no limit, so such a controller is never spent although its index is 0 as
    // well.
    const bool spent = counted && e->index == 0;
    const auto wait = [&] {
        e->mode = 4;
        w[2].i = 180;
    };
    switch (e->mode) {
    case 2: // fire: a ball charging, the interval's timer
        BL1EnergyCharge(task);
        w[2].i = v.interval;
        e->mode = 3;
        break;
    case 3:
        switch (w[1].i) {
        case kBL1EnergyTimed: {
            // Here work3 holds the caller's pointer itself, read every frame, so the float it
            // points to must outlive the controller.
            const float* frame = static_cast<const float*>(task->work3 ? *static_cast<void**>(task->work3) : nullptr);
            if (!frame) break;
            if (*frame > w[2].f && !(e->flags & 0x100)) {
                if (spent) wait();
                else e->mode = 2;
            }
            // BL1EnergyCharge sets 0x100, which blocks further shots until the frame value has
            // dropped below 1.0, as when a motion starts over.
            if (*frame < 1.0f) e->flags &= static_cast<std::uint16_t>(~0x100u);
            break;
        }
        case kBL1EnergyOwnTimer:
            // A timer of 88 fires on the 88th frame; one already at 0 fires at once.
            if (w[2].i > 0 && --w[2].i > 0) break;
            if (spent) wait();
            else e->mode = 2;
            break;
        default: // counted: the boss charges and releases; spent, it waits to be ended
            if (spent) wait();
            break;
        }
        break;
    case 4:
        // The task waits for its last ball before it goes. In the counted mode it stays until its
        // owner ends it.
        if (w[1].i != kBL1EnergyCounted && !task->firstChild) task->exec = TaskDelete;
        break;
    default:
        break;
    }
}

void CtlDestroy(Task* task) { LastBoss1ForgetAttack(task); }

} // namespace

Task* BL1EnergyCtlCreate(Task* boss, int variant, int* count) {
    BL1EnergyParams p{};
    p.shots = kShots;
    // With no timing record, a negative value makes BL1EnergyWorkMode choose the counted mode.
    p.counted = -1;
    p.variant = static_cast<std::int8_t>(variant);
    return BL1EnergyCtlCreate(boss, p, count);
}

Task* BL1EnergyCtlCreate(Task* boss, const BL1EnergyParams& params, int* count) {
    if (!boss) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity | kTaskWork3 | kTaskWork4, CtlExec, boss);
    if (!task) return nullptr;
    task->destructor = CtlDestroy;
    const int variant = std::clamp<int>(params.variant, 0, 2);
    // Starting in mode 3 rather than 2 means no ball is fired on creation; with its own timer the
    // controller first waits a whole interval.
    task->entity->mode = 3;
    task->entity->index = params.shots;
    task->entity->counter = 0; // the first ball low
    TaskWord* w = CtlWords(task);
    w[0].i = variant;
    w[1].i = BL1EnergyWorkMode(params);
    // Keeps the original count as the limit switch, while the entity's index counts down.
    w[3].i = params.shots;
    if (w[1].i == kBL1EnergyTimed) {
        *static_cast<const void**>(task->work3) = params.timing;
        w[2].f = params.threshold;
    } else if (w[1].i == kBL1EnergyOwnTimer) {
        w[2].i = kBL1EnergyVariants[variant].interval;
    }
    if (count) *count = kBL1EnergyVariants[variant].interval;
    return task;
}

int BL1EnergyWorkMode(const BL1EnergyParams& params) {
    // A timing record wins over the counted byte.
    if (params.timing) return kBL1EnergyTimed;
    return params.counted >= 0 ? kBL1EnergyOwnTimer : kBL1EnergyCounted;
}

void BL1EnergyCharge(Task* controller) {
    if (!controller) return;
    Task* ball = TaskCreateChild(kTaskEntity | kTaskWork3, BallExec, controller);
    EntityData* c = controller->entity;
    // If no ball could be made, the shot is still used up and the next side still drawn.
    if (ball) {
        ball->display = BallDisplay;
        BallWork* w = B(ball);
        w->variant = static_cast<std::uint8_t>(CtlWords(controller)[0].i);
        w->high = c->counter == 1 ? 1 : 0;
        w->targetHeight = w->high ? 47.0f : -5.0f;
        ball->entity->scale = {0.1f, 0.0f, 1.0f};
        ball->entity->pos = {LastBoss1Nodes[6].x, LastBoss1Nodes[6].y + 10.0f, LastBoss1Nodes[6].z};
    }
    // An odd draw flips the side. This comes after the ball has read it, so the first ball is low
    // and each later one has an even chance of changing.
    if (platform::crt::Rand() & 1) c->counter = c->counter ? 0 : 1;
    if (CtlWords(controller)[3].i && c->index) --c->index;
    c->flags |= 0x100;
}

void BL1EnergyRelease(Task* controller) {
    if (!controller) return;
    Task* first = controller->firstChild;
    // The children form a ring, so the walk ends when next leads back to the first. Balls already
    // in flight are left alone.
    for (Task* t = first; t; t = t->next == first ? nullptr : t->next)
        if (t->entity && t->entity->mode == 0) {
            t->entity->mode = 1;
            t->entity->index = 0;
        }
}

int BL1EnergyShotsLeft(const Task* controller) {
    if (!controller) return -1;
    return static_cast<TaskWork4*>(controller->work4)->w[3].i ? controller->entity->index : 255;
}

std::int32_t BL1EnergyOrbitSetup(float speed, bool turned) {
    // At 0x10000 units a turn, a speed of 4.0 gives atan(4 / 200), cut to 208 units a frame.
    const std::int32_t step = static_cast<std::int32_t>(std::atan2(speed, 200.0f) * kQzAngPerRad);
    return turned ? -step : step;
}

void BL1EnergyOrbitStep(qzVector& position, qzVector& velocity, std::int32_t step, float speedFactor,
                        float orbitFactor) {
    const std::int32_t angle =
        orbitFactor != 0.0f ? static_cast<std::int32_t>(static_cast<float>(step) * speedFactor / orbitFactor) : step;
    position = BL1RotateAboutCentre(position, angle);
    const qzVector centre = kBL1Centre;
    // The helper turns points, not directions, so the velocity is set off from the centre, turned
    // and brought back.
    const qzVector v = BL1RotateAboutCentre({centre.x + velocity.x, velocity.y, centre.z + velocity.z}, angle);
    velocity = {v.x - centre.x, velocity.y, v.z - centre.z};
}

bool BL1EnergyBallHits(const qzVector& ball, bool high, const qzVector& player, int action) {
    const float dx = ball.x - player.x, dy = ball.y - player.y, dz = ball.z - player.z;
    const float reach = high ? 39.0f : 35.1f;
    // Measured in three dimensions, and a ball exactly at its reach still hits.
    if (dx * dx + dy * dy + dz * dz > reach * reach) return false;
    if (!high) return true;
    const bool ducking = (action >= 61 && action <= 64) || (action >= 66 && action <= 68);
    return !ducking;
}

float BL1EnergyAnimStep(float frame) {
    frame += 1.6f;
    // For example 27.2 goes to 28.8 and wraps to 0.8, keeping the part beyond the end so the
    // motion stays even.
    return frame > 28.0f ? frame - 28.0f : frame;
}

int BL1EnergyBallVolume(float fade) {
    if (fade >= 0.0f) return 60;
    // At a fade of -0.5 this gives 0, and at -1.0 it gives -60.
    return std::clamp(static_cast<int>(60.0f + 120.0f * fade), -128, 127);
}

float BL1EnergyNearCameraAlpha(float horizontal) {
    if (horizontal < 100.0f) return -0.25f;
    if (horizontal < 130.0f) return -0.5f;
    return 0.0f;
}
