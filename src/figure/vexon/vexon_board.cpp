// The speed characters' board ride: the spray from the board's tail, the
// carve sound panned by the steering, the lean of the board motions that
// follows the stick, and the few commands the board actions take.
#include "src/figure/vexon/vexon.h"
#include "src/figure/vexon/vexon_move.h"

#include "platform/crt/crt_rand.h"
#include "port/sound.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_action.h"

#include <algorithm>
#include <cmath>

namespace {

// Emits powder as two bursts, one on each side of a random point along the line through the feet.
// The negated comparison below also turns away a NaN speed.
void Spray(PlayerMoveWork* m, EntityData* e, PlayerWork* w) {
    if (w->surfaceFlags & 0x203E) return;
    const float length = qzVecLength(&w->speed);
    if (!(length > 2.0f)) return;
    const bool stage52 = StageNumber == 52;
    const float kv = stage52 ? 0.8f : 0.7f;
    const float kg = stage52 ? 0.34f : 0.4f;
    const qzVector& g = GravityDirection;
    qzVector u;
    qzVecNormalizeTo(&u, &m->velocity);
    // The burst velocity is a share of the rider's own velocity plus a push against gravity, so
    // the powder trails the board while it is thrown upward.
    const qzVector d = {kv * m->velocity.x - kg * g.x, kv * m->velocity.y - kg * g.y, kv * m->velocity.z - kg * g.z};
    const qzVector& tail = w->nodePoints[kNodeRightFoot];
    const qzVector& nose = w->nodePoints[kNodeLeftFoot];
    const qzVector& side = w->nodeAxes[kAxisPointA];
    // With Rand below 32768, r runs from 0 to just under 1.3: 0 is the right foot, 1 the left
    // foot, and larger values lie past it.
    const float r = static_cast<float>(platform::crt::Rand()) / 32768.0f * 1.3f;
    qzVector p = {tail.x - 4.0f * u.x + 0.5f * g.x + 2.0f * side.x + r * (nose.x - tail.x),
                  tail.y - 4.0f * u.y + 0.5f * g.y + 2.0f * side.y + r * (nose.y - tail.y),
                  tail.z - 4.0f * u.z + 0.5f * g.z + 2.0f * side.z + r * (nose.z - tail.z)};
    // Steering shifts powder from one side to the other. At speed 10 and inputAccel 0.5 this side
    // gets 7 (7.5 truncated) and the other 2; a count of zero or less emits nothing.
    const int c1 = static_cast<int>(0.5f * length + 5.0f * w->inputAccel);
    if (c1 > 0) CreatePowderExecute(c1, &p, w->playerIndex, &d);
    // The point already sits 2 units out along the side axis, so stepping back 4 puts it 2 units
    // out on the opposite side.
    p = {p.x - 4.0f * side.x, p.y - 4.0f * side.y, p.z - 4.0f * side.z};
    const int c2 = static_cast<int>(0.5f * length - 5.0f * w->inputAccel);
    if (c2 > 0) CreatePowderExecute(c2, &p, w->playerIndex, &d);
    (void)e;
}

void CarveSound(EntityData* e, const PlayerWork* w) {
    if (StageNumber != 13 && StageNumber != 52) return;
    // Steering must exceed 0.4 either way to be heard. The pan then follows its sign and size: 0.5
    // gives 25.
    if (!(std::fabs(5.0f * w->inputAccel) > 2.0f)) return;
    SePlayTimedAt(2, e, &e->pos.x, 0, 80, 2);
    SeSetPanOwned(e, 2, std::clamp(static_cast<int>(50.0f * w->inputAccel), -127, 127));
}

// The lean frame follows the stick's side value; a lean to the other side
// first comes back upright, then swaps to the other side's row.
void Lean(EntityData* e, PlayerWork* w) {
    PlayerMotionRecord& r = w->motion;
    int row = r.requestedEntry;
    if (row < 121 || row > 124 || r.mode != 13) return;
    // Action 77 uses rows 123 and 124, other actions 121 and 122. Moving by 2 keeps the side of
    // the lean, since the odd rows are the negative side.
    if (e->action == 77) {
        if (row == 121 || row == 122) row += 2;
    } else if (row == 123 || row == 124) {
        row -= 2;
    }
    r.requestedEntry = static_cast<std::int16_t>(row);
    float& f = r.frame;
    const int n = w->playerIndex;
    const float stick = n < kGamePadCount ? StickMagnitude[n] : 0.0f;
    // Without usable steering the lean eases upright by one frame per call and keeps its row. On a
    // path, noControlTimer does not block steering.
    if ((e->flags & kPlayerNoControl) || stick == 0.0f || (!(e->flags & kEntityOnPath) && w->noControlTimer != 0)) {
        f = std::max(0.0f, f - 1.0f);
        return;
    }
    const float a = w->inputAccel;
    const bool negativeRow = row == 121 || row == 123;
    float target;
    if (a == 0.0f) {
        f = std::max(0.0f, f - 1.0f);
        // Matching the target to the frame keeps the easing below from moving it a second time.
        target = f;
    } else if (a > 0.0f) {
        // Steering of 0.5 aims at frame 10, full steering at 16. In a row for the other side the
        // target is 0 until the frame gets there; only then is the row swapped, so the pose
        // doesn't jump.
        target = 12.0f * a + 4.0f;
        if (negativeRow) {
            if (f != 0.0f)
                target = 0.0f;
            else
                r.requestedEntry = static_cast<std::int16_t>(row + 1);
        }
    } else {
        target = 4.0f - 12.0f * a;
        if (!negativeRow) {
            if (f != 0.0f)
                target = 0.0f;
            else
                r.requestedEntry = static_cast<std::int16_t>(row - 1);
        }
    }
    // The minimum step of 0.5 keeps slight steering from stalling the lean.
    const float step = std::fabs(a) > 0.5f ? std::fabs(a) : 0.5f;
    if (f < target) {
        f = target - f > 1.0f ? f + step : target;
    } else if (f > target) {
        // A zero target occurs here only during a change of side, which unwinds at 2 frames per
        // call, so frame 10 takes five calls.
        if (target != 0.0f)
            f = f - target > 1.0f ? f - step : target;
        else
            f = std::max(0.0f, f - 2.0f);
    }
}

} // namespace

void VexonBoardStep(PlayerMoveWork* m, EntityData* e, PlayerWork* w) {
    Spray(m, e, w);
    CarveSound(e, w);
    Lean(e, w);
}

// Returns 1 when a command changed the action, 0 when the caller should carry on. Command 17 may
// set the path flag but still returns 0.
int VexonBoardCommandStep(EntityData* e, PlayerWork* w, PlayerMoveWork* m) {
    if (!(e->flags & kEntityCommandPending)) return 0;
    // Includes both kVexonBallFlags bits, so leaving the ride also ends any ball state.
    constexpr std::uint16_t kRideFlags = 0x2500;
    auto clear = [e](std::uint16_t bits) { e->flags = static_cast<std::uint16_t>(e->flags & ~bits); };
    switch (e->command) {
    case 9:
        e->action = 18;
        w->motion.requestedEntry = static_cast<std::int16_t>(w->commandParam);
        PlayerStopMotion(w, m);
        clear(kRideFlags);
        return 1;
    case 15:
        e->action = 10;
        w->motion.requestedEntry = 15;
        return 1;
    case 17:
        if (w->speed.x > w->physics.jogSpeed) e->flags |= kEntityOnPath;
        return 0;
    case 33:
        PlayerDropCarried(e, w);
        e->action = 53;
        w->motion.requestedEntry = static_cast<std::int16_t>(w->commandParam);
        clear(kRideFlags);
        return 1;
    case 36:
        clear(0x3C);
        w->powerUpFlags = static_cast<std::uint16_t>(w->powerUpFlags & ~0xC003);
        PlayerStand(e, w);
        clear(kRideFlags);
        return 1;
    case 37: {
        PlayerDropCarried(e, w);
        e->action = 57;
        // Motion 202 is left running if it is already the current one.
        if (w->motion.currentEntry != 202) w->motion.requestedEntry = 59;
        clear(kEntityOnPath);
        const int kind = w->physicsKind;
        // Other kinds get -1 and stay silent.
        const int voice = kind == 0 ? 0x61F : kind == 1 ? 0x61C : kind == 8 ? 0xA6B : -1;
        if (voice >= 0) VoicePlay(2, voice);
        return 1;
    }
    default:
        return 0;
    }
}
