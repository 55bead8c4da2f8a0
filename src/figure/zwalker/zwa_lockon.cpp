// The walkers' weapons: the shot, the laser sight and the lock-on search, the
// lock markers and their chain, the volley that turns markers into homing
// lasers (and blasts), the technique score of a volley, and the turret angles
// the display poses the gun with.
//
// A marker is a child task of its walker; while it locks it is in the
// walker's chain and counted by the lock count, once the volley takes it over
// it is counted by the volley count instead. Each count is given back by the
// marker's destructor, so a marker must be handed from one count to the other
// exactly once (WalkerVolleyStart does it even when the volley task cannot
// be had).
#include "src/figure/zwalker/zwa_lockon.h"

#include "platform/memory/game_alloc.h"
#include "port/sound.h"
#include "src/collision/c_colli.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/figure/zwalker/zwa_eff.h"
#include "src/figure/zwalker/zwalker.h"
#include "src/hud/hud.h"
#include "src/hud/score.h"
#include "src/player/pl_input.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kSource = "zwa_lockon";
// Stands for no target. Real measures are squared distances, cut off at 160000 for listed targets
// and 250000 for the other player, so one of them is below this value.
constexpr float kNoMeasure = 1.0e8f;
constexpr int kLockMax = 32;

const CollisionShape kWalkerLaserShape = {0, 0, 0x70, 0xE1, 0x800400, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f, 0.0f, 0, 0, 0, 0};

// Tasks are ended here by pointing exec at TaskDelete, so an ended task can still stand in a list,
// a chain or a target pointer for a while. Code that follows such a pointer tests this first.
bool Dead(const Task* task) { return !task->exec || task->exec == TaskDelete; }
bool Alive(const Task* task) { return task && !Dead(task) && (!task->parent || !Dead(task->parent)); }

WalkerLockMarker* MarkerOf(Task* task) { return static_cast<WalkerLockMarker*>(task->work4); }

qzVector Sub(const qzVector& a, const qzVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
qzVector Add(const qzVector& a, const qzVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
qzVector Scale(const qzVector& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(const qzVector& a, const qzVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The heading in the ground plane at 65536 units to the turn, measured from +x toward +z: x 0, z 1
// gives about 0x4000. Negative z gives a negative angle, so headings are compared through
// AngleDiffAbs.
int Heading(float x, float z) { return static_cast<int>(std::atan2(z, x) * (65536.0f / 6.2831855f)); }

// Guards the casts from PlayerWork to WalkerWork below: they hold only because the walker's work
// begins with its player head, and only for these two characters.
bool IsWalkerWork(const PlayerWork* work) { return work && (work->characterId == 6 || work->characterId == 7); }

// The enemy work a listed target keeps in its second work area, or null.
// Not everything in the enemy lists keeps one there: a released small
// animal keeps its own 32-byte work, other kinds the stock work area or a
// record of their own, all smaller than the enemy work, whose lock slot and
// flags would then be read and written past or inside another record. Every
// enemy work is a tagged block of the enemy work's size, which tells it.
EnemyWork* EnemyWorkOf(const Task* task) {
    void* work = task ? task->work2 : nullptr;
    return work && MemBlockSize(work) >= sizeof(EnemyWork) ? static_cast<EnemyWork*>(work) : nullptr;
}

// Works for the walker's chain and the volley's alike. Both links are cleared at the end, so
// unlinking a marker that is already out changes nothing: it has no neighbours and is not the
// first.
void ChainUnlink(Task** first, Task* marker) {
    WalkerLockMarker* m = MarkerOf(marker);
    if (m->previous)
        MarkerOf(m->previous)->next = m->next;
    else if (*first == marker)
        *first = m->next;
    if (m->next) MarkerOf(m->next)->previous = m->previous;
    m->previous = m->next = nullptr;
}

// The owner's shot direction etc. live in its work; the laser works on the
// marker's own entity.
void EndTask(Task* task) {
    // The task stays in place until its exec runs as TaskDelete; dropping the display keeps it
    // from being drawn until then.
    task->exec = TaskDelete;
    task->display = nullptr;
}

Task* FirstShapeOwner(Task* task, const CollisionShape** shape) {
    if (!task || !task->entity || !task->entity->colli || task->entity->colli->shapeCount == 0) return nullptr;
    *shape = task->entity->colli->shapes;
    return task;
}

// The ladder of a volley's score: -1, 0, 1, 2, 3, 4, 5, 6, 8, 10, 15, 20, where it stays. Locks
// and kills both climb it one step at a time.
int ScoreStep(int score) {
    if (score <= -1) return 0;
    if (score <= 5) return score + 1;
    if (score == 6) return 8;
    if (score <= 8) return 10;
    if (score <= 10) return 15;
    return 20;
}

void ShowScore(const WalkerScoreWork* s, bool voice) {
    DispTechniqueScore(s->score * 100);
    if (!voice) return;
    const WalkerWork* owner = WalkerOwner(s->player);
    const int kind = owner ? owner->head.physicsKind : -1;
    // The voice has three grades: score below 5, 5 to 14, and 15 up. Kind 6 with score 10, for
    // example, is grade 1 and plays 1653; kinds other than 6 and 7 show the score without a voice.
    const int rung = s->score >= 15 ? 2 : s->score >= 5 ? 1 : 0;
    if (kind == 6) VoicePlay(2, 1651 + 2 * rung);
    if (kind == 7) VoicePlay(2, 1650 + 2 * rung);
}

} // namespace

// Null for a player number outside 0 to 7 and for a player who is not a walker at the moment.
// Markers keep a player number, not a pointer, so they ask again on each run and must handle null.
WalkerWork* WalkerOwner(int player) {
    if (player < 0 || player > 7) return nullptr;
    PlayerWork* work = PlayerWorks[player];
    return IsWalkerWork(work) ? reinterpret_cast<WalkerWork*>(work) : nullptr;
}

// Returns the address of the field in the target's own work that names the marker holding it, so
// callers can test, set or clear it. Collision type 0 means a player, whose work is in work4;
// other types go through the enemy work's size check.
Task** WalkerTargetLockSlot(Task* target) {
    if (!target || !target->entity || !target->entity->colli) return nullptr;
    if (target->entity->colli->type == 0) {
        auto* work = static_cast<PlayerWork*>(target->work4);
        return IsWalkerWork(work) ? &reinterpret_cast<WalkerWork*>(work)->lockSlot : nullptr;
    }
    EnemyWork* enemy = EnemyWorkOf(target);
    return enemy ? &enemy->lockOnMarker : nullptr;
}

int WalkerLockTargetValid(Task* target) {
    if (!target || !target->entity || !target->entity->colli) return 0;
    const CollisionInfo* info = target->entity->colli;
    if (info->shapeCount == 0 || (info->shapes[0].flags & 0x800000u)) return 0;
    return target->entity->mode != 8;
}

// --- Aim tests ---

namespace {

// The vector is not a unit vector: the display's node callback records 800 units along the sight
// node's -x. Its length is the reach of the box test and of the drawn sight line.
struct Sight {
    qzVector start;
    qzVector vector;
};

Sight SightOf(const WalkerWork* w) {
    return {w->nodePoints[kWalkerPointSightStart], w->nodeDirections[kWalkerDirSight]};
}

// The length of the cross product over the length of the sight vector. With a vector of (800, 0,
// 0) and a centre at (100, 0, 20) from the start it is 16000 / 800 = 20. The line runs on behind
// the start too, so callers need a second test to reject targets at the back.
float LineDistance(const Sight& s, const qzVector& c) {
    const qzVector d = Sub(c, s.start);
    const float len = std::sqrt(Dot(s.vector, s.vector));
    if (len == 0.0f) return std::sqrt(Dot(d, d));
    qzVector cross = {d.y * s.vector.z - d.z * s.vector.y, d.z * s.vector.x - d.x * s.vector.z,
                      d.x * s.vector.y - d.y * s.vector.x};
    return std::sqrt(Dot(cross, cross)) / len;
}

int YawDifference(const Sight& s, const qzVector& c) {
    const qzVector d = Sub(c, s.start);
    return AngleDiffAbs(Heading(d.x, d.z), Heading(s.vector.x, s.vector.z));
}

// On failure the output is left as it was, so a caller that ignores the result goes on with the
// last known point.
bool CentreOf(Task* target, qzVector* out) {
    const CollisionShape* shape = nullptr;
    if (!FirstShapeOwner(target, &shape)) return false;
    CollisionShapeWorldCenter(target->entity, shape, out);
    return true;
}

// The segment from p along v, grown by `thickness`, against the box.
bool SegmentMeetsBox(const qzVector& p, const qzVector& v, const qzVector& centre, const qzVector& half,
                     float thickness) {
    const float ps[3] = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
    const float vs[3] = {v.x, v.y, v.z};
    const float hs[3] = {std::fabs(half.x) + thickness, std::fabs(half.y) + thickness, std::fabs(half.z) + thickness};
    // t0 to t1 is the part of the segment still inside the slabs tested so far, 0 being its start
    // and 1 its end. Each axis narrows it, and the box is missed once it is empty. On one axis, a
    // start 100 before the centre, a step of 800 and a grown half size of 10.2 leave about 0.112
    // to 0.138.
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (vs[i] == 0.0f) {
            // Without movement on this axis the division below is impossible; the start must
            // already lie between the two faces.
            if (ps[i] < -hs[i] || ps[i] > hs[i]) return false;
            continue;
        }
        float a = (-hs[i] - ps[i]) / vs[i];
        float b = (hs[i] - ps[i]) / vs[i];
        if (a > b) std::swap(a, b);
        if (a > t0) t0 = a;
        if (b < t1) t1 = b;
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace

namespace {

// The target's first-shape centre against the sight: false without a shape,
// or when the squared distance from the sight start exceeds `limit`.
bool SightTest(Task* target, const WalkerWork* w, float limit, qzVector* centre, Sight* s, float* sq) {
    // The limit is a squared distance: 160000 is 400 units, 250000 is 500. The outputs count only
    // when this returns true.
    if (!CentreOf(target, centre)) return false;
    *s = SightOf(w);
    const qzVector d = Sub(*centre, s->start);
    *sq = Dot(d, d);
    return *sq <= limit;
}

} // namespace

// Returns the squared distance as the measure, smaller being better, and 0 for no lock. Within 50
// units the yaw may be off by 45 degrees but the line must pass within 30 units; farther out it is
// about 15 degrees and 60 units.
float WalkerAimMeasure(Task* target, const WalkerWork* w) {
    qzVector c;
    Sight s;
    float sq;
    if (!SightTest(target, w, 160000.0f, &c, &s, &sq)) return 0.0f;
    const bool near = sq <= 2500.0f;
    if (YawDifference(s, c) > (near ? 0x2000 : 0xAAA)) return 0.0f;
    if (LineDistance(s, c) > (near ? 30.0f : 60.0f)) return 0.0f;
    return sq;
}

float WalkerAimMeasureBox(Task* target, const WalkerWork* w) {
    qzVector c;
    Sight s;
    float sq;
    if (!SightTest(target, w, 160000.0f, &c, &s, &sq)) return 0.0f;
    const qzVector& half = target->entity->scale;
    // The half diagonal of the box, at most 60, is a first rejection: half sizes of 30, 40 and 0
    // give 50. There is no yaw test here; the segment test after it is what drops boxes behind the
    // walker.
    float r = std::sqrt(Dot(half, half));
    if (r > 60.0f) r = 60.0f;
    if (LineDistance(s, c) > r) return 0.0f;
    if (!SegmentMeetsBox(s.start, s.vector, target->entity->pos, half, 0.2f)) return 0.0f;
    return sq;
}

float WalkerAimMeasurePlayer(Task* target, const WalkerWork* w) {
    qzVector c;
    Sight s;
    float sq;
    // Another player is taken only from beyond 50 and up to 500 units, and within about 6 degrees
    // of yaw, much narrower than for enemies.
    if (!SightTest(target, w, 250000.0f, &c, &s, &sq) || sq <= 2500.0f) return 0.0f;
    if (YawDifference(s, c) > 0x444) return 0.0f;
    if (LineDistance(s, c) > 30.0f) return 0.0f;
    return sq;
}

Task* WalkerLockFromList(int count, Task* const* list, const WalkerWork* w, float* measure) {
    float best = kNoMeasure;
    Task* winner = nullptr;
    for (int i = 0; i < count; ++i) {
        Task* t = list[i];
        if (!t || !t->entity) continue;
        const float m = t->entity->mode == 23 ? WalkerAimMeasureBox(t, w) : WalkerAimMeasure(t, w);
        if (m <= 0.0f || !Alive(t)) continue;
        const EnemyWork* enemy = EnemyWorkOf(t);
        // A held slot keeps a target from getting a second marker. Targets without an enemy work
        // are passed over, since they have no slot to hold one.
        if (!enemy || enemy->lockOnMarker || (enemy->flags & kEnemyDamaged)) continue;
        // Safe to read without a check: a measure above 0 means the centre was found, which needs
        // collision data with at least one shape.
        const CollisionShape& shape = t->entity->colli->shapes[0];
        if (shape.attribute == 13 || ((shape.damage >> 2) & 3) == 3 || (shape.flags & kShapeDisabled)) continue;
        if (m < best) {
            best = m;
            winner = t;
        }
    }
    *measure = best;
    return winner;
}

Task* WalkerLockOtherPlayer(Task* other, const WalkerWork* w, float* measure) {
    *measure = kNoMeasure;
    if (!other || !other->entity) return nullptr;
    const float m = WalkerAimMeasurePlayer(other, w);
    if (m <= 0.0f || Dead(other)) return nullptr;
    auto* work = static_cast<PlayerWork*>(other->work4);
    if (!IsWalkerWork(work)) return nullptr;
    if (reinterpret_cast<WalkerWork*>(work)->lockSlot) return nullptr;
    const CollisionShape& shape = other->entity->colli->shapes[0];
    if (shape.attribute == 13 || ((shape.damage >> 2) & 3) == 3) return nullptr;
    if (work->powerUpFlags & (kPowerInvincible | kPowerMissed)) return nullptr;
    *measure = m;
    return other;
}

// --- The chain ---

void WalkerLockChainAppend(WalkerWork* w, Task* marker) {
    WalkerLockMarker* m = MarkerOf(marker);
    m->previous = m->next = nullptr;
    if (!w->lockChain) {
        w->lockChain = marker;
        // Keeps the name and exec of the first marker's target, so the marker's target must be set
        // before it is appended.
        if (m->target) {
            w->bookkeeping[0] = m->target->name;
            w->bookkeeping[1] = reinterpret_cast<const void*>(m->target->exec);
        }
        return;
    }
    Task* last = w->lockChain;
    while (MarkerOf(last)->next) last = MarkerOf(last)->next;
    MarkerOf(last)->next = marker;
    m->previous = last;
}

void WalkerLockChainRemove(WalkerWork* w, Task* marker) {
    // Asked before the unlinking, which moves the head. When the first marker leaves, the
    // bookkeeping passes to the new first one's target; when the chain empties, the old entries
    // stay.
    const bool first = w->lockChain == marker;
    ChainUnlink(&w->lockChain, marker);
    if (first && w->lockChain) {
        if (Task* target = MarkerOf(w->lockChain)->target) {
            w->bookkeeping[0] = target->name;
            w->bookkeeping[1] = reinterpret_cast<const void*>(target->exec);
        }
    }
}

// --- Markers ---

namespace {

void ReleaseTargetSlot(WalkerLockMarker* m, Task* marker) {
    // The slot is cleared only if it still names this marker, so a later marker's hold is not
    // lost. A marker whose target was cleared finds no slot here.
    if (Task** slot = WalkerTargetLockSlot(m->target))
        if (*slot == marker) *slot = nullptr;
}

} // namespace

// Gives back all that a marker holds while it locks: the target's slot, its place in the lock
// count, the aim point and its link in the chain. It must run once for each marker.
void WalkerLockMarkerRelease(Task* task) {
    WalkerLockMarker* m = MarkerOf(task);
    if (!m) return;
    WalkerWork* owner = WalkerOwner(m->player);
    ReleaseTargetSlot(m, task);
    if (!owner) return;
    if (owner->lockCount > 0) --owner->lockCount;
    // The aim point points into this marker's own work, so it has to be dropped before that work
    // goes away.
    if (owner->aimPoint == &m->targetPoint) owner->aimPoint = nullptr;
    WalkerLockChainRemove(owner, task);
}

// The release after the hand-over. It leaves the chain alone, which by then belongs to the volley:
// Tally takes dead markers out of it and must read their kills while their work still exists.
void WalkerLockMarkerFiredRelease(Task* task) {
    WalkerLockMarker* m = MarkerOf(task);
    if (!m) return;
    WalkerWork* owner = WalkerOwner(m->player);
    ReleaseTargetSlot(m, task);
    if (!owner) return;
    if (owner->volleyCount > 0) --owner->volleyCount;
    if (owner->aimPoint == &m->targetPoint) owner->aimPoint = nullptr;
}

namespace {
// The enemy work's destructor, below this folder, releases a held lock
// through this.
const bool g_lockOnReleaseHookSet = [] {
    // Runs during static initialisation; the constant exists only to make that happen.
    EnemyLockOnReleaseHook = ObjectLinkRelease;
    return true;
}();
} // namespace

void ObjectLinkRelease(EnemyWork* enemy) {
    if (!enemy) return;
    if (Task* marker = enemy->lockOnMarker) {
        WalkerLockMarker* m = MarkerOf(marker);
        if (m->fired && m->target && m->target->setEntry)
            m->target->setEntry->flags &= static_cast<std::uint16_t>(~0x8001u);
        // With the target gone the marker ends itself on its next run, and its release no longer
        // reaches into the enemy's work.
        m->target = nullptr;
    }
    enemy->lockOnMarker = nullptr;
}

void WalkerBlastKillCredit(Task* task) {
    if (!task || !task->entity || !task->entity->colli) return;
    CollisionInfo* info = task->entity->colli;
    if (info->lastOwnShape == -1 || !info->lastOther) return;
    if (info->lastOwnShape < info->shapeCount && (info->shapes[info->lastOwnShape].flags & 0x800000u)) return;
    CollisionHitRecord* hit = CollisionHitByType1(task);
    // Mode 7 is what the homing laser gives a marker when it turns into a blast, so the other
    // task's work4 is read as a marker and the kill is added to it. The volley's Tally turns it
    // into score later.
    if (!hit || !hit->other || !hit->other->entity || hit->other->entity->mode != 7) return;
    if (auto* m = MarkerOf(hit->other)) ++m->kills;
}

void WalkerLockMarkerExec(Task* task) {
    WalkerLockMarker* m = MarkerOf(task);
    WalkerWork* owner = WalkerOwner(m->player);
    if (!owner || !m->target || StageFrameCounter <= 1 || Dead(m->target) ||
        (m->target->parent && Dead(m->target->parent))) {
        task->exec = TaskDelete;
        // A marker that is still locking is released at once, so that the lock count, the chain
        // and the slot are right from now on. Clearing the destructor keeps the later deletion
        // from giving the count back a second time. A fired marker waits for its destructor.
        if (task->destructor == WalkerLockMarkerRelease) {
            WalkerLockMarkerRelease(task);
            task->destructor = nullptr;
        }
        task->display = nullptr;
        return;
    }
    if (m->age < 7) ++m->age;
    // Set by WalkerLaserPickNext when this marker's turn comes. The same task then becomes the
    // laser, keeping its work and its destructor, so the volley count is given back only when the
    // laser or its blast ends.
    if (m->shootNow) {
        EntityData* e = task->entity;
        const qzVector dir = owner->nodeDirections[kWalkerDirGunForward];
        e->pos = owner->nodePoints[kWalkerPointGunBase];
        // From here on the entity's scale holds the flight direction and its counter the laser's
        // age; the blast later uses scale x and y for its radius and the limit of it.
        e->scale = dir;
        e->counter = 0;
        CollisionInit(task, &kWalkerLaserShape, 1, 1);
        task->exec = WalkerHomingLaser;
        task->display = WalkerHomingLaserDisplay;
        SePlay((owner->head.upgradeBits & 0x400100u) ? 0x2011 : 0x2010);
        const qzVector behind = Sub(e->pos, Scale(dir, 10.0f));
        const qzVector g = Scale(GravityDirection, 0.1f);
        const qzVector tail = owner->head.physicsKind == 6 ? Sub(Scale(dir, -1.0f), g) : Sub(g, dir);
        WalkerPuffRise(m->player, &behind, &tail);
        // StepRecoil adds 0x2000 a step until the angle wraps to 0. The barrel is drawn half a
        // unit back at 0x4000, a full unit at 0x8000, and is home again after six steps.
        owner->recoilAngle = 0x4000;
        VibrationStart(m->player, 3, 25, 0);
        return;
    }
    // A locking marker lives while its walker aims, a fired one while it is busy. The destructor
    // does the giving back here.
    if ((m->fired && !owner->busy) || (!m->fired && !owner->aiming)) {
        task->exec = TaskDelete;
        return;
    }
    qzVector c;
    if (CentreOf(m->target, &c)) m->targetPoint = c;
    // The first marker to find the aim point empty supplies it. The weapon step empties it again
    // on each step of a volley, so the pointer is renewed from a marker that still runs.
    if (!owner->aimPoint) owner->aimPoint = &m->targetPoint;
}

void WalkerLockOnSearch(WalkerWork* w) {
    if (!w->aiming || w->lockCount >= kLockMax) return;
    float m2, m3;
    Task* c2 = WalkerLockFromList(CollisionPrevEnemyCounts[0], CollisionLists.tasks[2], w, &m2);
    Task* c3 = WalkerLockFromList(CollisionPrevEnemyCounts[1], CollisionLists.tasks[3], w, &m3);
    Task* winner = c2;
    float best = m2;
    // The nearest candidate wins; at equal distance the first list goes before the second, and an
    // enemy before the other player.
    if (c3 && (!c2 || m3 < m2)) {
        winner = c3;
        best = m3;
    }
    const int self = w->head.playerIndex;
    Task* otherTask = PlayerTasks[self == 0 ? 1 : 0];
    float mp;
    if (Task* other = WalkerLockOtherPlayer(otherTask, w, &mp))
        if (mp > 0.0f && mp < (winner ? best : kNoMeasure)) winner = other;
    if (!winner) return;
    // The search stops here and does not fall back to the next best, so a target of these modes
    // that is nearest along the sight shields what lies behind it.
    if (winner->entity->mode == 22 || winner->entity->mode == 23) return;

    Task* walker = PlayerTasks[self];
    if (!walker) return;
    Task* marker = TaskCreateChild(kTaskEntity, WalkerLockMarkerExec, walker);
    if (!marker) return;
    marker->work4 = MemCallocTagged(1, sizeof(WalkerLockMarker), kSource, __LINE__);
    if (!marker->work4) {
        TaskDelete(marker);
        return;
    }
    marker->display = WalkerLockMarkerDisplay;
    marker->destructor = WalkerLockMarkerRelease;
    WalkerLockMarker* m = MarkerOf(marker);
    m->player = static_cast<std::uint8_t>(self);
    CentreOf(winner, &m->targetPoint);
    m->target = winner;
    WalkerLockChainAppend(w, marker);
    // The slot, the chain and the count are taken together; WalkerLockMarkerRelease, already set
    // as the destructor, gives back the same three.
    if (Task** slot = WalkerTargetLockSlot(winner)) *slot = marker;
    ++w->lockCount;
    w->locked = 1;
    w->lockPoint = m->targetPoint;
    // The weapon step counts this down before it searches again. A lock on one step allows the
    // next search eight steps later, and until the timer reaches 0 the sight line is drawn to the
    // lock point.
    w->lockSearchTimer = 7;
    SePlay(0x200F);
}

// --- The volley ---

namespace {

WalkerScoreWork* ScoreOf(Task* task) { return static_cast<WalkerScoreWork*>(task->work4); }

void Tally(WalkerScoreWork* s) {
    Task* marker = s->firstMarker;
    while (marker) {
        WalkerLockMarker* m = MarkerOf(marker);
        // Read before the unlinking, which clears the marker's links.
        Task* next = m->next;
        if (Dead(marker) || (marker->parent && Dead(marker->parent))) {
            ChainUnlink(&s->firstMarker, marker);
            // Each kill climbs the ladder by one: score 4 with two kills becomes 6. The kills are
            // used up on the way, so they are not counted twice.
            for (; m->kills > 0; --m->kills) s->score = static_cast<std::int16_t>(ScoreStep(s->score));
        }
        marker = next;
    }
}

// Every marker of the chain, dead ones too, is given to the volley count:
// the caller has moved all of them there from the lock count.
void HandOver(Task* first) {
    for (Task* marker = first; marker; marker = MarkerOf(marker)->next) {
        MarkerOf(marker)->fired = 1;
        // Only a destructor that is still the locking one is exchanged. A marker already released
        // has none, and giving it one would take from the volley count twice.
        if (marker->destructor == WalkerLockMarkerRelease) marker->destructor = WalkerLockMarkerFiredRelease;
    }
}

int CountValid(Task* first) {
    int valid = 0;
    for (Task* marker = first; marker; marker = MarkerOf(marker)->next) {
        WalkerLockMarker* m = MarkerOf(marker);
        if (WalkerLockTargetValid(m->target)) {
            m->valid = 1;
            ++valid;
        }
    }
    return valid;
}

} // namespace

// Lets one laser go for each tick of the weapon step: the waiting marker whose target point is
// nearest to the player. The tick is used up only when a marker was found.
void WalkerLaserPickNext(WalkerScoreWork* s) {
    WalkerWork* owner = WalkerOwner(s->player);
    if (!owner || !owner->laserTick || !s->firstMarker) return;
    const EntityData* e = PlayerEntities[s->player];
    if (!e) return;
    Task* best = nullptr;
    float bestDistance = 0.0f;
    for (Task* marker = s->firstMarker; marker; marker = MarkerOf(marker)->next) {
        WalkerLockMarker* m = MarkerOf(marker);
        if (m->shootNow) continue;
        const float d = qzVecDistance(&m->targetPoint, &e->pos);
        if (!best || d < bestDistance) {
            best = marker;
            bestDistance = d;
        }
    }
    if (!best) return;
    MarkerOf(best)->shootNow = 1;
    owner->laserTick = 0;
}

void WalkerTimeSubtractingTask(Task* task) {
    WalkerScoreWork* s = ScoreOf(task);
    if (s->firstMarker) {
        WalkerWork* owner = WalkerOwner(s->player);
        const EntityData* e = PlayerEntities[s->player];
        const int action = e ? e->action : 0;
        // When the walker is gone or out of action the volley is dropped: the markers are unlinked
        // and the score is zeroed first, so the destructor shows nothing.
        if (!owner || (owner->head.powerUpFlags & kPowerMissed) || action == 15 || action == 57) {
            Tally(s);
            while (Task* marker = s->firstMarker) ChainUnlink(&s->firstMarker, marker);
            s->score = 0;
            TaskDelete(task);
            return;
        }
        Tally(s);
        WalkerLaserPickNext(s);
        return;
    }
    // Once the last marker has left the chain the score waits 61 runs and is shown on the next.
    // Zeroing it afterwards keeps the destructor from showing it again.
    if (++s->frameCounter <= 61) return;
    if (s->score > 0) ShowScore(s, true);
    s->score = 0;
    TaskDelete(task);
}

// Reached with a score left only if the task is deleted before it showed the score itself; it is
// then shown without the voice.
void WalkerTimeSubtractingEnd(Task* task) {
    WalkerScoreWork* s = ScoreOf(task);
    if (!s || s->score <= 0) return;
    ShowScore(s, false);
    s->score = 0;
}

Task* WalkerVolleyStart(int player, Task* first) {
    Task* task = TaskCreateWithWork(kTaskEntity, 5, WalkerTimeSubtractingTask, "WalkerTimeSubtractingTask");
    if (task) {
        task->work4 = MemCallocTagged(1, sizeof(WalkerScoreWork), kSource, __LINE__);
        if (!task->work4) {
            TaskDelete(task);
            task = nullptr;
        }
    }
    // Done before the null check, because the caller has already moved these markers to the volley
    // count and they need the matching release with or without a volley.
    HandOver(first);
    if (!task) {
        // Without a volley the markers end at once, out of any chain; their
        // release gives back the volley count they were moved to.
        while (first) {
            Task* next = MarkerOf(first)->next;
            MarkerOf(first)->previous = MarkerOf(first)->next = nullptr;
            first->exec = TaskDelete;
            first = next;
        }
        return nullptr;
    }
    WalkerScoreWork* s = ScoreOf(task);
    s->firstMarker = first;
    s->player = static_cast<std::uint8_t>(player);
    Tally(s);
    const int valid = CountValid(s->firstMarker);
    // Starting below 0 makes the first valid lock worth nothing: 1 lock scores 0, 7 score 6, 8
    // score 8, 9 score 10, and 11 or more 20. What the Tally above added is overwritten.
    s->score = -1;
    for (int i = 0; i < valid; ++i) s->score = static_cast<std::int16_t>(ScoreStep(s->score));
    task->destructor = WalkerTimeSubtractingEnd;
    return task;
}

// --- Lasers and blasts ---

void WalkerHomingLaser(Task* task) {
    WalkerLockMarker* m = MarkerOf(task);
    WalkerWork* owner = WalkerOwner(m->player);
    EntityData* e = task->entity;
    if (!owner || !m->target || StageFrameCounter <= 1) {
        EndTask(task);
        return;
    }
    if (Dead(m->target) || (m->target->parent && Dead(m->target->parent))) {
        task->exec = TaskDelete;
        return;
    }
    CentreOf(m->target, &m->targetPoint);
    qzVector dir = e->scale;
    qzVector to = Sub(m->targetPoint, e->pos);
    const float len = std::sqrt(Dot(to, to));
    if (len == 0.0f) {
        to = dir;
    } else {
        to = Scale(to, 1.0f / len);
        // A target exactly behind gives an opposite direction, and at weight 15 the blend below
        // would cancel to a zero vector that cannot be normalised. The small nudge breaks the tie.
        if (Dot(to, dir) == -1.0f) to = Add(to, Scale(owner->oppositeNudge, 0.1f));
    }
    const int age = e->counter;
    const bool slow = TwoPlayerMode || (PlayerEntities[1] && PlayerEntities[1]->mode == 3);
    float weight;
    if (!slow) {
        // The share of 30 given to the target's direction. At age 10 the new direction is 20 parts
        // old and 10 parts target; from age 30 on the laser points straight at it.
        weight = static_cast<float>(age < 30 ? age : 30);
    } else if (age <= 15) {
        weight = static_cast<float>(age);
    } else {
        // The slow laser never gives the target more than half. After age 15 it steers only if the
        // target lies within about 5 degrees of its course, and otherwise flies straight on, so it
        // can be dodged.
        weight = Dot(to, dir) >= std::cos(0x38E * (6.2831855f / 65536.0f)) ? 15.0f : 0.0f;
    }
    dir = Add(Scale(dir, 30.0f - weight), Scale(to, weight));
    qzVecNormalize(&dir);
    e->scale = dir;
    const qzVector previous = e->pos;
    e->pos = Add(e->pos, Scale(dir, slow ? 1.7f : 5.0f));
    WalkerTrailCreate(&e->pos, &previous, m->player);
    if (ClipObjectByDistance(task, 250000.0f)) {
        EndTask(task);
        return;
    }
    if (CollisionInfo* info = e->colli) {
        for (int i = 0; i < info->hitCount && i < kCollisionHits; ++i)
            if (info->hits[i].other && info->hits[i].other != PlayerTasks[m->player]) {
                EndTask(task);
                return;
            }
    }
    // Arrival. A mode 8 target gets a spark, a walker with the upgrade turns the laser into a
    // blast, and otherwise the laser ends; in each case the target is marked hurt.
    if (qzVecDistance(&e->pos, &m->targetPoint) < 4.0f) {
        EntityData* te = m->target->entity;
        if (te->mode == 8) {
            WalkerSparkPieceCreate(m->player, &e->pos, &dir);
            EndTask(task);
        } else if (owner->head.upgradeBits & 0x400100u) {
            // Scale x becomes the blast's radius and y its limit. At 3 units a step it takes 16
            // steps from 2 to 50.
            e->scale.x = 2.0f;
            e->scale.y = 50.0f;
            e->mode = 7;
            e->index = static_cast<std::uint8_t>(age);
            if (e->colli && e->colli->shapeCount) {
                if (TwoPlayerMode)
                    e->colli->shapes[0].flags &= ~0x40000u;
                else
                    e->colli->shapes[0].flags |= 0x40000u;
            }
            task->exec = WalkerLaserBlast;
            task->display = WalkerLaserBlastDisplay;
            CollisionListAdd(task);
        } else {
            EndTask(task);
        }
        te->flags |= kEntityHurt;
        if (te->colli && te->colli->type != 0)
            if (EnemyWork* enemy = EnemyWorkOf(m->target)) {
                enemy->catcher = static_cast<std::uint8_t>(m->player);
                // Counted even when the task was just ended: the work is still there, and Tally
                // collects the kill when it finds the dead marker.
                if (enemy->flags & kEnemyLaserKillCounts) ++m->kills;
            }
        return;
    }
    if (age > 4 && m->target->entity->colli && m->target->entity->colli->type == 0) CollisionListAdd(task);
    ++e->counter;
}

void WalkerLaserBlast(Task* task) {
    WalkerLockMarker* m = MarkerOf(task);
    EntityData* e = task->entity;
    if (!WalkerOwner(m->player) || StageFrameCounter <= 1) {
        EndTask(task);
        return;
    }
    e->scale.x = FloatApproach(e->scale.x, e->scale.y, 3.0f);
    if (CollisionInfo* info = e->colli) {
        // The collision shape and the overall radius must both follow the growing blast, or it
        // would go on hitting at its old size.
        if (info->shapeCount) info->shapes[0].a = e->scale.x;
        info->radius = e->scale.x;
    }
    if (ClipObjectByDistance(task, 250000.0f)) {
        EndTask(task);
        return;
    }
    if (e->scale.x < e->scale.y) {
        CollisionListAdd(task);
        ++e->index;
    } else {
        EndTask(task);
    }
}

// --- The weapon step ---

namespace {

bool WeaponsLive(int action) {
    return action <= 14 || action == 17 || action == 18 || action == 51 || (action >= 60 && action <= 66);
}

void StepBarrel(WalkerWork* w) {
    // From the 0x3000 set by Fire the angle takes 13 steps to wrap to 0. The step runs during the
    // cooldown, whose 13 steps for kinds 6 and 7 just cover it.
    if ((w->head.upgradeBits & 0x200080u) && w->barrelAngle != 0) w->barrelAngle = (w->barrelAngle + 0x1000) & 0xF000;
}

void StepRecoil(WalkerWork* w) {
    if (w->recoilAngle != 0) w->recoilAngle = (w->recoilAngle + 0x2000) & 0xF000;
}

void Fire(EntityData* e, WalkerWork* w) {
    PlayerWork& h = w->head;
    const int p = h.playerIndex;
    Task* task = PlayerTasks[p];
    const qzVector& muzzle = w->nodePoints[kWalkerPointMuzzle];
    // The walker's own speed is added, so a shot always leaves faster than the walker moves: at
    // speed 2 it flies at 5.
    const qzVector v = Scale(w->nodeDirections[kWalkerDirShot], std::fabs(h.speed.x) + 3.0f);
    if (h.upgradeBits & 0x200000u) {
        WalkerBazookaCreate(task, &muzzle, &v);
        WalkerMuzzleSmokeA(p, &v, &muzzle);
        VibrationStart(p, 4, 15, 0);
        w->barrelAngle = 0x3000;
        SePlay(0x2013);
    } else if (h.upgradeBits & 0x80u) {
        WalkerBazookaCreate(task, &muzzle, &v);
        WalkerMuzzleSmokeB(p, &v, &muzzle);
        VibrationStart(p, 4, 15, 0);
        w->barrelAngle = 0x3000;
        SePlay(0x2013);
    } else {
        WalkerBulletCreate(task, &v, &muzzle);
        VibrationStart(p, 4, 45, 0);
        SePlay(0x2012);
    }
    // Steps of held button in which the sight may search for locks; only holding uses them up.
    // Each shot fills it again.
    w->lockWindow = 360;
    w->fireCooldown = static_cast<std::int8_t>(h.physicsKind == 6 || h.physicsKind == 7 ? 13
                                               : h.physicsKind == 13                  ? 8
                                                                                      : 20);
    if ((e->mode == 3 || TwoPlayerMode) && static_cast<std::int16_t>(h.noControlTimer) <= 0 && (e->flags & 3)) {
        // Firing slows the walker to the first limit below its speed. With limits of 8, 4, 2 and
        // 1, a speed of 5 drops to 4; a speed below all of them is kept.
        for (float limit : {h.physics.topSpeed, h.physics.runSpeed, h.physics.jogSpeed, h.physics.walkSpeed})
            if (h.speed.x > limit) {
                h.speed.x = limit;
                break;
            }
    }
}

void TurnGunTowardAim(WalkerWork* w) {
    qzVector to = Sub(*w->aimPoint, w->nodePoints[kWalkerPointGunBase]);
    qzVector fwd = w->nodeDirections[kWalkerDirGunForward];
    to.y = 0.0f;
    fwd.y = 0.0f;
    if (Dot(to, to) == 0.0f || Dot(fwd, fwd) == 0.0f) return;
    qzVecNormalize(&to);
    qzVecNormalize(&fwd);
    const qzVector up = {0.0f, 1.0f, 0.0f};
    // The angle is measured from the gun's forward as last drawn, which already contains the gun
    // yaw, so the yaw is added to get the full target angle.
    const int target = AngleBetween(&up, &to, &fwd) + w->gunYaw;
    w->gunYaw = AngleApproach(target, 0xC00, w->gunYaw);
}

// Fills or drains the two blends that DrawGauges reads. The first fills in about 40 steps and
// drains in about 20. Action 54 freezes both, and outside the live actions they can only drain.
void Gauges(WalkerWork* w, bool live, int action) {
    if (live && (TwoPlayerMode || StageNumber == 29)) {
        if (action == 54) return;
        const int p = w->head.playerIndex & 1;
        if (LagFlags[p][1]) {
            if (w->special2Blend < 1.0f) w->special2Blend = FloatApproach(w->special2Blend, 1.0f, 0.025f);
        } else if (EventHoldMask == 0 && w->special2Blend > 0.0f) {
            w->special2Blend = FloatApproach(w->special2Blend, 0.0f, 0.05f);
        }
        if (w->head.physicsKind == 7) {
            if (LagFlags[p][2]) {
                const float top = static_cast<float>(WalkerCannonFrames() - 1);
                if (w->special3Frame < top) w->special3Frame = FloatApproach(w->special3Frame, top, 0.1f);
            } else if (EventHoldMask == 0 && action != 65 && w->special3Frame > 0.0f) {
                w->special3Frame = FloatApproach(w->special3Frame, 0.0f, 0.1f);
            }
        }
        return;
    }
    if (!live && EventHoldMask == 0) {
        if (w->special2Blend > 0.0f) w->special2Blend = FloatApproach(w->special2Blend, 0.0f, 0.05f);
        if (w->special3Frame > 0.0f) w->special3Frame = FloatApproach(w->special3Frame, 0.0f, 0.1f);
    }
}

} // namespace

void WalkerWeaponUpdate(Task* task, EntityData* e, PlayerMoveWork* move, WalkerWork* w) {
    (void)task;
    (void)move;
    PlayerWork& h = w->head;
    const int p = h.playerIndex;
    const int action = e->action;
    // Outside these actions nothing can be fired or locked: the timers are cleared and the gun,
    // barrel, recoil and body turn ease back to rest.
    if (!WeaponsLive(action)) {
        w->fireCooldown = 0;
        StepBarrel(w);
        w->lockWindow = 0;
        w->volleyTimer = 0;
        w->gunYaw = AngleApproach(0, 0xC00, w->gunYaw);
        StepRecoil(w);
        w->bodyTurn = AngleApproach(0, 0x200, w->bodyTurn);
        w->spinAngle += 0x200;
        Gauges(w, false, action);
        return;
    }
    // A press during the cooldown is not remembered. A shot fills the lock window before the test
    // below, so a button kept down starts the sight on the same step.
    if (w->fireCooldown > 0) {
        --w->fireCooldown;
        StepBarrel(w);
    } else if (ButtonBXPressed[p & 7] && action != 61 && action != 62) {
        Fire(e, w);
    }
    if (!(h.physicsKind == 7 && h.costume == 1) && ButtonBXHeld[p & 7] && w->lockWindow > 0) {
        --w->lockWindow;
        w->aiming = 1;
        if (w->lockSearchTimer <= 0)
            WalkerLockOnSearch(w);
        else
            --w->lockSearchTimer;
        qzVector end = w->lockPoint;
        if (!w->locked)
            end = Add(w->nodePoints[kWalkerPointSightStart], w->nodeDirections[kWalkerDirSight]);
        else if (w->lockSearchTimer <= 0)
            w->locked = 0;
        WalkerSightLineCreate(PlayerTasks[p], &w->nodePoints[kWalkerPointSightStart], &end);
        SePlayTimed(0x200E, e, 0, 0, 3);
    }
    // Set before the hand-over below, since a fired marker ends itself when its walker is not
    // busy.
    if (w->volleyCount > 0 || w->lockCount > 0) w->busy = 1;
    if (!ButtonBXHeld[p & 7] && w->lockCount > 0) {
        // The count moves before WalkerVolleyStart, whose markers give back to the volley count.
        // It is added, as an earlier volley may still be flying: 2 in flight and 3 locked make 5.
        // Emptying the chain lets new locks start their own.
        w->volleyCount = static_cast<std::int16_t>(w->volleyCount + w->lockCount);
        Task* chain = w->lockChain;
        w->lockCount = 0;
        w->lockChain = nullptr;
        WalkerVolleyStart(p, chain);
    }
    if (w->volleyCount > 0) {
        // A tick comes every ninth step. The gun turns toward the aim point only while the timer
        // is at 4 or less, the last five steps before a tick.
        if (w->volleyTimer <= 0) {
            w->laserTick = 1;
            w->volleyTimer = 8;
        } else {
            --w->volleyTimer;
        }
        if (w->volleyTimer <= 4 && w->aimPoint) TurnGunTowardAim(w);
        w->aimPoint = nullptr;
    } else {
        w->volleyTimer = 8;
        w->gunYaw = AngleApproach(0, 0xC00, w->gunYaw);
    }
    StepRecoil(w);
    if (action != 61 && action != 62 && action != 65) {
        std::int32_t stick;
        if (!w->aiming)
            w->bodyTurn = AngleApproach(0, 0x200, w->bodyTurn);
        else if (PlayerGetInputAngle(e, &h, &stick, nullptr))
            w->bodyTurn = AngleApproach(static_cast<std::int16_t>(e->rot.y - stick), 0x1000, w->bodyTurn);
    }
    w->spinAngle += 0x200;
    if (h.physicsKind == 6 && w->jetFlameTimer > 0) {
        if (w->jetFlameTimer > 96) w->jetFlameTimer = 95;
        const float i = static_cast<float>(w->jetFlameTimer) / 95.0f;
        const qzVector& jet = w->nodeDirections[kWalkerDirJet];
        const qzVector v = Scale(jet, -0.5f * std::sqrt(Dot(h.speed, h.speed)));
        const qzVector at = Add(w->nodePoints[kWalkerPointJetNozzle], Scale(jet, i + 6.5f));
        WalkerJetCreate(p, 3, &v, &at, i);
        --w->jetFlameTimer;
    }
    Gauges(w, true, action);
}
