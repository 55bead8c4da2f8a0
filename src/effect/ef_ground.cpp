// The players' ground watchers: mud, sand and dust puffs where they run, land
// and hover on soft ground, the dust of a slide, and white breath in the cold.
#include "src/effect/ef_ground.h"

#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/ef_watcher.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/world/land.h"

// Runs watchers, one task per player slot and kind, that spawn ground puffs, slide dust and
// breath. Each exec gets the player and its stored work from PlayerWatcherBegin, compares the
// present state with the remembered one, and then calls PlayerWatcherRemember. That call has to
// follow the tests, because they read the previous values. Mud, sand and dust share GroundPuffs
// and differ in their PuffKind row; SmokeExec adds the slide dust. The frames counter in the work
// spaces the effects out.
Task* MuddyTasks[2];
Task* SandyTasks[2];
Task* SmokeTasks[2];
Task* WhiteBreathTasks[2];

namespace {

constexpr std::uint32_t kSoftGround = 0x20;
// Puffs come at most once in 13 frames.
constexpr int kPuffGap = 12;
constexpr float kPuffRadius = 1.1f;

using CircleSpawn = void (*)(const qzVector* centre, const qzVector* base, float radius, float factor, int count);
// The spawn functions take the count in different places; these wrappers give them the one
// signature PuffKind stores.
void SmallCircle(const qzVector* c, const qzVector* b, float r, float f, int n) { EffSpawnDustSmallCircle(c, b, r, f, n); }
void FineCircle(const qzVector* c, const qzVector* b, float r, float f, int n) { EffSpawnDustFineCircle(n, c, b, r, f); }
void BrownCircle(const qzVector* c, const qzVector* b, float r, float f, int n) { EffSpawnDustBrownCircle(n, c, b, r, f); }

struct PuffKind {
    CircleSpawn spawn;
    bool wetGround;    // mud and sand need water ground, dust needs dry
    bool anyAction;    // dust runs in any action, mud and sand only in action 1
    bool dashHovers;   // dust: action 64 hovers too for characters 0 and 1
    int runCount;
    int hoverCount;
    float factor;      // of running and hovering; landing is 2.1
    float hoverSpread; // the share of the move velocity a hovering puff takes
};
constexpr PuffKind kMud = {SmallCircle, true, false, false, 7, 10, 2.1f, 0.6f};
constexpr PuffKind kSand = {FineCircle, true, false, false, 3, 5, 2.2f, 0.6f};
constexpr PuffKind kDust = {BrownCircle, false, true, true, 3, 4, 2.2f, 1.3f};

// The puff takes a share of the player's velocity, so a spread of 0.3 turns 2.0 into 0.6, and a
// tenth of the remembered fall speed as its vertical part. Setting frames to 0 makes landing,
// running and hovering share one gap.
void Puff(const PuffKind& k, const WatchedPlayer& p, PlayerWatcherWork* w, int count, float factor, float spread) {
    const qzVector v = WatchedVelocity(p);
    const qzVector base = {v.x * spread, w->lastFallSpeed * 0.1f, v.z * spread};
    k.spawn(&p.entity->pos, &base, kPuffRadius, factor, count);
    w->frames = 0;
}

void GroundPuffs(const PuffKind& k, const WatchedPlayer& p, PlayerWatcherWork* w) {
    const PlayerWork* work = p.work;
    const bool wet = (work->footProbe.floorFlags & kLandWater) != 0;
    // One floor suits either mud and sand or dust, never both, because the wet flag has to match
    // the kind.
    if (!(work->surfaceFlags & kSoftGround) || wet != k.wetGround) return;
    if (!(p.entity->flags & kEntityOnGround)) return;
    const bool due = w->frames > kPuffGap;
    const float depth = PlayerWaterDepth(p.entity, work);
    // Holds when the depth is at least 0 and smaller than the remembered one: 0.4 after 0.5
    // counts, an unchanged 0.5 does not.
    const bool sinking = depth >= 0.0f && depth < w->lastDepth;
    const int action = p.entity->action;
    const bool hoverAction = action == 12 || (k.dashHovers && action == 64 && work->characterId >= 0 &&
                                              work->characterId <= 1);
    // Landing is tested first: the player stands on the ground now but did not in the remembered
    // flags. It needs no speed or depth change and spawns 7 for each kind. A landing inside the
    // gap spawns nothing, as the other branches need due as well.
    if (!(w->lastFlags & kEntityOnGround) && due)
        Puff(k, p, w, 7, 2.1f, 0.3f);
    else if ((k.anyAction || action == 1) && work->speed.x >= 0.1f && sinking && due)
        Puff(k, p, w, k.runCount, k.factor, 0.3f);
    else if (hoverAction && sinking && due)
        Puff(k, p, w, k.hoverCount, k.factor, k.hoverSpread);
}

void GroundWatch(Task* task, const PuffKind& k) {
    WatchedPlayer p;
    PlayerWatcherWork* w = PlayerWatcherBegin(task, &p);
    if (!w) return;
    GroundPuffs(k, p, w);
    PlayerWatcherRemember(w, p);
}

// Characters 0, 6 and 7 each have one motion entry that counts as a slide. When it does not match,
// they fall back to the action 56 test that applies to everyone.
bool Sliding(const EntityData* e, const PlayerWork* work) {
    const int motion = work->motion.currentEntry;
    switch (work->characterId) {
    case 0:
        if (motion == 199) return true;
        break;
    case 6:
        if (motion == 189) return true;
        break;
    case 7:
        if (motion == 138) return true;
        break;
    default: break;
    }
    return e->action == 56;
}

// The result is a sound number, or -1 for stages without a slide sound, which the caller tests
// with >= 0.
int SlideSound(int stage) {
    switch (stage) {
    case 21: return 6;
    case 23: return 7;
    case 64: return 13;
    case 67: return 15;
    default: return -1;
    }
}

// Shares frames with GroundPuffs, which runs first in SmokeExec. A puff there sets the counter to
// 0, which makes the dust here due at once and restarts the wait for the vibration.
void SlideDust(Task* task, const WatchedPlayer& p, PlayerWatcherWork* w) {
    if (!Sliding(p.entity, p.work)) return;
    const qzVector& at = p.entity->pos;
    // Dust comes at counts 0, 8, 16 and so on, while the sound call below is made on each run of
    // the slide.
    if ((w->frames & 7) == 0) {
        const qzVector up = {0.0f, 0.4f, 0.0f};
        EffSpawnDustBrownCircle(4, &at, &up, p.work->physics.radius, 4.0f);
    }
    if (const int sound = SlideSound(StageNumber); sound >= 0) {
        const float position[3] = {at.x, at.y, at.z};
        SePlayTimedAt(sound, task, position, 0, 127, 1);
    }
    if (w->frames > 64) {
        VibrationStart(w->slot, 7, 0, 0);
        w->frames = 0;
    }
}

} // namespace

void MuddyExec(Task* task) { GroundWatch(task, kMud); }
void SandyExec(Task* task) { GroundWatch(task, kSand); }

void SmokeExec(Task* task) {
    WatchedPlayer p;
    PlayerWatcherWork* w = PlayerWatcherBegin(task, &p);
    if (!w) return;
    GroundPuffs(kDust, p, w);
    SlideDust(task, p, w);
    PlayerWatcherRemember(w, p);
}

void WhiteBreathExec(Task* task) {
    WatchedPlayer p;
    PlayerWatcherWork* w = PlayerWatcherBegin(task, &p);
    if (!w) return;
    const PlayerWork* work = p.work;
    // Breath needs a player out of the water, a depth that has not grown since the last run, and
    // more than 180 counts since the last breath.
    if (!PlayerInWater(work) && PlayerWaterDepth(p.entity, work) <= w->lastDepth && w->frames > 180) {
        qzVector head, d;
        PlayerHeadPoint(w->slot, &head, &d);
        // The spawn point moves further ahead of the head with speed: 0.2 at rest, 1.4 at speed 2.
        const float reach = work->speed.x * 0.6f + 0.2f;
        const qzVector at = {head.x + d.x * reach, head.y + d.y * reach, head.z + d.z * reach};
        const qzVector velocity = {d.x * 0.06f, d.y * 0.06f, d.z * 0.06f};
        EffSpawnSnowGrey(&at, &velocity, 1.9f);
        w->frames = 0;
    }
    PlayerWatcherRemember(w, p);
    // Running makes the breath come twice as often.
    if (work->speed.x > work->physics.runSpeed) ++w->frames;
}

Task* MuddyStart(int slot) { return PlayerWatcherStart(MuddyTasks, slot, 1, MuddyExec, "MuddyExec"); }
Task* SandyStart(int slot) { return PlayerWatcherStart(SandyTasks, slot, 1, SandyExec, "SandyExec"); }
Task* SmokeStart(int slot) { return PlayerWatcherStart(SmokeTasks, slot, 1, SmokeExec, "SmokeExec"); }
Task* WhiteBreathStart(int slot) {
    return PlayerWatcherStart(WhiteBreathTasks, slot, 1, WhiteBreathExec, "WhiteBreathExec");
}
