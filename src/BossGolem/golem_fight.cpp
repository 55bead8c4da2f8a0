// The stage's golem's own fight states: its ring sweeps (the head sends out
// ring pulses before each sweep), its defeat with the explosion, and its state
// table of eleven handlers; the other handlers are the ones both golems share.
#include "src/BossGolem/golem_fight.h"

#include "graphics/motion/motion_ctrl.h"
#include "src/BossGolem/golem_head.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"

#include <cmath>
#include <cstdint>

namespace {

// Drives the two ring-sweep attacks through one shared routine and passes the defeat to the shared
// handler with an explosion of its own. RingSweep keeps its place in CurrentGolemWork->subState
// between calls: pulses from the head, the wind-up motion, the sweep loop, then a pause before
// GolemGoIdle. The two sweep handlers differ only in the motion table they pass, and the state
// table ties the handlers to their state numbers.
enum : int { kSndWindUp = 6, kSndSweep = 9 };

// Sweep start, loop and end entries by level, for states 7 and 8.
struct SweepMotions {
    int start, loop, end;
};
const SweepMotions kSweepA[4] = {{44, 45, 46}, {47, 48, 49}, {50, 51, 52}, {50, 51, 52}};
const SweepMotions kSweepB[4] = {{53, 54, 55}, {56, 57, 58}, {59, 60, 61}, {59, 60, 61}};

// No motion, or one of zero length, reads as 0, which avoids a division by zero and keeps the
// sweep waiting. With start 10 and end 40, frame 25 gives 0.5.
float MotionProgress(Task* golem) {
    const MotionCtrl* m = GolemMotionOf(golem);
    if (!m || m->current.end == m->current.start) return 0.0f;
    return (m->current.frame - m->current.start) / (m->current.end - m->current.start);
}

void RingSweep(Task* golem, const SweepMotions* table) {
    GolemWork& w = *CurrentGolemWork;
    // The mask keeps the index inside the four-row tables, whose rows 2 and 3 are alike.
    w.sweepKind = GolemLowestLevel() & 3;
    const SweepMotions& m = table[w.sweepKind];
    bool check = true;
    switch (w.subState) {
    case 0:
        GolemHeadRingBurst(golem, 1);
        GolemTurnModeSet(0, 0);
        w.subState = 1;
        break;
    case 1:
        if (!GolemPlayerNear()) GolemTurn();
        if (MotionProgress(golem) > 0.333f) {
            GolemHeadRingBurst(golem, 1);
            w.subState = 2;
        }
        break;
    case 2:
        GolemTurn();
        if (GolemMotionEnded(golem)) {
            GolemHeadRingBurst(golem, 0);
            w.subState = 3;
        }
        break;
    case 3:
        GolemTurn();
        if (GolemMotionEnded(golem)) {
            w.subState = 4;
            w.count = 0;
            GolemMotionBlend(golem, m.start);
            GolemSound(golem, kSndWindUp, 0, 25);
        }
        break;
    case 4: {
        const int entry = GolemMotionEntry(golem);
        // Defeat is checked up to and including the wind-up; during the loop, the end motion and
        // the pause after them it is not.
        check = false;
        if (entry == m.start) {
            GolemTurn();
            check = true;
        } else if (entry == m.loop && GolemMotionInWindow(golem) && StageFrameCounter % 30 == 0) {
            GolemSound(golem, kSndSweep, 2, 75);
        }
        if (entry == m.end && GolemMotionEnded(golem)) {
            w.subState = 5;
            w.count = 0;
        }
        break;
    }
    case 5:
        check = false;
        // The count was zeroed on entry, so the golem goes idle on the 121st run of this step.
        if (++w.count > 120) GolemGoIdle(golem);
        break;
    default:
        break;
    }
    if (check) GolemCheckDefeat(golem);
}
} // namespace

void GolemRingSweepA(Task* golem) { RingSweep(golem, kSweepA); }
void GolemRingSweepB(Task* golem) { RingSweep(golem, kSweepB); }


void GolemDefeated(Task* golem) {
    // The head bursts as it falls.
    GolemDefeatedWith(golem, [](Task*) { EffectGolemExplosionCreate(&CurrentGolemWork->headTop, 5.0f, 40.0f, 120.0f); });
}

// The position is the state number, so the two sweeps must stay at 7 and 8.
const GolemStateFunc GolemStateTable[kGolemStateCount] = {
    GolemIntro,     GolemIdle,      GolemTrack,      GolemAimRight,   GolemAimLeft,     GolemSlamRight,
    GolemSlamLeft,  GolemRingSweepA, GolemRingSweepB, GolemDoubleSweep, GolemDefeated,
};
