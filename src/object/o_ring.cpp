// The placed ring and the SG ring: pickup and reward, the thunder barrier's
// pull, the ground follow of rings on moving floors, and the one task that
// draws every ring and shade from the shared draw list.
#include "src/object/o_ring.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/figure/characters.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_item.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {
constexpr const char* kSource = "o_ring";
// The sphere's size of 5 matches the proximity radius that ObjectRing sets on the collision info;
// change both together.
CollisionShape MakeRingShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0xB0;
    s.flags = (1u << 19) | (1u << 21) | (1u << 22);
    s.a = 5.0f;
    return s;
}
} // namespace

// One shape serves all placed rings by address, so writing to it at run time would alter each of
// them at once.
CollisionShape RingShape = MakeRingShape();
RingModelSet RingModels;
// Head of a singly linked list that owns its records. A ring keeps a borrowed pointer in spare2,
// and RingModelExec or RingModelFree does the freeing.
RingDrawRecord* RingDrawList;
// Set when a record is marked released, so that RingModelExec walks the list just on those runs.
std::uint8_t RingDrawSweep;
Task* RingModelTask;
int RingPhase;

// Cycles through 0 to 8 and hands out the value before the step. Rings started one after another
// thus begin their nine-run ground countdown at different points, which spreads the height queries
// over frames.
int RingNextPhase() {
    const int p = RingPhase;
    RingPhase = RingPhase >= 8 ? 0 : RingPhase + 1;
    return p;
}

namespace {

RingWork* WorkOf(Task* t) { return static_cast<RingWork*>(t->work2); }
RingGroupSlot* SlotOf(Task* t) { return static_cast<RingGroupSlot*>(t->spare1.p); }
RingDrawRecord* RecordOf(Task* t) { return static_cast<RingDrawRecord*>(t->spare2.p); }

bool HasMissed(int n) { return PlayerWorks[n] && (PlayerWorks[n]->powerUpFlags & kPowerMissed); }

using platform::crt::Rand01;

// A ring without a record is skipped. ObjectRing calls this before it moves the ring, so the
// record holds the position and angles left by the previous run.
void CopyToRecord(Task* task) {
    RingDrawRecord* r = RecordOf(task);
    if (!r) return;
    const EntityData* e = task->entity;
    r->position = e->pos;
    r->facing = e->rot.y;
    r->shadeAngles = e->rot;
    r->shadeHeight = e->scale.y;
}

// Marks the group's slot collected and unlinks both sides first, so that RingRelease finds no slot
// to touch. It also ends rings that GroundFollow dropped, which therefore count as collected in
// their group too.
void Collect(Task* task) {
    if (RingGroupSlot* s = SlotOf(task)) {
        s->flags |= kRingSlotCollected;
        s->ring = nullptr;
        task->spare1.p = nullptr;
    }
    if (task->setEntry) ObjectRetire(task);
    else task->exec = TaskDelete;
}

// Ground follow: a check every 9th frame near the camera; a ground that moved
// 8 or more away drops the ring as a loose ring.
void GroundFollow(Task* task) {
    EntityData* e = task->entity;
    auto& countdown = reinterpret_cast<std::int8_t&>(e->command);
    // A negative countdown means that following was never switched on for this ring. The test must
    // come before the decrement, or the byte would keep counting down and wrap.
    if (e->scale.y == kRingNoGround || (WorkOf(task)->flags & 1) || countdown < 0) return;
    // From 8, eight runs bring the countdown to 0 and return; the ninth reaches -1, falls through
    // to the check and starts again at 8.
    if (--countdown >= 0) return;
    countdown = 8;
    const CameraView* cam = CameraViews[0];
    if (!cam) return;
    const float dx = cam->position.x - e->pos.x, dy = cam->position.y - e->pos.y, dz = cam->position.z - e->pos.z;
    // Compares squared distances: 160000 is 400 squared, so rings 400 or more from the first
    // camera skip the height query.
    if (!(dx * dx + dy * dy + dz * dz < 160000.0f)) return;
    std::int32_t angles[3];
    const float h = GroundHeightAt(e->pos.x, e->pos.y, e->pos.z, angles);
    const float diff = h - e->scale.y;
    // With the stored ground at 20 and the new one at 25, the ring rises by 5 and keeps its height
    // above the floor. The new height is stored so that the next check measures from it.
    if (std::fabs(diff) < 8.0f) {
        e->pos.y += diff;
        e->scale.y = h;
        return;
    }
    // The next run goes to Collect, which removes this ring without a reward; the loose ring
    // created below takes its place, 10 lower and with a random angle.
    e->action = 3;
    const qzVector drop{e->pos.x, e->pos.y - 10.0f, e->pos.z};
    TobitiriCreate(&drop, static_cast<std::int32_t>(Rand01() * 65536.0f));
}

// Spin, pull and ground follow of a live ring (placed or SG).
void LiveStep(Task* task, bool registers) {
    EntityData* e = task->entity;
    // RingMagnetStep adds the ring to the collision list itself when it returns 1, so the add
    // below belongs to the other branch. Clearing the ground height also stops GroundFollow from
    // then on, since it returns early without one.
    if (RingMagnetStep(task)) {
        e->scale.y = kRingNoGround;
    } else {
        if (registers) CollisionListAdd(task);
        // A full turn is 0x10000, so a step of 0x16C (364) takes about 180 runs.
        if (!TimeStopMask) e->rot.y += 0x16C;
    }
    GroundFollow(task);
}

// Start-up shared by both rows; false when the work cannot be had.
bool Start(Task* task, bool mayFloat) {
    EntityData* e = task->entity;
    auto* w = static_cast<RingWork*>(MemCallocTagged(1, sizeof(RingWork), kSource, __LINE__));
    if (!w) {
        // The destructor is not installed yet at this point, so RingRelease does not run for a
        // ring that failed to start.
        task->exec = TaskDelete;
        return false;
    }
    task->work2 = w;
    // A placed scale.x of -1 asks for ground following; other values store -1, which GroundFollow
    // reads as off. This has to be read before scale.x is overwritten below.
    reinterpret_cast<std::int8_t&>(e->command) =
        static_cast<std::int8_t>(e->scale.x == -1.0f ? RingNextPhase() : -1);
    // The low 16 bits of the placed rot.x equal to 1 mark a floating ring: no ground height, hence
    // no shade and no following. Otherwise rot.x is replaced by the ground's tilt.
    if (mayFloat && (e->rot.x & 0xFFFF) == 1) {
        w->flags |= 1;
        e->scale.y = kRingNoGround;
    } else {
        std::int32_t angles[3];
        e->scale.y = GroundHeightAt(e->pos.x, e->pos.y, e->pos.z, angles);
        e->rot.x = angles[0];
        e->rot.z = angles[2];
    }
    e->action = 1;
    e->mode = kRingKind;
    e->scale.x = -2.0f;
    e->scale.z = -4.0f;
    task->destructor = RingRelease;
    return true;
}

} // namespace

// Does nothing for a player number outside 0 and 1 or a player flagged as missed. Callers set the
// ring's action to 3 beforehand, so the ring vanishes even when no reward is given. A score of 0
// still gives the ring, the health and the sound.
void RingReward(int player, int score) {
    if (player < 0 || player > 1 || HasMissed(player)) return;
    if (score) ScoreAdd(score);
    RingsAdd(player, 1);
    PlayerAddWalkerHealth(player, 0.1f);
    SePlayForPlayer(player);
}

void ObjectRing(Task* task) {
    EntityData* e = task->entity;
    if (ClipObjectByPlacementRange(task)) {
        // Also before start-up: the group linked the slot when it made the ring.
        if (RingGroupSlot* s = SlotOf(task)) {
            // Clearing spare1 matters here: RingRelease would otherwise clear the unloaded flag
            // again through it.
            s->flags |= kRingSlotUnloaded;
            s->ring = nullptr;
            task->spare1.p = nullptr;
        }
        return;
    }
    CopyToRecord(task);
    switch (e->action) {
    case 0:
    case 2: {
        // Action 2 starts a ring that belongs to a group: its slot is linked back and no longer
        // counts as unloaded. Action 0 is a ring without a group, so spare1 must not be taken for
        // a slot.
        if (e->action == 2) {
            if (RingGroupSlot* s = SlotOf(task)) {
                s->flags &= ~kRingSlotUnloaded;
                s->ring = task;
            }
        } else {
            task->spare1.p = nullptr;
        }
        if (!Start(task, true)) return;
        CollisionInitShared(task, &RingShape, 1, 6);
        if (CollisionInfo* c = e->colli) {
            c->flags |= kColliProximity;
            c->radius = 5.0f;
        }
        if (RingDrawRecord* r = RingDrawRecordAdd()) {
            r->owner = task;
            task->spare2.p = r;
            CopyToRecord(task);
            // Overrides the height just copied, so the shade stays off until the next run's
            // CopyToRecord.
            r->shadeHeight = kRingNoGround;
        }
        break;
    }
    case 1:
        if (Task* toucher = CollisionHitByPlayerTask(task)) {
            // Leaving state 1 before the reward ensures that one touch pays once. Collect follows
            // on the next run.
            e->action = 3;
            RingReward(TaskGetPlayerNumber(toucher), 10);
            RingPickupSparkle(task);
            break;
        }
        LiveStep(task, true);
        break;
    case 3: Collect(task); break;
    default: break;
    }
}

// --- SG rings ---

namespace {

// The shade ellipse under a ring: at height h below (x, z), tilted by the
// ground's angles and laid across the ring's facing.
void ShadeDraw(float x, float h, float z, const qzAngle3& angles) {
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, h, z);
    qzMtxRotZOrTop(nullptr, angles.z);
    qzMtxRotXOrTop(nullptr, angles.x);
    qzMtxRotYOrTop(nullptr, angles.y);
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.5f, 0.0f);
    qzMtxScale(0.8f, 1.0f, 0.4f);
    qzModelDraw(RingModels.shade);
    qzMtxPop();
}

// An SG ring's own shade, a little above the ground it stands on.
void SgRingShadeDraw(const EntityData* e) {
    if (!RingModels.shade) return;
    qzTexListSetCurrent(RingModels.shadeTexList);
    ShadeDraw(e->pos.x, e->scale.y + 0.2f, e->pos.z, e->rot);
}

void SgRingDisp(Task* task) {
    const EntityData* e = task->entity;
    const int viewer = CameraViewIndex & 7;
    // Each viewer has one bit in the mask; without it the ring and its shade stay invisible in
    // that view unless ObjectOverride is set.
    if (!(HuntersViewMask & (1u << viewer)) && !ObjectOverride) return;
    if (e->scale.y != kRingNoGround && e->scale.y != 1000000.0f) SgRingShadeDraw(e);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    RingChunkDraw();
    qzMtxPop();
}

} // namespace

void ObjectSgRing(Task* task) {
    EntityData* e = task->entity;
    if (ClipObjectByPlacementRange(task)) return;
    switch (e->action) {
    case 0:
        if (!Start(task, false)) return;
        task->display = SgRingDisp;
        break;
    case 1:
        // SG rings are picked up by distance, within 14 of a player this query accepts, instead of
        // by a collision hit.
        if (const int n = SunglassesPlayerNear(&e->pos, 14.0f); n >= 0) {
            e->action = 3;
            RingReward(n, 10);
            RingPickupSparkle(task);
            break;
        }
        LiveStep(task, false);
        break;
    case 3: Collect(task); break;
    default: break;
    }
}

// --- Shared pieces ---

void RingPickupSparkle(Task* task) {
    const EntityData* e = task->entity;
    const qzVector up{0.0f, 0.02f, 0.0f};
    for (int k = 4; k >= 1; --k) {
        // Four quarter turns with falling heights: k = 4 gives angle 0 at 5.7 above the ring's
        // position, k = 1 gives 0xC000 at 0.3, so the sparkles form a descending spiral.
        const std::int32_t a = (4 - k) * 0x4000;
        const qzVector p{e->pos.x + qzSinAng(a) * 4.0f, e->pos.y + k * 1.8f - 1.5f, e->pos.z + qzCosAng(a) * 4.0f};
        EffSpawnRingSparkleFast(&p, &up, 2.5f);
    }
}

int RingMagnetStep(Task* task) {
    EntityData* e = task->entity;
    int chosen = -1;
    float best = 0.0f;
    for (int n = 0; n < 2; ++n) {
        if (!PlayerWorks[n] || !PlayerEntities[n] || !(PlayerWorks[n]->powerUpFlags & kPowerThunderBarrier)) continue;
        const float d = qzVecDistance(&e->pos, &PlayerEntities[n]->pos);
        // Two barrier holders at exactly the same distance cancel out, and the ring behaves as if
        // there were none.
        if (chosen >= 0 && d == best) return 0;
        if (chosen < 0 || d < best) {
            chosen = n;
            best = d;
        }
    }
    if (chosen < 0) return 0;
    const EntityData* p = PlayerEntities[chosen];
    const float d = best;
    // The pull begins within 50, but a nonzero counter keeps it going once it has begun, even if
    // the player outruns that range.
    if (d < 50.0f || e->counter != 0) {
        // At distance 40 the factor is 40 * 1.3 / 50 = 1.04; with a player speed of 4 the step is
        // (2 + 1) * 1.04 = 3.12. Below about 33 the floor of 0.85 applies.
        float factor = std::fmin(d, 50.0f) * 1.3f / 50.0f;
        factor = std::fmax(0.85f, std::fmin(5.0f, factor));
        const float step = (qzVecLength(&PlayerWorks[chosen]->speed) * 0.5f + 1.0f) * factor;
        qzVector target = p->pos;
        // Aims at the centre of the player's first collision shape, falling back to the entity
        // position when there is none.
        if (p->colli && p->colli->shapes && p->colli->shapeCount) CollisionShapeWorldCenter(p, &p->colli->shapes[0], &target);
        qzVector dir{target.x - e->pos.x, target.y - e->pos.y, target.z - e->pos.z};
        // A ring exactly on the target has no direction to normalize, so it stays put for this
        // run.
        if (qzVecLength(&dir) > 0.0f) {
            qzVecNormalize(&dir);
            e->pos.x += dir.x * step;
            e->pos.y += dir.y * step;
            e->pos.z += dir.z * step;
        }
        ++e->counter;
    }
    if (RingWork* w = WorkOf(task)) w->spin += 3.0f;
    CollisionListAdd(task);
    return 1;
}

// Creates the shared draw task on first need and pushes the new record at the head of the list. On
// null the caller's ring still works but is not drawn.
RingDrawRecord* RingDrawRecordAdd() {
    if (!RingModelTask) {
        Task* t = TaskCreate(1, RingModelExec, "RingModelExec");
        if (!t) return nullptr;
        t->display = RingModelDisp;
        t->displayAfterSorted = RingShadeDisp;
        t->destructor = RingModelFree;
        RingModelTask = t;
    }
    auto* r = static_cast<RingDrawRecord*>(MemCallocTagged(1, sizeof(RingDrawRecord), kSource, __LINE__));
    if (!r) return nullptr;
    r->shadeHeight = kRingNoGround;
    r->next = RingDrawList;
    RingDrawList = r;
    return r;
}

void RingRelease(Task* task) {
    if (RingDrawRecord* r = RecordOf(task)) {
        // The record is marked, not freed, because it is still linked in the list; RingModelExec
        // unlinks it later. Clearing owner keeps RingModelFree from writing to a task that is
        // gone.
        r->hidden = 1;
        r->released = 1;
        r->owner = nullptr;
        RingDrawSweep = 1;
        task->spare2.p = nullptr;
    }
    if (RingGroupSlot* s = SlotOf(task)) {
        s->flags &= ~kRingSlotUnloaded;
        s->ring = nullptr;
        task->spare1.p = nullptr;
    }
    MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

void RingChunkDraw() {
    if (!RingModels.chunk) return;
    // Set on each call, since SgRingDisp may just have selected the shade's texture list.
    qzTexListSetCurrent(RingModels.texList);
    qzChunkModelDrawCached(RingModels.chunk);
}

// --- The draw task ---

void RingModelExec(Task* task) {
    if (RingDrawSweep) {
        // Walking by the address of the link lets the head and inner records be unlinked alike;
        // after a removal the link stays, as it already points at the next record.
        RingDrawRecord** link = &RingDrawList;
        while (RingDrawRecord* r = *link) {
            if (r->released) {
                *link = r->next;
                MemFreeTagged(r, kSource, __LINE__);
            } else {
                link = &r->next;
            }
        }
        RingDrawSweep = 0;
    }
    // Gone at once, not on the next run: a ring that starts later in this
    // frame (a restart's placement pass) must find no draw task and make a
    // new one, or this task's release would take its record with it.
    if (!RingDrawList) TaskDelete(task);
}

namespace {
bool HasShade(float h) { return h != kRingNoGround && h != 1000000.0f; }
} // namespace

void RingModelDisp(Task*) {
    if (DisplayPause) return;
    const int fog = qzFog.mode != 0 && FogOnFlag;
    if (fog) qzFogSwitch(0);
    qzTexListSetCurrent(RingModels.texList);
    for (const RingDrawRecord* r = RingDrawList; r; r = r->next) {
        if (r->hidden || r->released) continue;
        qzVector view;
        qzPointTransform(&qzViewMatrix, &r->position, &view, 0);
        const float depth = -view.z;
        // Skips rings 10 or more behind the camera.
        if (depth <= -10.0f) continue;
        // Nearer rings get the lower index: depth 100 is past 65 but under 130, so it uses
        // detail[1].
        const qzModel* m = RingModels.detail[depth < 65.0f ? 0 : depth < 130.0f ? 1 : 2];
        if (!m || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, r->position.x, r->position.y, r->position.z);
        qzMtxRotYOrTop(nullptr, r->facing);
        qzModelDraw(m);
        qzMtxPop();
    }
    if (fog) qzFogSwitch(1);
}

void RingShadeDisp(Task*) {
    if (DisplayPause || !RingModels.shade) return;
    qzTexListSetCurrent(RingModels.shadeTexList);
    for (const RingDrawRecord* r = RingDrawList; r; r = r->next) {
        // A hidden ring (a loose ring blinking) keeps its shade; a released
        // record belongs to a ring that is gone and waits for the sweep.
        if (r->released || !HasShade(r->shadeHeight)) continue;
        ShadeDraw(r->position.x, r->shadeHeight, r->position.z, r->shadeAngles);
    }
}

void RingModelFree(Task* task) {
    // Rings still alive lose their record with the list.
    while (RingDrawRecord* r = RingDrawList) {
        RingDrawList = r->next;
        // The ring may outlive this task, so its pointer is cleared before the record is freed;
        // CopyToRecord and RingRelease then see null and skip it.
        if (r->owner && r->owner->spare2.p == r) r->owner->spare2.p = nullptr;
        MemFreeTagged(r, kSource, __LINE__);
    }
    RingDrawSweep = 0;
    // Lets the next RingDrawRecordAdd create a fresh draw task.
    if (RingModelTask == task) RingModelTask = nullptr;
}
