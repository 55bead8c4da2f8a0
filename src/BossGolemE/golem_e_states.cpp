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

enum : int { kSndDefeat = 1, kSndLoop = 7, kSndWindUp = 6 };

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

void GolemEDefeated(Task* golem) {
    GolemWork& w = *CurrentGolemWork;
    if (golem->entity) golem->entity->pos.y -= std::fabs(qzCosAng(static_cast<std::int32_t>(StageFrameCounter * 1024u))) * 0.25f;
    switch (w.subState) {
    case 0:
        GolemPlatformsRise();
        w.subState = 1;
        break;
    case 1: {
        const float frame = GolemMotionFrame(golem);
        if (StageFrameCounter % 40 == 0)
            GolemSound(golem, kSndDefeat, 0, static_cast<int>(75.0f * (0.6f + 0.4f * (120.0f - frame) / 120.0f)));
        if (frame > 120.0f) w.subState = 2;
        break;
    }
    case 2: {
        const PlayerWork* p = PlayerWorks[0];
        if (!p || !(p->powerUpFlags & kPowerMissed)) {
            if (StageClearHook) StageClearHook(0);
            GolemPlatformsRestore();
        }
        w.subState = 3;
        break;
    }
    default:
        break;
    }
}

const GolemStateFunc GolemEStateTable[kGolemStateCount] = {
    GolemIntro,    GolemIdle,    GolemTrack,   GolemAimRight,    GolemAimLeft,   GolemSlamRight,
    GolemSlamLeft, GolemESweepA, GolemESweepB, GolemDoubleSweep, GolemEDefeated,
};
