// The sliding bridge "BRIDGE" of the prisons: a walkway slab that slides 140
// units out along its local -x axis to meet an elevator parked near its far
// end and slides home when none waits there. Moving land only.
#include "src/stage_kit/prison/prison_movers.h"

#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kSource = "prison_bridge";

PrisonBridgeWork* WorkOf(const Task* task) { return static_cast<PrisonBridgeWork*>(task->work2); }

// The centre lies 67.5 units along local -x from the bridge's current position, so the dust goes
// with the slab at either end of its slide.
void Dust(const EntityData* e, float halfX) {
    const qzVector mid = PrisonTurnY({-67.5f, 0.0f, 0.0f}, e->rot.y);
    const qzVector at{e->pos.x + mid.x, e->pos.y + mid.y, e->pos.z + mid.z};
    const qzAngle3 turn{0, e->rot.y, 0};
    EffSpawnDustRectB(&at, halfX, 33.0f, &turn, 7.0f, 0.7f, 0.1f);
}

// Player 1 on the side of local x > 0 of the bridge.
bool PlayerOnNearSide(const EntityData* e) {
    // With no first player the answer is false, which keeps a row with needsPlayerSide from
    // starting.
    const EntityData* p = PlayerEntities[0];
    if (!p) return false;
    const qzVector d{p->pos.x - e->pos.x, p->pos.y - e->pos.y, p->pos.z - e->pos.z};
    // Turning the world offset by -rot.y undoes the bridge's own turn, so the sign of x alone
    // tells the side. The offset is taken from the current position, so the dividing line moves
    // with the slab.
    return PrisonTurnY(d, -e->rot.y).x > 0.0f;
}

// Action 1 means at home or on the way out, 2 means at the far end or on the way home. It flips on
// arrival, so during a slide it still names the end the bridge left.
void Slide(Task* task, PrisonBridgeWork* w) {
    EntityData* e = task->entity;
    const PrisonBridgeRow& row = *w->row;
    const qzVector target = e->action == 1 ? w->farEnd : w->home;
    const qzVector d{target.x - e->pos.x, target.y - e->pos.y, target.z - e->pos.z};
    const float remaining = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Full steps are taken while more than one step remains, then the position snaps to the
    // target. At speed 1.5 the 140 units take 93 steps to 139.5 and a 94th frame to snap. The test
    // also keeps a distance of zero out of the division.
    if (remaining > row.speed) {
        const float k = row.speed / remaining;
        e->pos.x += d.x * k, e->pos.y += d.y * k, e->pos.z += d.z * k;
        // A negative slideSe means a silent slide.
        if (row.slideSe >= 0) SePlayTimed(row.slideSe, task, 1, 0, 10);
        return;
    }
    e->pos = target;
    Dust(e, 128.0f);
    e->mode = 0;
    e->action = e->action == 1 ? 2 : 1;
    w->springVelocity = 0.3f;
}

// The index counts frames in which the bridge's end agrees with the elevator's presence, up to
// 120. A mismatch starts a slide from a full count only, and clears the count whether or not the
// slide starts.
void Rest(Task* task, PrisonBridgeWork* w) {
    EntityData* e = task->entity;
    const bool wanted = PrisonElevatorParkedNear(w->farEnd) != nullptr;
    const bool there = e->action == 2;
    if (wanted == there) {
        if (e->index < 120) ++e->index;
        return;
    }
    if (e->index >= 120 && (!w->row->needsPlayerSide || PlayerOnNearSide(e))) {
        Dust(e, 135.0f);
        e->mode = 1;
        w->springVelocity = -0.15f;
    }
    e->index = 0;
}

void Create(Task* task, const PrisonBridgeRow& row) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<PrisonBridgeWork*>(MemCallocTagged(1, sizeof(PrisonBridgeWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    w->row = &row;
    task->exec = PrisonBridgeExec;
    task->display = PrisonBridgeDisplay;
    task->destructor = PrisonBridgeDestructor;
    EntityData* e = task->entity;
    e->action = 1;
    e->mode = 0;
    // A full count lets the bridge slide on its first frame if an elevator calls for it.
    e->index = 120;
    e->counter = 0;
    // Home must be taken before the user byte can move the bridge, since the far end is measured
    // from this same point.
    w->home = e->pos;
    const qzVector out = PrisonTurnY({-140.0f, 0.0f, 0.0f}, e->rot.y);
    w->farEnd = {e->pos.x + out.x, e->pos.y + out.y, e->pos.z + out.z};
    if (PlacementGetUserByte(task) & 1) {
        e->action = 2;
        e->pos = w->farEnd;
    }
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol(row.land))) {
        // Each bridge moves its own copy of the land object, so the library's template stays
        // unchanged.
        std::memcpy(&w->land, templ, sizeof(qzObject));
        w->land.pos[0] = e->pos.x, w->land.pos[1] = e->pos.y, w->land.pos[2] = e->pos.z;
        w->land.ang[0] = 0, w->land.ang[1] = e->rot.y, w->land.ang[2] = 0;
        LandDynamicAdd(PrisonLandFlags(PrisonModelRadius(w->land) + 15.0f), &w->land, task);
        w->registered = true;
    }
}

} // namespace

const PrisonBridgeRow kPrisonBridgeRows[2] = {{1.5f, -1, true, "o_tp_bridge_land", "o_tp_bridge", &Stage09ObjTex},
                                              {8.0f, 4, false, "o_rn_bridge_land", "o_rn_bridge", &Stage11ObjTex}};

// The four amplitudes add up to 0.96, so the wave never lifts or lowers the slab by more than
// that.
float PrisonBridgeBob(int t) {
    return qzSinAng(t * 12432) * 0.12f + qzSinAng(t * 3728) * 0.15f + qzSinAng(t * 240) * 0.19f +
           qzSinAng(t * 19) * 0.5f;
}

void ObjectTpBridge(Task* task) { Create(task, kPrisonBridgeRows[0]); }
void ObjectRnBridge(Task* task) { Create(task, kPrisonBridgeRows[1]); }

void PrisonBridgeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    PrisonBridgeWork* w = WorkOf(task);
    EntityData* e = task->entity;
    // This is taken before any movement and includes last frame's bob, so the difference from the
    // later position covers slide, wave and spring together, and riders are carried by all three.
    const qzVector before{e->pos.x, e->pos.y + w->bob, e->pos.z};
    if (e->mode == 1) Slide(task, w);
    else Rest(task, w);
    // The mode is read again after Slide or Rest: the counter starts on the launch frame and stops
    // on the arrival frame. At rest the wave therefore holds its value and just the spring moves.
    if (e->mode == 1) ++e->counter;
    w->bob = PrisonBridgeBob(e->counter);
    // A damped spring pulls the displacement back to zero. An arrival kick of 0.3 gives velocity
    // and displacement 0.282, then velocity 0.124 and displacement 0.406, and then the pull turns
    // it back.
    w->springVelocity = w->springVelocity * 0.94f - w->springDisplacement * 0.5f;
    w->springDisplacement += w->springVelocity;
    w->bob += w->springDisplacement;
    const qzVector after{e->pos.x, e->pos.y + w->bob, e->pos.z};
    PrisonCarryWrite(task, {after.x - before.x, after.y - before.y, after.z - before.z});
    w->land.pos[0] = after.x, w->land.pos[1] = after.y, w->land.pos[2] = after.z;
    if (w->land.model) {
        const qzVector c = PrisonModelCentre(w->land);
        if (PlayerWithinRadius(&c, PrisonModelRadius(w->land) + 15.0f)) e->flags |= 0x100;
        else e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
}

void PrisonBridgeDisplay(Task* task) {
    const PrisonBridgeWork* w = WorkOf(task);
    const qzModel* slab = w ? PrisonModel(w->row->slab) : nullptr;
    // The matrix is pushed only when there is a slab to draw, so this return leaves nothing to
    // pop.
    if (!slab || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(w->row->tex);
    ModelDrawSorted(slab);
    qzMtxPop();
}

void PrisonBridgeDestructor(Task* task) {
    PrisonBridgeWork* w = WorkOf(task);
    if (!w) return;
    // The end is stored for the next Create, which reads bit 0. A bridge removed in mid-slide is
    // stored at the end it left.
    if (task->setEntry) task->setEntry->user = task->entity->action == 2 ? 1 : 0;
    // The land object lives inside the work, so it must be unregistered before the work is freed.
    if (w->registered) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
