// The pad driver of the weak-point golem's fight (stage 67) for the walker,
// shared by the boss run and the second story's run: it reads only what a
// player sees of the fight and answers with the buttons for the next frame,
// as a frame-script fragment. Header only.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "src/BossGolemE/golem_e.h"
#include "src/BossGolemE/golem_e_weak.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/player/walker_work.h"
#include "src/stage_kit/golem/golem_arena.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"

namespace testsupport {

// The walker on the pad alone: the driver reads what a player sees on the
// screen and answers with the pad's buttons for the next frame (a
// frame-script fragment, empty to leave the pad as it is); nothing of the
// game is written from it.
// - Turning: standing still, a stick direction more than 4096 units off the
//   facing turns the walker 256 units a frame without a step (stick direction
//   k asks for the facing k x 0x2000 - the camera's yaw). It turns only once
//   it has come to rest, or a stick that far off would brake, skid and turn it
//   about, and a step toward the golem goes over the platform's inner edge.
// - Shooting: the gun points along the walker's facing; it turns until the
//   shot runs at the armour of the first weak point still armoured (three
//   points a shot) while the golem faces it, else at the golem's body, and
//   presses the button every 7 frames (the gun fires again 14 frames after a
//   shot).
// - Lock-on: an open weak point is locked before any more points are shot, so
//   they break in order: it turns its sight line onto it, waits until it
//   stands within the weak point's facing, holds the button 30 frames and
//   lets go for the volley.
// - Dodging: once a slam combo's two platforms are known (the first struck
//   and the one beside it toward the walker), it walks off them to the
//   nearest standing platform, as soon as it stands on one of them, and stops
//   a third of a platform past its middle (the hand that strikes beside it
//   comes down near the edge between them).
struct GolemEPadWalker {
    int stopAfter = kGolemWeakCount - 1; // the weak point whose break ends the play
    int wait = 0;
    int shots = 0;
    int locks = 0;
    int steps = 0;      // platforms it walked to
    int livesLost = 0;
    int lives = -1;
    const GolemWork* golem = nullptr; // the golem of this life
    int lastHits = 0;
    // Per weak point, in this life: counted points and the golem's power when it opened and broke.
    int hitsAtOpening[kGolemWeakCount] = {-1, -1, -1};
    float powerAtOpening[kGolemWeakCount] = {};
    int hitsAtBreak[kGolemWeakCount] = {-1, -1, -1};
    float powerAtBreak[kGolemWeakCount] = {};
    std::vector<int> breakOrder;
    bool defeated = false;
    bool cleared = false;
    int goal = -1; // the platform it walks to
    float beyond = 0.0f; // how far past its middle it stops, in platforms (plus: on the way it walks)
    int danger[2] = {-1, -1}; // the platforms a slam combo strikes

    static constexpr const char* kDirs[] = {"RIGHT", "DOWN RIGHT", "DOWN", "DOWN LEFT", "LEFT", "UP LEFT", "UP", "UP RIGHT"};
    static int Heading(float x, float z) { return static_cast<int>(std::lround(std::atan2(z, x) * kQzAngPerRad)); }
    static int CameraYaw() { return CameraViews[0] ? CameraViews[0]->angles.y : 0; }
    static int Wrap(int s) { return (s % kGolemPlatformCount + kGolemPlatformCount) % kGolemPlatformCount; }
    static bool Standing(int s) { return GolemPlatformLevel(Wrap(s)) != 3; }
    bool Done() const { return hitsAtBreak[stopAfter] >= 0; }

    // Turns by e (16-bit units) in place, at most 8 frames at a time.
    std::string Turn(const EntityData* p, int e) {
        const int n = std::min(std::abs(e) / 256, 8);
        const int want = p->rot.y + (e > 0 ? 0x5000 : -0x5000);
        int best = 0, gap = 0x10000;
        for (int k = 0; k < 8; ++k) {
            const int g = std::abs(static_cast<std::int16_t>(k * 0x2000 - CameraYaw() - want));
            if (g < gap) gap = g, best = k;
        }
        wait = n + 2;
        return "hold " + std::to_string(n) + " " + kDirs[best];
    }
    // One frame of walking toward (x, z). Far off its facing the stick points
    // the nearest of its eight ways to it (the walker turns in place first);
    // near it, the one of the two ways either side that turns the facing toward it.
    static std::string Walk(const EntityData* p, float x, float z) {
        const int want = Heading(x - p->pos.x, z - p->pos.z);
        const int off = static_cast<std::int16_t>(want - p->rot.y);
        const int lo = ((want + CameraYaw()) & 0xFFFF) / 0x2000;
        int k = off > 0 ? (lo + 1) % 8 : lo;
        if (std::abs(off) > 0x2000) k = (((want + CameraYaw() + 0x1000) & 0xFFFF) / 0x2000) % 8;
        return std::string("hold 1 ") + kDirs[k];
    }
    // A standing platform beside `here` that is neither `a` nor `b`, the one
    // away from `a` first; -1 when there is none.
    static int SafePlatform(int here, int a, int b) {
        const int away = Wrap(here - a) <= kGolemPlatformCount / 2 ? 1 : -1;
        for (const int s : {Wrap(here + away), Wrap(here - away)})
            if (s != a && s != b && Standing(s)) return s;
        return -1;
    }
    void Record(const GolemWork& w) {
        for (int i = 0; i < kGolemWeakCount; ++i) {
            const GolemWeakWork* k = GolemWeakWorkAt(i);
            if (!k) continue;
            if (k->state >= kWeakOpen && hitsAtOpening[i] < 0) {
                hitsAtOpening[i] = w.hitCount;
                powerAtOpening[i] = w.power;
            }
            if (k->state == kWeakBroken && hitsAtBreak[i] < 0) {
                hitsAtBreak[i] = w.hitCount;
                powerAtBreak[i] = w.power;
                breakOrder.push_back(i);
            }
        }
    }
    std::string operator()(int = 0) {
        if (StageClearGuard[0]) cleared = true;
        GolemWork* w = CurrentGolemWork;
        EntityData* p = PlayerEntities[0];
        if (!w || !p || !PlayerWorks[0]) return "";
        if (lives < 0) lives = PlayerLives[0];
        if (PlayerLives[0] < lives) {
            livesLost += lives - PlayerLives[0];
            lives = PlayerLives[0];
        }
        if (w != golem || w->hitCount < lastHits) {
            // A new golem (the stage begun again after a lost life): a new count.
            golem = w;
            std::fill(std::begin(hitsAtOpening), std::end(hitsAtOpening), -1);
            std::fill(std::begin(hitsAtBreak), std::end(hitsAtBreak), -1);
            breakOrder.clear();
            goal = danger[0] = danger[1] = -1;
        }
        lastHits = w->hitCount;
        Record(*w);
        defeated = defeated || w->state == kGolemDefeated;
        if (Done() || w->state == kGolemIntro || w->state == kGolemDefeated) return "";

        const int here = GolemPlayerSector();
        const bool slam = w->state == kGolemSlamRight || w->state == kGolemSlamLeft;
        if (!slam || w->subState > 7) danger[0] = danger[1] = -1;
        if (slam && w->subState <= 7 && danger[0] < 0) {
            // The first blow falls on `sector`, the second beside it.
            const int step = w->state == kGolemSlamRight ? 1 : -1;
            const int first = w->subState <= 3 ? w->sector : Wrap(w->sector - step);
            danger[0] = first;
            danger[1] = Wrap(first + step);
        }
        if (danger[0] >= 0 && goal < 0 && (here == danger[0] || here == danger[1])) {
            goal = SafePlatform(here, danger[0], danger[1]);
            // The hand that strikes beside it comes down near the edge
            // between them: it stands a third of a platform on from the middle.
            beyond = goal >= 0 ? 0.3f * static_cast<float>(Wrap(goal - here) == 1 ? 1 : -1) : 0.0f;
            if (goal >= 0) {
                ++steps;
                wait = 0;
            }
        }
        if (goal >= 0) {
            // Walks to its middle (or past it, `beyond`), where neither the
            // hands and shock waves on the platforms it leaves nor the arm
            // that rests on them reach it.
            const int a = static_cast<int>(std::lround((static_cast<float>(goal) + beyond) * 0x10000 / kGolemPlatformCount));
            if (std::hypot(210.0f * qzSinAng(a) - p->pos.x, 210.0f * qzCosAng(a) - p->pos.z) > 12.0f && Standing(goal)) {
                return Walk(p, 210.0f * qzSinAng(a), 210.0f * qzCosAng(a));
            }
            goal = -1;
        }
        if (wait > 0) {
            --wait;
            return "";
        }
        if (PlayerWorks[0]->speed.x != 0.0f || p->action != 0) return ""; // still coming to rest
        const auto* walker = reinterpret_cast<const WalkerWork*>(PlayerWorks[0]);
        int open = -1;
        for (int i = 0; i < kGolemWeakCount && open < 0; ++i)
            if (const GolemWeakWork* k = GolemWeakWorkAt(i); k && k->state == kWeakOpen) open = i;
        const Task* aim = GolemPartTasks[0];
        if (open >= 0) {
            aim = GolemWeakTasks[open];
        } else if (std::abs(GolemAngleToPlayer()) < 0x2000) {
            for (int i = 0; i < kGolemWeakCount; ++i)
                if (const GolemWeakWork* k = GolemWeakWorkAt(i); k && k->state == kWeakArmoured) {
                    aim = GolemWeakTasks[i];
                    break;
                }
        }
        if (!aim) return "";
        const qzVector& from = walker->nodePoints[open >= 0 ? kWalkerPointSightStart : kWalkerPointMuzzle];
        const qzVector& along = walker->nodeDirections[open >= 0 ? kWalkerDirSight : kWalkerDirShot];
        const qzVector& to = aim->entity->pos;
        const int e = static_cast<std::int16_t>(Heading(to.x - from.x, to.z - from.z) - Heading(along.x, along.z));
        if (std::abs(e) >= 256) {
            return Turn(p, e);
        }
        if (open < 0) {
            ++shots;
            wait = 6;
            return "press B";
        } else if (std::abs(static_cast<std::int16_t>(GolemAngleToPlayer() - GolemWeakWorkAt(open)->angles.y)) >= 10240) {
            wait = 4; // its targets cannot be taken from here yet
        } else {
            ++locks;
            wait = 60;
            return "hold 30 B";
        }
        return "";
    }
};

} // namespace testsupport
