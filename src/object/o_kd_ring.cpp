// Hidden ring groups. Each ring waits a delay proportional to its distance
// from the point the reveal came from (the stand group's position, or the
// player nearest the group when its switch turned on), capped, so the rings
// come out nearest first. The group's mode is not kept across unloading; the
// collected rings are, through the ring group's user byte.
#include "src/object/o_kd_ring.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/object/o_gwkdai.h"
#include "src/object/o_switch.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Holds a group's rings back and then spawns them one after another. The four entry functions
// share Enter, which works out the rings' world positions once; Exec then takes the group from
// hidden through coming out to all out, letting ring i go when the entity's counter reaches its
// Delay, and HiddenRingDisplay adds the sparkles. The kind in spare2 decides what reveals the
// group and how fast. Revealed must have stored the source point before Delay can measure from it.
constexpr std::uint16_t kCounterCap = 20000;
constexpr int kCircleSound = 0x100F;
constexpr int kRowsAtOnceStage = 34;
constexpr int kRingSparkleList = 2;
constexpr int kRingSparkleTexture = 4;

enum Kind { kKdLine, kKdCircle, kSwLine, kSwCircle };

HiddenRingWork* WorkOf(Task* t) { return static_cast<HiddenRingWork*>(t->work2); }

Kind KindOf(const Task* t) { return static_cast<Kind>(t->spare2.i); }

// Besides answering, this stores the point the delays are measured from. The z rotation holds a
// number, not an angle: a stand group from 0 to 7 or a switch from 0 to 15.
bool Revealed(Task* task, HiddenRingWork* w) {
    const EntityData* e = task->entity;
    if (KindOf(task) == kKdLine || KindOf(task) == kKdCircle) {
        const int g = e->rot.z & 7;
        const Task* stand = GwkDaiTable[g];
        const bool played = (GwkDaiPlayedFlags & (1u << g)) || (stand && stand->entity && stand->entity->command == 1);
        return played && GwkDaiGroupPosition(g, &w->source);
    }
    if (!SwitchIsOn(e->rot.z & 15)) return false;
    const int n = NearestPlayer(&e->pos);
    w->source = PlayerEntities[n] ? PlayerEntities[n]->pos : e->pos;
    return true;
}

// The frame ring i comes out on, counted from the start of the reveal.
int Delay(const Task* task, const HiddenRingWork* w, int i) {
    // At 100 units a switch ring waits 20 frames and a stand ring 80. Stand rows have the low cap:
    // 160 frames, reached at 200 units.
    float k = 0.2f, cap = 10000.0f;
    switch (KindOf(task)) {
    case kKdLine:
        if (StageNumber == kRowsAtOnceStage) return 0;
        k = 0.8f, cap = 160.0f;
        break;
    case kKdCircle: k = 0.8f; break;
    default: break;
    }
    return static_cast<int>(std::fmin(qzVecDistance(&w->source, &w->group.positions[i]) * k, cap));
}

void Exec(Task* task) {
    HiddenRingWork* w = WorkOf(task);
    EntityData* e = task->entity;
    bool anyRing = false;
    for (const RingGroupSlot& s : w->group.slots) anyRing = anyRing || s.ring;
    // The range test is skipped while a ring is out, so it cannot unload the group under its own
    // rings.
    if (!anyRing && ClipObjectByPlacementRange(task)) return;
    // Asked only while hidden, so the source stays where it was at the reveal even if the player
    // moves on.
    if (e->action == kHiddenRingHidden && Revealed(task, w)) e->action = kHiddenRingComing;
    // The cap keeps the 16-bit counter from wrapping and lies above the longest delay, 10000, so
    // each ring's turn comes.
    if (e->action == kHiddenRingComing && e->counter < kCounterCap) ++e->counter;

    bool left = false, pending = false;
    for (int i = 0; i < w->group.count; ++i) {
        RingGroupSlot& s = w->group.slots[i];
        if (s.flags & kRingSlotCollected) continue;
        left = true;
        // Once the group is all out, an uncollected slot without a ring passes this test and is
        // spawned again with no delay.
        if (s.ring || e->action == kHiddenRingHidden) continue;
        if (e->action == kHiddenRingComing) {
            const int delay = Delay(task, w, i);
            // True on the two frames before the ring appears: for a delay of 80, at counts 78 and
            // 79.
            if (KindOf(task) == kKdCircle && e->counter + 3 > delay && e->counter < delay)
                SePlayTimedAt(kCircleSound, task, &e->pos.x, 1, 127, 80);
            if (e->counter < delay) {
                pending = true;
                continue;
            }
        }
        RingGroupSpawn(&w->group, i);
    }
    if (e->action == kHiddenRingComing && !pending) e->action = kHiddenRingOut;
    if (left) return;
    if (PlacementEntry* p = task->setEntry)
        p->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
    // With all rings collected, the task is deleted on its next run, not inside this one.
    task->exec = TaskDelete;
}

template <class Place> void Enter(Task* task, Kind kind, Place place) {
    if (ClipObjectByPlacementRange(task)) return;
    task->spare2.i = kind;
    // The larger size makes room for source behind the ring group's block; the cast holds only
    // while group is the first member.
    HiddenRingWork* w = static_cast<HiddenRingWork*>(static_cast<void*>(RingGroupAlloc(task, sizeof(HiddenRingWork))));
    if (!w) {
        task->exec = nullptr;
        return;
    }
    task->exec = Exec;
    task->display = HiddenRingDisplay;
    task->destructor = RingGroupFree;
    const EntityData* e = task->entity;
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // A point is tilted about x first, then turned about y, then moved: the reverse of the order
    // of these calls.
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y & 0xFFFF);
    qzMtxRotX(&m, e->rot.x & 0xFFFF);
    for (int i = 0; i < w->group.count; ++i) {
        const qzVector local = place(i, w->group.count, e->scale.x + 10.0f, e->scale.y);
        qzPointTransform(&m, &local, &w->group.positions[i], 0);
    }
}

} // namespace

// The point function gives the group its shape, the kind its trigger and timing.
void ObjectKdRingLine(Task* task) { Enter(task, kKdLine, RingLinePoint); }
void ObjectKdRingCircle(Task* task) { Enter(task, kKdCircle, RingCirclePoint); }
void ObjectSwRingLine(Task* task) { Enter(task, kSwLine, RingLinePoint); }
void ObjectSwRingCircle(Task* task) { Enter(task, kSwCircle, RingCirclePoint); }

// A sparkle in front of each ring that is out, pulled toward the camera so
// that the ring's own model does not hide it.
void HiddenRingDisplay(Task* task) {
    const HiddenRingWork* w = WorkOf(task);
    const CameraView* view = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    if (!w || !view) return;
    // Fog is off for the sparkles and set again at the end. The early return stands before this
    // call, so the two stay paired.
    if (!FogSuppressed) QXVFogSet(0, qzFog.near, qzFog.far, qzFog.colour);
    qzTexListSetCurrent(EffCommonTexLists[kRingSparkleList]);
    qzTextureSetCurrent(kRingSparkleTexture);
    BillboardStateSet(1);
    for (int i = 0; i < w->group.count; ++i) {
        if (!w->group.slots[i].ring) continue;
        const qzVector ring{w->group.positions[i].x, w->group.positions[i].y + 2.0f, w->group.positions[i].z};
        const qzVector v{ring.x - view->position.x, ring.y - view->position.y, ring.z - view->position.z};
        const float d = qzVecLength(&v);
        qzVector at = ring;
        if (d > 15.0f) {
            // Pulls the sparkle 12 units nearer: at distance 60, f is 0.8 and it is drawn 48 units
            // away. Up to 15 units it stays at the ring, so the pull never brings it within 3
            // units of the camera.
            const float f = (d - 12.0f) / d;
            at = {view->position.x + v.x * f, view->position.y + v.y * f, view->position.z + v.z * f};
        }
        BillboardDraw3D(&at, 0.0f, 1.5f, 1.5f, 0, 0xFFFFFFFFu, 0);
    }
    if (!FogSuppressed) QXVFogSet(FogOnFlag ? qzFog.mode : 0, qzFog.near, qzFog.far, qzFog.colour);
}
