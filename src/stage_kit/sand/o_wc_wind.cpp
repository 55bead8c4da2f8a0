// The canyon's updraft "WIND": the shape a player meets, the lift it gives,
// the lift counter that hands a floating player over to command 8, the caps on
// his rise, and the rumble when he enters or jumps in it.
#include "src/stage_kit/sand/o_wc_wind.h"

#include "graphics/math/qz_matrix.h"
#include "src/stage_module/vib_slight.h"
#include "src/stage_kit/sand/o_wc_flyingrock.h"
#include "src/stage_kit/sand/canyon_level.h"
#include "platform/crt/crt_rand.h"
#include "port/console_pad.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>

// Tests players against a cylinder or cone of rising air and, while they are inside, overwrites
// their force, counts their floating frames and feeds rocks into kind-0 winds. CanyonWind sets the
// task up and hands over to CanyonWindExec, which takes each player through WindInside, the lift
// and WindCounterStep, then steps the rocks and records heights last. Between frames the entity
// holds the lift counters and one inside bit per player, while WindWork holds the heights.
WindShape WindShapeFor(const WindColumn& w, float y) {
    const float e = w.radius - w.top;
    return e != 0.0f && (w.kind == 1 || y < kStage16LevelSplit) ? WindShape::Cone : WindShape::Cylinder;
}

// The radius shrinks by R - r over the height, so it reaches zero at R x H / (R - r): 100, 50 and
// 200 give 400. Equal radii would divide by zero, so callers ask only once WindShapeFor has
// answered Cone.
float WindApex(const WindColumn& w) {
    const float e = w.radius - w.top;
    if (w.baseY + w.height > kStage16LevelSplit) return w.radius * (kStage16LevelSplit - w.baseY) / e;
    return w.radius * w.height / e;
}

bool WindInside(const WindColumn& w, float d, float y) {
    if (y < w.baseY - 2.0f || y > w.baseY + w.height + 2.0f) return false;
    if (WindShapeFor(w, y) == WindShape::Cylinder) return d < (w.kind == 1 ? w.radius : w.radius - 20.0f);
    // The radius is scaled by the apex's height above 0 (not above the base);
    // an apex right at 0 gives no radius to scale by, so no inside.
    const float apex = w.baseY + WindApex(w);
    if (apex == 0.0f) return false;
    // With R 100, r 50, H 200 and base 100 the apex is at 500, so at y 300 the limit is 100 / 500
    // x 200 = 40.
    return d < w.radius / apex * (apex - y);
}

// --- The wind object ---


namespace {

constexpr int kCounterMax = 127;
constexpr int kCounterCommand = 30;
constexpr float kFastRise = 2.0f;
constexpr int kCommandFloat = 8;
constexpr int kActionFloat = 6;
constexpr int kActionJump = 10;
constexpr int kActionStrike = 59;
constexpr int kActionDrop = 78;

// The entity's scale holds the base radius, height and top radius here, in the field order of
// WindColumn.
WindColumn ColumnOf(const EntityData* e) {
    return {static_cast<int>(e->rot.x & 1), e->scale.x, e->scale.y, e->scale.z, e->pos.y};
}

using platform::crt::Rand01;

std::uint8_t& CounterOf(EntityData* e, int n) { return n == 0 ? e->command : e->index; }

} // namespace

void CanyonWindSpawnRock(Task* task) {
    if (task->entity->rot.x & 1) return;
    if (FlyingRockCount(task) - FlyingRockPieceCount(task) >= kFlyingRocksWholeMax) return;
    // Drawn in both modes, though two-player play decides on a second draw.
    const float first = Rand01();
    if (TwoPlayerMode ? !(Rand01() < 0.15f) : !(first < 0.4f)) return;
    const EntityData* e = task->entity;
    const float q = e->scale.z > 5.0f ? e->scale.z - 5.0f : e->scale.z;
    // The cosine of a random angle within a quarter turn crowds the points towards the rim: a draw
    // of 0.5 already gives about 0.71 q.
    const float near = q * qzCosAng(static_cast<std::int32_t>(Rand01() * 16384.0f));
    const auto a = static_cast<std::int32_t>(Rand01() * 65536.0f);
    const qzVector point = {e->pos.x + qzCosAng(a) * near, e->pos.y - 40.0f, e->pos.z + qzSinAng(a) * near};
    FlyingRockSpawn(&point, task);
}

WindCounterOut WindCounterStep(const WindCounterIn& in) {
    WindCounterOut out{in.counter, false};
    const bool floating = in.action == kActionFloat || in.action == kActionDrop ||
                          (in.action == kActionStrike && in.forwardSpeed < 0.3f);
    if (floating) {
        // The cap keeps the count within the byte that CounterOf refers to, since held jump can
        // stop the reset at 30.
        if (out.counter < kCounterMax) ++out.counter;
    } else if (!in.jumpHeld) {
        out.counter = 0;
    }
    if (in.rise > kFastRise || out.counter >= kCounterCommand) {
        out.command8 = true;
        // With jump held the count stays at 30 or more, so the command is posted again every
        // frame; otherwise a new count starts from 0.
        if (!in.jumpHeld) out.counter = 0;
    }
    return out;
}

void CanyonWind(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<WindWork*>(task->work4);
    EntityData* e = task->entity;
    if (!w) return;
    task->exec = CanyonWindExec;
    task->display = FlyingRocksDisplay;
    task->destructor = FlyingRocksFreeAll;
    task->work3 = nullptr;
    task->spare1.i = 0;
    e->counter = 0;
    e->command = e->index = 0;
    // From here on rotation z holds the inside bits, bit 0 for the first player and bit 1 for the
    // second.
    e->rot.z = 0;
    for (int n = 0; n < (TwoPlayerMode ? 2 : 1); ++n)
        if (const EntityData* p = PlayerEntities[n]) w->previous[n] = w->last[n] = p->pos.y;
}

void CanyonWindExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    auto* w = static_cast<WindWork*>(task->work4);
    if (!w) return;
    const WindColumn column = ColumnOf(e);
    const int players = TwoPlayerMode ? 2 : 1;
    for (int n = 0; n < players; ++n) {
        EntityData* p = PlayerEntities[n];
        PlayerMoveWork* move = PlayerMoveWorks[n];
        const PlayerWork* work = PlayerWorks[n];
        if (!p || !move || !work) continue;
        const int bit = 1 << n;
        std::uint8_t& c = CounterOf(e, n);
        const float dx = p->pos.x - e->pos.x, dz = p->pos.z - e->pos.z;
        const float d = std::sqrt(dx * dx + dz * dz), y = p->pos.y;
        if (!WindInside(column, d, y)) {
            // Clearing the bit lets the next entry rumble again.
            e->rot.z &= ~bit;
            c = 0;
            continue;
        }
        // Must come before the bit is set, or the entry would go unnoticed.
        if (!(e->rot.z & bit)) VibrationStart(n, 6, 10, 0);
        e->rot.z |= bit;
        const float v = WindLiftForce(FrameCounter, y, column.baseY, column.height);
        const bool cone = WindShapeFor(column, y) == WindShape::Cone;
        float fx = 0.0f, fz = 0.0f;
        if (cone) {
            qzVector u = {e->pos.x - p->pos.x, column.baseY + WindApex(column) - y, e->pos.z - p->pos.z};
            const float len = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
            if (len > 0.0f && u.y != 0.0f) {
                u = {u.x / len, u.y / len, u.z / len};
                // Pulls towards the axis in proportion to the slope to the apex: 50 off the axis
                // and 200 below it gives 50 / 200 x 2.5 = 0.625 v.
                fx = v / u.y * u.x * 2.5f;
                fz = v / u.y * u.z * 2.5f;
            }
        }
        if (p->action == kActionDrop) {
            const qzVector slow = {0.0f, 0.9f * move->velocity.y, 0.0f};
            PlayerSetVelocity(n, &slow);
        }
        const bool jumpHeld = (GamePads[n].held & kPadA) != 0;
        const WindCounterOut step =
            WindCounterStep({c, p->action, move->velocity.y, work->speed.x, jumpHeld});
        c = static_cast<std::uint8_t>(step.counter);
        if (step.command8) PlayerSetCommand(n, kCommandFloat, 0);
        // Action 59 gets a stronger lift without the pull to the axis, unless command 8 was posted
        // this frame.
        if (p->action == kActionStrike && !step.command8) move->force = {0.0f, 1.1f * v, 0.0f};
        else move->force = {fx, v, fz};
        if (p->action == kActionJump && y - w->previous[n] < 2.0f) {
            const bool jumped = cone ? work->motion.frame > 0.0f && work->motion.previousFrame <= 0.0f
                                     : work->motion.frame == 0.0f;
            if (jumped) VibSlightStart(n);
        }
        if (move->velocity.y > kWindMaxRise) move->velocity.y = kWindMaxRise;
        // Comes after the 1.1 factor, so a lift of 0.17 raised to 0.187 still ends at 0.175.
        if (move->force.y > kWindMaxForce) move->force.y = kWindMaxForce;
        if (p->pos.y > kWindMaxHeight) p->pos.y = kWindMaxHeight;
    }
    CanyonWindSpawnRock(task);
    for (FlyingRock* rock = FlyingRockHead(task); rock;) {
        // Read before the step, so the walk does not depend on the rock afterwards.
        FlyingRock* next = rock->next;
        FlyingRockExec(rock);
        rock = next;
    }
    for (int n = 0; n < players; ++n) {
        const EntityData* p = PlayerEntities[n];
        // An unchanged height is skipped, so previous keeps the last different one: 100, 103, 103
        // leaves previous at 100. Players outside the wind are recorded too.
        if (!p || p->pos.y == w->last[n]) continue;
        w->previous[n] = w->last[n];
        w->last[n] = p->pos.y;
    }
}

// The pulses run in a task of their own; the wind ignores the null of a failed creation and merely
// goes without the shake.
Task* VibSlightStart(int player) {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, VibSlightExec, "VibSlightExec_stg16");
    if (!task) return nullptr;
    VibSlightSet(task, {player, 2, 20, 20, 3});
    task->spare1.i = 0;
    return task;
}
