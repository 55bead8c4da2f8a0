// The players' splash watchers: a ring of splashes when a player drops into
// water, wades through it or hovers over it, with the splash sound.
#include "src/effect/ef_water.h"

#include "platform/crt/crt_rand.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/ef_watcher.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"

#include <algorithm>
#include <cmath>

// Makes splashes by comparing a player's state with what its watcher remembered a frame earlier.
// SplashExec fetches the player, lets Watch judge the change, then stores the present state, so
// the comparison must come before the storing. A splash sets the frame count to 0, and that count
// spaces out the next ones.
Task* SplashTasks[2];

namespace {

constexpr int kSplashSound = 0x7000;

using platform::crt::Rand01;

void Splash(const WatchedPlayer& p, PlayerWatcherWork* w, float rise, float radius, int count) {
    const qzVector v = WatchedVelocity(p);
    const qzVector centre = {p.entity->pos.x, PlayerWaterSurfaceHeight(p.work), p.entity->pos.z};
    const qzVector base = {v.x * 0.3f, rise, v.z * 0.3f};
    EffSpawnSplashCircle(&centre, &base, radius, 2.1f, count);
    const float at[3] = {centre.x, centre.y, centre.z};
    SePlayAt(kSplashSound, at, nullptr, 0, 0);
    w->frames = 0;
}

void Watch(const WatchedPlayer& p, PlayerWatcherWork* w) {
    const PlayerWork* work = p.work;
    if (!PlayerInWater(work)) return;
    // A player deep under the surface makes no splashes.
    if (PlayerWaterSurfaceHeight(work) >= PlayerWaterReferenceHeight(p.entity, work) + 3.0f) return;
    if (!(p.entity->flags & kEntityOnGround)) return;
    const int action = p.entity->action;
    const float depth = PlayerWaterDepth(p.entity, work);
    const float last = w->lastDepth;
    // The work starts zeroed, which reads as off the ground, so the count also keeps a new watcher
    // from taking its first frames for a landing. A fall of 1.0 gives rise 0.15 and radius 1.7;
    // the rise stops growing at 0.25.
    if (!(w->lastFlags & kEntityOnGround) && w->frames > 12) {
        const float fall = w->lastFallSpeed;
        Splash(p, w, std::min(fall * 0.15f, 0.25f), fall * 0.3f + 1.4f, 12);
        return;
    }
    // Remembering adds 1 after a splash's reset, so the next four frames see 1 to 4 and stay
    // quiet.
    if (w->frames <= 4) return;
    const bool wading = action == 1 || action == 14 || action == 25 || action == 32;
    // Depth 3.0 to 2.9 passes the first test, 14.8 to 15.1 the second.
    const bool rising = (depth >= 0.0f && last > depth) || (depth >= 15.0f && last < 15.0f);
    if (wading && work->speed.x >= 0.1f && rising) {
        Splash(p, w, (Rand01() + 9.0f) * 0.002f + 0.15f, 1.4f, 5);
        return;
    }
    if ((action == 12 || action == 27) && depth >= 0.0f && last > depth) Splash(p, w, 0.1f, 1.4f, 6);
}

} // namespace

void SplashExec(Task* task) {
    WatchedPlayer p;
    PlayerWatcherWork* w = PlayerWatcherBegin(task, &p);
    if (!w) return;
    Watch(p, w);
    PlayerWatcherRemember(w, p);
}

void SplashStart(int slot) {
    SplashColourSet(StageNumber);
    PlayerWatcherStart(SplashTasks, slot, 1, SplashExec, "SplashExec");
}
