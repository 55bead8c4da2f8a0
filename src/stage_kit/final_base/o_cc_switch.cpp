// The final base's time switch.
#include "src/stage_kit/final_base/o_cc_switch.h"

#include <algorithm>
#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/cc_countdown.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/world/set.h"

namespace {

// Runs a switch whose ball hangs on a spring: pushing it off rest loads the countdown, and letting
// it settle starts it. While player 1 is near, the parent task turns the players' places into push
// targets, feeds them to the spring and stores offset, velocity and tilt in its work. A child task
// reads that work through its parent to place the hit sphere, and a hit loads the countdown too.
// Both display passes build the ball's frame from the same work and frame counter, so the drawn
// ball and the sphere move together.
constexpr const char* kFile = "o_cc_switch";
// The square of 400, compared with a squared distance to spare the root.
constexpr float kNearSq = 160000.0f;
constexpr float kMaxOffset = 8.0f;
constexpr float kMaxSpeed = 25.0f;
constexpr std::uint16_t kHitBit = 0x4;

const CollisionShape kBase = {0, kShapeCylinder, 0x77, 0x0C, 0x2000, {0.0f, 1.0f, 0.0f}, 5.0f, 1.0f, 0.0f, 0, 0, 0, 0};
const CollisionShape kBall = {0, kShapeSphere, 0x70, 0x00, 0x800000, {0.0f, 0.0f, 0.0f}, 3.0f, 0.0f, 0.0f, 0, 0, 0, 0};

float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

qzVector Limit(qzVector v, float most) {
    const float l = Length(v);
    // The division is reached only when the length exceeds `most`, which is positive at each call
    // here, so a zero vector passes through untouched.
    if (l > most) {
        const float k = most / l;
        v = {v.x * k, v.y * k, v.z * k};
    }
    return v;
}

// Where the ball moves this frame before the pushes: its offset moved by
// its velocity, kept within reach of the spring and not below rest.
qzVector BallPlace(qzVector p) {
    if (Length(p) > kMaxOffset) p = Limit(p, kMaxOffset);
    // Raising a negative y towards zero only shortens the vector, so the cap above still holds.
    p.y = std::max(p.y, -0.04f);
    return p;
}

CcSwitchWork* WorkOf(Task* task) { return static_cast<CcSwitchWork*>(task->work4); }

// Placement of the switch as a matrix: move first, then turn about z, y and x. The players' places
// are brought into this frame by its inverse, and the hit sphere is placed from it.
qzMatrix SwitchFrame(const EntityData* e) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZ(&m, e->rot.z);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    if (e->rot.x) qzMtxRotX(&m, e->rot.x);
    return m;
}

// Swings between 0.0 and 3.0, starting at 3.0 on frame 0; with 65536 angle units to a turn, 512 a
// frame make a cycle of 128 frames.
float Bobble(std::uint32_t frame) { return (qzCosAng(static_cast<std::int32_t>(frame * 512u)) + 1.0f) * 1.5f; }

// The ball's look sits this far above its bobbing, tilted place.
constexpr float kBallRaise = 1.66f;
// The locked blend mode of the rings and the second pass.
constexpr std::uint32_t kBlendLocked = 0x8000u;

// On the stack's top (the switch's frame): up by the bobbing and the
// offset's height, tilted by the ball's angles, raised to the ball's look.
void BallFrame(const CcSwitchWork* w, std::uint32_t frame) {
    // `CcSwitchBallExec` builds the same move and tilts for the hit sphere; a change to one must
    // be made to the other, or the sphere leaves the drawn ball.
    qzMtxTranslateOrTop(nullptr, 0.0f, Bobble(frame) + w->offset.y, 0.0f);
    if (w->tilt[2]) qzMtxRotZOrTop(nullptr, w->tilt[2]);
    if (w->tilt[1]) qzMtxRotYOrTop(nullptr, w->tilt[1]);
    if (w->tilt[0]) qzMtxRotXOrTop(nullptr, w->tilt[0]);
    qzMtxTranslateOrTop(nullptr, 0.0f, kBallRaise, 0.0f);
}

// `model` turned about y by `angle` (kept in 16 bits).
void DrawTurned(qzChunkModel* model, std::uint32_t angle, std::uint32_t colour, bool coloured) {
    if (!model || !qzMtxPush()) return;
    // The mask makes wrapped unsigned angles usable: 0 - 240 becomes 65296, a small turn
    // backwards.
    if (const std::int32_t a = static_cast<std::int32_t>(angle & 0xFFFFu)) qzMtxRotYOrTop(nullptr, a);
    if (coloured) DrawChunkModelRecoloured(colour, model);
    else qzChunkModelDrawCached(model);
    qzMtxPop();
}

qzChunkModel* ChunkModelOf(const qzObject* o) {
    return o ? static_cast<qzChunkModel*>(static_cast<void*>(o->model.get())) : nullptr;
}

} // namespace

// Gates both the ball's update and the two displays. Only player 1 counts, so beyond 400 the ball
// keeps its offset and velocity even with player 2 beside it.
bool CcSwitchNearPlayer1(const EntityData* e) {
    const EntityData* p = PlayerEntities[0];
    if (!p) return false;
    const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
    return dx * dx + dy * dy + dz * dz <= kNearSq;
}

// Works in the switch's frame. `p` is the ball's offset and `local` the player's place; on true,
// `target` is the offset that would put the ball just out of the player's reach, and on false it
// is not written.
bool CcSwitchPushTarget(const qzVector& p, const qzVector& local, float radius, qzVector* target) {
    const qzVector c = {p.x, p.y + kCcSwitchRest, p.z};
    const float dx = local.x - c.x, dy = local.y - c.y, dz = local.z - c.z;
    if (dy > 0.0f) {
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d >= radius || d <= 0.0f) return false;
        // Stretches the line from the player to the ball to the full radius: with radius 10 and
        // the player 6 straight above the centre, the target lies 4 lower than the ball.
        const float k = radius / d;
        *target = {local.x - dx * k, local.y - dy * k - kCcSwitchRest, local.z - dz * k};
        return true;
    }
    // Below the centre the push is sideways, the height first lowered by 20.
    const float h = std::max(-dy - 20.0f, 0.0f);
    // Straight below the centre there is no sideways direction to push in, so a flat distance of
    // zero counts as no touch.
    const float flat = std::sqrt(dx * dx + dz * dz);
    if (h >= radius || flat <= 0.0f) return false;
    // The sphere's width at that height. With radius 10 and the player 26 below, h is 6 and the
    // reach 8, so a flat distance of 4 is stretched to 8.
    const float reach = std::sqrt(radius * radius - h * h);
    if (flat >= reach) return false;
    const float k = reach / flat;
    *target = {local.x - dx * k, p.y, local.z - dz * k};
    return true;
}

void CcSwitchBallSpring(CcSwitchWork* w, std::uint8_t* settle, float length, const qzVector* targets, int touching,
                        int players) {
    // The offset after this frame's velocity; the spring and the settle tests use it before it is
    // clamped.
    qzVector p = {w->offset.x + w->velocity.x, w->offset.y + w->velocity.y, w->offset.z + w->velocity.z};
    const float l = Length(p);
    if (l > 0.001f) {
        w->velocity.x -= 0.01875f * p.x;
        w->velocity.y -= 0.01875f * p.y;
        w->velocity.z -= 0.01875f * p.z;
    }
    if (l < 1.0f) {
        const float v2 = w->velocity.x * w->velocity.x + w->velocity.y * w->velocity.y + w->velocity.z * w->velocity.z;
        // Counts down only while the ball is within 1.0 and slower than 0.5, and starts the clock
        // when the count reaches zero. A faster frame near rest pauses the count without resetting
        // it. At zero nothing more happens until the ball has been moved away again.
        if (v2 < 0.25f && *settle > 0 && --*settle == 0) CountDown.running = true;
    }
    // Overlaps the test above: between 0.8 and 1.0 the count is set back to full in the same call,
    // so the ball really has to come within 0.8 to settle.
    if (l > 0.8f) {
        *settle = kCcSwitchSettle;
        CountDownLoad(static_cast<int>(length), false);
    }
    p = BallPlace(p);
    // Damped after the spring's pull but before the pushes, so a new push enters at full strength.
    w->velocity = {w->velocity.x * 0.95f, w->velocity.y * 0.95f, w->velocity.z * 0.95f};
    if (touching > 0 && players > 0) {
        // A player who does not touch votes for the ball's present place, so the mean is taken
        // over both. With two players and one target 4 away, the mean lies 2 away and adds 0.4 to
        // the velocity; a lone player would add 0.8.
        qzVector sum = {p.x * static_cast<float>(players - touching), p.y * static_cast<float>(players - touching),
                        p.z * static_cast<float>(players - touching)};
        for (int i = 0; i < touching; ++i) {
            sum.x += targets[i].x;
            sum.y += targets[i].y;
            sum.z += targets[i].z;
        }
        const float n = static_cast<float>(players);
        w->velocity.x += (sum.x / n - p.x) * 0.2f;
        w->velocity.y += (sum.y / n - p.y) * 0.2f;
        w->velocity.z += (sum.z / n - p.z) * 0.2f;
    }
    w->velocity = Limit(w->velocity, kMaxSpeed);
    w->offset = Limit(p, kMaxOffset);
    // The tilt follows the direction of the new offset; the angle about z is not used and stays
    // zero.
    DirToAnglesB(&w->tilt[0], w->offset.x, w->offset.y, w->offset.z, &w->tilt[1]);
    w->tilt[2] = 0;
}

void CcSwitchAlloc(Task* task) {
    task->work4 = MemCallocTagged(1, sizeof(CcSwitchWork), kFile, 331);
    // The entity's index byte serves as the settle count. Starting at zero keeps the clock from
    // being started until the ball has first been pushed beyond 0.8.
    if (task->entity) task->entity->index = 0;
}

void CcSwitchBallUpdate(Task* task) {
    CcSwitchWork* w = WorkOf(task);
    EntityData* e = task->entity;
    if (!w || !e) return;
    const qzMatrix world = SwitchFrame(e);
    qzMatrix local;
    qzMtxInvert(&local, &world);
    // The players push the ball where it moves to this frame.
    const qzVector p =
        BallPlace({w->offset.x + w->velocity.x, w->offset.y + w->velocity.y, w->offset.z + w->velocity.z});
    qzVector targets[2];
    int touching = 0, players = 0;
    for (int n = 0; n < 2; ++n) {
        const EntityData* pe = PlayerEntities[n];
        if (!pe) continue;
        ++players;
        qzVector l;
        qzPointTransform(&local, &pe->pos, &l, 0);
        l.y += 7.5f;
        // Comes to the player's physics radius plus 3.5, or just 3.5 while the slot has an entity
        // but no work.
        const float radius = (PlayerWorks[n] ? PlayerWorks[n]->physics.radius : 0.0f) - 1.5f + 5.0f;
        // Targets are packed from the front: a player who misses leaves the slot to the next one,
        // so `touching` never exceeds `players`.
        if (CcSwitchPushTarget(p, l, radius, &targets[touching])) ++touching;
    }
    // The countdown's length is the placement's z scale, cut to a whole number when it is loaded.
    CcSwitchBallSpring(w, &e->index, e->scale.z, targets, touching, players);
}

void CcSwitchExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (!e) return;
    // One manager serves all switches, so only a switch that finds none creates it.
    if (!CountDown.manager) CountDownTimerCreate();
    task->display = CcSwitchDisplay;
    task->displaySorted = CcSwitchDisplay2;
    task->destructor = CcSwitchFree;
    CcSwitchAlloc(task);
    // Exec is left unchanged without work; the display and free callbacks hooked above check for
    // the missing block.
    if (!task->work4) return;
    e->action = 1;
    task->exec = CcSwitchActiveExec;
    CollisionInit(task, &kBase, 1, 4);
    // Created last, since the child reads this task's work through its parent.
    TaskCreateChild(kTaskEntity, CcSwitchBallInit, task);
}

void CcSwitchActiveExec(Task* task) {
    EntityData* e = task->entity;
    if (CcSwitchNearPlayer1(e)) CcSwitchBallUpdate(task);
    // The base takes part in collision only while the switch stands upright; turning about y does
    // not matter.
    if (e->rot.x == 0 && e->rot.z == 0 && e->colli) CollisionListAdd(task);
}

void CcSwitchBallInit(Task* task) {
    if (!task->entity) return;
    CollisionInit(task, &kBall, 1, 2);
    task->exec = CcSwitchBallExec;
    // Run at once so that the sphere has its place before this call ends, not only at the next
    // exec.
    CcSwitchBallExec(task);
}

void CcSwitchBallExec(Task* task) {
    Task* parent = task->parent;
    EntityData* e = task->entity;
    // Without the parent's work there is no offset to follow, so the sphere keeps its last place
    // and is not entered for collision.
    const CcSwitchWork* w = parent ? WorkOf(parent) : nullptr;
    if (!w || !e || !parent->entity) return;
    qzMatrix m = SwitchFrame(parent->entity);
    qzMtxTranslate(&m, 0.0f, Bobble(FrameCounter) + w->offset.y, 0.0f);
    if (w->tilt[2]) qzMtxRotZ(&m, w->tilt[2]);
    if (w->tilt[1]) qzMtxRotY(&m, w->tilt[1]);
    if (w->tilt[0]) qzMtxRotX(&m, w->tilt[0]);
    const qzVector up = {0.0f, kCcSwitchRest, 0.0f};
    qzPointTransform(&m, &up, &e->pos, 0);
    if (e->flags & kHitBit) {
        // Cleared here so that one hit loads the countdown once. On this exec the sphere is not
        // entered for collision; it returns on the next one.
        e->flags &= static_cast<std::uint16_t>(~kHitBit);
        FlashStart(e->pos.x, e->pos.y, e->pos.z, 20.0f, 3, 30.0f);
        CountDownLoad(static_cast<int>(parent->entity->scale.z), true);
    } else if (e->colli) {
        CollisionListAdd(task);
    }
}

CcSwitchModels CcSwitchModelsFind() {
    // Looked up afresh on each display call; the draw functions skip a base, ball, ring or spark
    // model that is null.
    return {CgModelOf(CgTemplate("draw_cc_switch")),
            ChunkModelOf(CgTemplate("draw_cc_switch_ball")),
            {ChunkModelOf(CgTemplate("draw_cc_switch_ring_a")), ChunkModelOf(CgTemplate("draw_cc_switch_ring_b"))},
            CgTemplate("draw_cc_switch_spark"),
            static_cast<const qzMotion*>(DataLibGetSymbol("motion_cc_switch_spark"))};
}

std::uint32_t CcSwitchBallColour(std::uint8_t blink) {
    return ColorLerp(0xFFEEEEDDu, 0xFF30304Fu, static_cast<float>(blink) / 255.0f);
}

float CcSwitchSparkFrame(std::uint32_t frame, int count) {
    // Keeps the remainder below from dividing by zero when there is no motion. With 20 frames,
    // counter 45 gives frame 5.
    if (count < 1) return 0.0f;
    return static_cast<float>(frame % static_cast<std::uint32_t>(count));
}

void CcSwitchDraw(const EntityData* e, const CcSwitchWork* w, const CcSwitchModels& models, std::uint32_t frame,
                  std::uint8_t blink) {
    if (!e || !w || !qzMtxPush()) return;
    if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
    CgObjectFrame(e);
    if (models.base) ModelDrawSorted(models.base);
    // The base above is drawn with fog; the ball and the rings go without it until the flag is set
    // again below.
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    BallFrame(w, frame);
    DrawTurned(models.ball, frame * 256u, CcSwitchBallColour(blink), true);
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= kBlendLocked;
    // The rings turn against the ball, one at nearly its speed and the other very slowly, and
    // share the frame `BallFrame` left on the stack.
    DrawTurned(models.rings[0], 0u - frame * 240u, 0, false);
    DrawTurned(models.rings[1], 0u - frame * 2u, 0, false);
    // The whole word is put back, so the blend bit stays on only if it was set before the rings.
    qzControlFlags = flags;
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    qzMtxPop();
}

void CcSwitchDraw2(const EntityData* e, const CcSwitchWork* w, const CcSwitchModels& models, std::uint32_t frame) {
    if (!e || !w || !models.spark || !qzMtxPush()) return;
    if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
    CgObjectFrame(e);
    BallFrame(w, frame);
    const int count = models.sparkMotion ? static_cast<int>(models.sparkMotion->frameCount) : 0;
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= kBlendLocked;
    qzObjectDrawShapeMotion(models.sparkMotion, nullptr, models.spark, CcSwitchSparkFrame(frame, count),
                            qzChunkModelDrawCached, 0);
    qzControlFlags = flags;
    qzMtxPop();
}

void CcSwitchDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!e || !CcSwitchNearPlayer1(e)) return;
    CcSwitchDraw(e, WorkOf(task), CcSwitchModelsFind(), FrameCounter, CountDown.blink);
}

void CcSwitchDisplay2(Task* task) {
    const EntityData* e = task->entity;
    if (!e || !CcSwitchNearPlayer1(e)) return;
    CcSwitchDraw2(e, WorkOf(task), CcSwitchModelsFind(), FrameCounter);
}

void CcSwitchFree(Task* task) {
    if (task->work4) MemFreeTagged(task->work4, kFile, 832);
    task->work4 = nullptr;
    // Done even when there was no work to free, so no time stop set in the mask outlasts the
    // switch.
    TimeStopMask = 0;
}
