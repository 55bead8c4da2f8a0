// The weak-point golem's own fight states: its two sweeps, which start their
// motion at once and sound their loop every 30 frames, and its defeat; the
// table that puts them beside the family's shared handlers.
#include "src/BossGolemE/golem_e_states.h"

#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/golem/golem_arena.h"

#include <cmath>
#include <cstdint>

namespace {

enum : int { kSndLoop = 7, kSndWindUp = 6 };

struct SweepMotions {
    int start, loop, end;
};
// This golem never sets its sweep kind: only the first column of the tables.
constexpr SweepMotions kSweepA = {44, 45, 46};
constexpr SweepMotions kSweepB = {53, 54, 55};

void Sweep(Task* golem, const SweepMotions& m, bool clearIdle) {
    GolemWork& w = *CurrentGolemWork;
    bool check = true;
    switch (w.subState) {
    case 0:
        GolemSound(golem, kSndWindUp, 9, 25);
        GolemTurnModeSet(0, 0);
        w.subState = 1;
        break;
    // A motion table may chain the start, loop and end entries itself (the
    // stage golem's sweeps rely on that): a step whose entry the table has
    // already moved past goes on as if it had started the next one, or the
    // golem would wait for an end that never comes.
    case 1:
        GolemTurn();
        if (GolemMotionEntry(golem) == m.start && GolemMotionEnded(golem)) {
            GolemMotionBlend(golem, m.loop);
            w.subState = 2;
        } else if (GolemMotionEntry(golem) == m.loop || GolemMotionEntry(golem) == m.end) {
            w.subState = 2;
        }
        break;
    case 2:
        check = false;
        if (GolemMotionInWindow(golem) && StageFrameCounter % 30 == 0) GolemSound(golem, kSndLoop, 2, 75);
        if (GolemMotionEntry(golem) == m.loop && GolemMotionEnded(golem)) {
            GolemMotionBlend(golem, m.end);
            w.subState = 3;
        } else if (GolemMotionEntry(golem) == m.end) {
            w.subState = 3;
        }
        break;
    case 3:
        check = false;
        GolemTurn();
        if (GolemMotionEntry(golem) == m.end && GolemMotionEnded(golem)) {
            if (clearIdle) w.idleFrames = 0;
            w.nextState = kGolemIdle;
            GolemMotionBlend(golem, 1);
        }
        break;
    default:
        break;
    }
    if (check) GolemCheckDefeat(golem);
}

} // namespace

void GolemESweepA(Task* golem) { Sweep(golem, kSweepA, false); }
void GolemESweepB(Task* golem) { Sweep(golem, kSweepB, true); }

void GolemEDefeated(Task* golem) { GolemDefeatedWith(golem, nullptr); }

const GolemStateFunc GolemEStateTable[kGolemStateCount] = {
    GolemIntro,    GolemIdle,    GolemTrack,   GolemAimRight,    GolemAimLeft,   GolemSlamRight,
    GolemSlamLeft, GolemESweepA, GolemESweepB, GolemDoubleSweep, GolemEDefeated,
};
