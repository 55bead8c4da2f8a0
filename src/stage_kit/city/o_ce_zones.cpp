// The board zones "BOARDCOL" and the guidance zones "GUIDANCE".
#include "src/stage_kit/city/o_ce_zones.h"

#include "graphics/math/qz_matrix.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Two kinds of invisible zone act on both player slots here. A board zone sends a board command
// once a player comes near, and latches that in its own action bits. A guidance zone tests players
// in its rotated box, and turns and speeds up those on a board toward a target point. Both leave
// early when the placement range check clips them.
constexpr float kBoardReach = 10.0f;
constexpr int kBoardActionFirst = 76, kBoardActionLast = 82;
constexpr int kGuidanceTurn = 3072;
constexpr std::int32_t kGuidanceCone = 0x1800;

bool OnBoard(int action) { return action >= kBoardActionFirst && action <= kBoardActionLast; }

} // namespace

void CeBoardColEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = CeBoardColExec;
}

void CeBoardColExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Placement fields are reused as settings: the lowest bit of rot.x picks the command, and
    // scale.x is the trigger radius.
    const bool on = e->rot.x & 1;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!PlayerTasks[n] || !p) continue;
        const auto bit = static_cast<std::uint8_t>(1u << n);
        // The latch bit (1 for player 0, 2 for player 1) stops the command repeating each frame.
        // With scale.x 30 it triggers below distance 40.
        if (qzVecDistance(&p->pos, &e->pos) < e->scale.x + kBoardReach && !(e->action & bit)) {
            e->action |= bit;
            PlayerSetCommand(n, on ? kCeBoardCommandOn : kCeBoardCommandOff, 0);
        }
    }
    if (!TwoPlayerMode) return;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!PlayerTasks[n] || !p) continue;
        // The zone fires again for a player whose board state it would change.
        if (OnBoard(p->action) == on) e->action &= static_cast<std::uint8_t>(~(1u << n));
    }
}

void CeGuidanceEntry(Task* task) {
    task->exec = CeGuidanceExec;
    task->display = NullTaskFunc;
}

void CeGuidanceExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) {
        task->exec = TaskDelete;
        return;
    }
    const EntityData* e = task->entity;
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    // Turning by the negated yaw makes the box axis-aligned, so plain per-axis limits suffice.
    qzMtxRotY(&m, -e->rot.y);
    qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
    // The low bytes of the angles double as half extents: 40 gives 80 units either side, at most
    // 510.
    const float hx = 2.0f * static_cast<float>(e->rot.x & 255), hy = 2.0f * static_cast<float>(e->rot.y & 255),
                hz = 2.0f * static_cast<float>(e->rot.z & 255);
    const float tx = e->pos.x + e->scale.x, tz = e->pos.z + e->scale.z;
    for (int n = 0; n < 2; ++n) {
        EntityData* p = PlayerEntities[n];
        PlayerWork* w = PlayerWorks[n];
        if (!PlayerTasks[n] || !p || !w) continue;
        qzVector local;
        qzPointTransform(&m, &p->pos, &local, 0);
        if (std::fabs(local.x) > hx || std::fabs(local.y) > hy || std::fabs(local.z) > hz || !OnBoard(p->action))
            continue;
        const auto heading = static_cast<std::int32_t>(std::atan2(tz - p->pos.z, tx - p->pos.x) * kRadiansToAngle);
        // On a path, stick input counts as steering even while noControlTimer runs.
        const bool steering = !(p->flags & kPlayerNoControl) && StickMagnitude[n] != 0.0f &&
                              ((p->flags & kEntityOnPath) || w->noControlTimer == 0);
        if (p->action == kBoardActionLast || (!steering && std::fabs(w->speed.x) < 2.0f)) {
            p->rot.y = AngleApproach(heading, kGuidanceTurn, p->rot.y);
            // Keeps the wanted rotation in step with the forced turn.
            if (PlayerMoveWork* mv = PlayerMoveWorks[n]) mv->wantedRotation.y = p->rot.y;
        }
        // Tested after the turn, so this frame's correction counts. Speed 1.15 becomes 1.25, then
        // gains no more.
        if (std::abs(AngleDiff(p->rot.y, heading)) <= kGuidanceCone && w->speed.x < 1.2f) w->speed.x += 0.1f;
    }
}
