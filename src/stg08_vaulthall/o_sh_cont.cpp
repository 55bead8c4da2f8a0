// The hall's walkable pieces, each shown and walked only on the camera's side
// of the hall's floor: the sliding freight container "CONT" that carries its
// riders, the fixed hall pieces "DOBJF" and the platform "STAGE".
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/player/pl_land_collision.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

constexpr const char* kContSource = "o_sh_cont";
constexpr const char* kDobjSource = "o_sh_dobj";
constexpr const char* kStageSource = "o_sh_stage";
// Frames spent waiting at each end of the track. ContTravelStep adds them to the crossing time of
// both legs.
constexpr int kRest = 30;

const CollisionShape kContShape = {0, kShapeBox, 0x77, 0, 0, {0.0f, -6.0f, 0.0f}, 38.0f, 4.0f, 28.0f, 0, 0, 0, 0};

// The false argument leaves the matrix's translation out, so this turns an offset or direction and
// never places a point. Callers add the position themselves.
qzVector Turned(const qzVector& v, std::int32_t rotY) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, rotY);
    return qzMtxApply(m, v, false);
}

// A node without a model gives 0, so callers that add a margin still get a usable distance.
float Radius(const qzObject& node) {
    const auto* m = static_cast<const qzBasicModel*>(node.model.get());
    return m ? m->radius : 0.0f;
}

// The model's centre is stored relative to the node, so it is turned by the node's Y angle and
// then moved to its position. The other two angles can be ignored because NodeFrom sets them to
// zero.
qzVector Centre(const qzObject& node) {
    const auto* m = static_cast<const qzBasicModel*>(node.model.get());
    const qzVector local = m ? qzVector{m->centre[0], m->centre[1], m->centre[2]} : qzVector{0.0f, 0.0f, 0.0f};
    const qzVector t = Turned(local, node.ang[1]);
    return {node.pos[0] + t.x, node.pos[1] + t.y, node.pos[2] + t.z};
}

// The template placed at the entity: evaluation bits cleared, turned about Y.
bool NodeFrom(qzObject* node, const char* name, const EntityData* e) {
    // The symbol is a template looked up by name. It is copied into the caller's node, so placing
    // one piece never moves the template for the others.
    const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol(name));
    if (!templ) return false;
    *node = *templ;
    node->evalFlags &= ~3u;
    node->ang[0] = 0, node->ang[1] = e->rot.y, node->ang[2] = 0;
    node->pos[0] = e->pos.x, node->pos[1] = e->pos.y, node->pos[2] = e->pos.z;
    return true;
}

// Bit 0x100 is written both ways on each call, so a player who walks off clears it without any
// separate step.
void NearFlag(EntityData* e, const qzVector& at, float r) {
    if (PlayerWithinRadius(&at, r)) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

// On failure the task is set to delete itself and null comes back. Callers must return at once,
// before they install their display and destructor, which expect a work block.
template <class W> W* Alloc(Task* task, const char* source) {
    auto* w = static_cast<W*>(MemCallocTagged(1, sizeof(W), source, __LINE__));
    if (!w) task->exec = TaskDelete;
    task->work2 = w;
    return w;
}

// The registered node lives inside the work block, so the land entry has to go before the memory
// does. The model test mirrors the one made when the node was added: a node without a model was
// never registered.
template <class W> void FreeLand(Task* task, const char* source) {
    auto* w = static_cast<W*>(task->work2);
    if (!w) return;
    if (w->node.model) LandDynamicRemove(task, &w->node);
    MemFreeTagged(w, source, __LINE__);
    task->work2 = nullptr;
}

// The offset is applied after the Y turn, so it runs along the piece's own axes. A container
// offset of x = 10 slides it 10 units along its turned track, not along world X.
void DrawSorted(const EntityData* e, qzTexList* texList, const qzModel* model, const qzVector* offset) {
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (offset) qzMtxTranslateOrTop(nullptr, offset->x, offset->y, offset->z);
    // These bits are raised for this one draw and are both off again afterwards, so later draws do
    // not inherit them.
    qzControlFlags |= 0x2400u;
    ModelDrawSorted(model);
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

// The task's two spare slots hold state that outlives a frame: spare1 the collision child, spare2
// the container's settling velocity.
Task*& ContChild(Task* task) { return reinterpret_cast<Task*&>(task->spare1.p); }
float& ContVelocity(Task* task) { return task->spare2.f; }

} // namespace

// A height exactly on the split belongs to the lower side for the camera and for the object alike.
bool VaultSameSide(float cameraY, float y) {
    return (cameraY > kVaultSplitHeight && y > kVaultSplitHeight) ||
           (cameraY <= kVaultSplitHeight && y <= kVaultSplitHeight);
}

// The result is kept in index, which the display functions test against 1, so this must run in
// exec for a piece to be drawn. Without a first camera view the piece counts as being on the other
// side. Losing the side also drops the near bit 0x100.
bool VaultSideUpdate(EntityData* e) {
    const bool same = CameraViews[0] && VaultSameSide(CameraViews[0]->position.y, e->pos.y);
    e->index = same ? 1 : 0;
    if (!same) e->flags &= static_cast<std::uint16_t>(~0x100u);
    return same;
}

// --- CONT ---

void ContTravelStep(ContTravel* t, std::uint32_t frame, bool phase, float d, float p2) {
    // The added 0.1 keeps the speed above zero for the lowest parameter the caller lets through,
    // which is 0.
    const float speed = p2 + 0.1f;
    // Frames needed to cross from -d to d. With d = 50 and p2 = 0.9 the speed is 1, so h = 100,
    // one leg with its rest is l = 130 and the full cycle is 260 frames.
    const int h = static_cast<int>(std::fabs(2.0f * d / speed));
    const int l = h + kRest;
    // The place in the cycle comes from the stage's frame counter, so containers stay in step with
    // each other. The phase flag adds half a cycle: at frame 0 a phased container starts its
    // return leg at +d while an unphased one starts at -d.
    const int o = static_cast<int>((frame + (phase ? static_cast<std::uint32_t>(l) : 0u)) % static_cast<std::uint32_t>(2 * l));
    if (o < l) {
        t->direction = 0;
        if (o < h) {
            // A straight line from -d to d: with d = 50 and h = 100, frame 0 gives -50 and frame
            // 50 gives 0. If h is 0 this branch is not reached, so there is no division by zero.
            t->offsetX = 2.0f * d * static_cast<float>(o) / static_cast<float>(h) - d;
            t->count = 0;
            t->velocity = speed;
        } else {
            ++t->count;
            // The first rest frame snaps to the exact end, since the last travel frame stops one
            // step short of it.
            if (o == h) t->offsetX = d;
        }
    } else {
        t->direction = 2;
        const int o2 = o - l;
        if (o2 < h) {
            // The return leg mirrors the first, from d down to -d.
            t->offsetX = 2.0f * d * (1.0f - static_cast<float>(o2) / static_cast<float>(h)) - d;
            t->count = 0;
            t->velocity = speed;
        } else {
            ++t->count;
            if (o2 == h) t->offsetX = -d;
        }
    }
    // A count of zero means the container is still travelling. Only a resting one goes on to the
    // bounce below.
    if (t->count == 0) return;
    if (t->direction == 0) {
        // Damped bounce against the end stop. Arriving at 50 with velocity 1 gives 51, which is
        // clamped to 50 with velocity -0.6. The next frame gives 49.4, and the velocity becomes
        // 0.3 - 0.57 = -0.27.
        t->offsetX += t->velocity;
        if (t->offsetX > d) {
            t->offsetX = d;
            t->velocity *= -0.6f;
        } else {
            t->velocity = (d - t->offsetX) * 0.5f + t->velocity * 0.95f;
        }
    } else {
        // Velocity is measured towards the end being rested at, so at the -d end it is subtracted.
        t->offsetX -= t->velocity;
        if (t->offsetX < -d) {
            t->offsetX = -d;
            t->velocity *= -0.6f;
        } else {
            t->velocity = (t->offsetX + d) * 0.5f + t->velocity * 0.95f;
        }
    }
}

void ObjectShCont(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = Alloc<ContainerWork>(task, kContSource);
    if (!w) return;
    task->exec = ContExec;
    task->display = ContDisplay;
    task->destructor = ContDestructor;
    EntityData* e = task->entity;
    e->action = 0;
    if (NodeFrom(&w->node, "o_sh_cont_land", e) && w->node.model)
        LandDynamicAdd(0x8000001u | LandDynamicSizeClass(Radius(w->node) + 5.0f), &w->node, task);
    // A negative scale.y marks a container that stands still. It gets no collision child here, and
    // ContExec skips the travel step for it.
    if (e->scale.y >= 0.0f) ContChild(task) = ComObjCreateCollisionChild(task, &kContShape, 1, 0);
    ContVelocity(task) = 0.0f;
}

void ContExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    auto* w = static_cast<ContainerWork*>(task->work2);
    // On the other side of the floor nothing below runs: the container, its child and the carry
    // records keep their last values.
    if (!VaultSideUpdate(e)) return;
    const float before = w->offset.x;
    const float d = e->scale.x, p2 = e->scale.y;
    if (p2 >= 0.0f) {
        ContTravel t = {w->offset.x, e->action, e->counter, ContVelocity(task)};
        ContTravelStep(&t, StageFrameCounter, (e->rot.x & 1) != 0, d, p2);
        w->offset.x = t.offsetX;
        e->action = t.direction;
        e->counter = t.count;
        ContVelocity(task) = t.velocity;
    }
    const qzVector moved = Turned(w->offset, e->rot.y);
    const qzVector at = {e->pos.x + moved.x, e->pos.y + moved.y, e->pos.z + moved.z};
    // The child is placed in world space, so it must be given the turned offset anew whenever the
    // container moves.
    if (Task* child = ContChild(task); child && child->entity) child->entity->pos = at;
    w->node.pos[0] = at.x, w->node.pos[1] = at.y, w->node.pos[2] = at.z;
    // Riders need this frame's movement, not the total offset, hence the difference from the value
    // saved before the step.
    const qzVector delta = Turned({w->offset.x - before, 0.0f, 0.0f}, e->rot.y);
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        // One record per player: words 0 to 3 are cleared and words 4 to 6 take the movement in
        // world axes.
        for (int n = 0; n < 2; ++n) {
            TaskWord* record = carry->w + n * kRideRecordWords;
            record[0].p = nullptr;
            record[1].i = record[2].i = record[3].i = 0;
            record[4].f = delta.x, record[5].f = delta.y, record[6].f = delta.z;
        }
    }
    if (w->node.model) NearFlag(e, Centre(w->node), Radius(w->node) + 5.0f);
}

void ContDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->index != 1) return;
    const auto* w = static_cast<const ContainerWork*>(task->work2);
    DrawSorted(e, &Stage08ObjTex, static_cast<const qzModel*>(DataLibGetSymbol("o_sh_cont")), &w->offset);
}

void ContDestructor(Task* task) {
    ContChild(task) = nullptr;
    FreeLand<ContainerWork>(task, kContSource);
}

// --- DOBJF ---

const HallPieceRow HallPieceTable[kHallPieceRows] = {
    {0, nullptr, "o_sh_dobj0", "o_sh_dobj0_land"}, {0, nullptr, "o_sh_dobj1", "o_sh_dobj_land"},
    {0, nullptr, "o_sh_dobj2", "o_sh_dobj_land"},  {0, nullptr, "o_sh_dobj3", "o_sh_dobj_land"},
    {0, nullptr, "o_sh_dobj4", "o_sh_dobj_land"},
};

// Truncates, then clamps to the table: 2.9 picks row 2, -3 picks row 0 and anything too large
// picks the last row.
int HallPieceRowOf(float parameter) {
    const int row = static_cast<int>(parameter);
    return row < 0 ? 0 : row > kHallPieceRows - 1 ? kHallPieceRows - 1 : row;
}

void ObjectShDobj(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = Alloc<HallPieceWork>(task, kDobjSource);
    if (!w) return;
    task->exec = DobjExec;
    task->display = DobjDisplay;
    task->destructor = DobjDestructor;
    EntityData* e = task->entity;
    const int row = HallPieceRowOf(e->scale.x);
    e->scale.x = static_cast<float>(row);
    if (NodeFrom(&w->node, HallPieceTable[row].land, e) && w->node.model)
        LandDynamicAdd(1u | LandDynamicSizeClass(Radius(w->node) + 15.0f), &w->node, task);
    // The piece never moves, so its centre is worked out once here and reused by DobjExec.
    w->centre = Centre(w->node);
    // Loaded from the placement and written back by DobjDestructor, so the byte survives the
    // object being removed and created again.
    e->command = static_cast<std::uint8_t>(PlacementGetUserByte(task));
}

void DobjExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The result is not used: unlike the container, a hall piece stays in the collision list on
    // either side, and only its drawing depends on index.
    VaultSideUpdate(e);
    if (e->colli) CollisionListAdd(task);
    const auto* w = static_cast<const HallPieceWork*>(task->work2);
    if (w->node.model) NearFlag(e, w->centre, Radius(w->node) + 15.0f);
}

void DobjDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->index != 1) return;
    const HallPieceRow& row = HallPieceTable[HallPieceRowOf(e->scale.x)];
    auto* list = row.texList ? static_cast<qzTexList*>(DataLibGetSymbol(row.texList)) : nullptr;
    DrawSorted(e, list ? list : &Stage08ObjTex, static_cast<const qzModel*>(DataLibGetSymbol(row.model)), nullptr);
}

void DobjDestructor(Task* task) {
    FreeLand<HallPieceWork>(task, kDobjSource);
    if (task->setEntry && task->entity) task->setEntry->user = task->entity->command;
}

// --- STAGE ---

void ObjectShStage(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = Alloc<PlatformWork>(task, kStageSource);
    if (!w) return;
    task->exec = ShStageExec;
    task->display = ShStageDisplay;
    task->destructor = ShStageDestructor;
    if (NodeFrom(&w->node, "o_sh_stage_land", task->entity) && w->node.model)
        LandDynamicAdd(1u | LandDynamicSizeClass(Radius(w->node) + 5.0f), &w->node, task);
}

void ShStageExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    VaultSideUpdate(e);
    const auto* w = static_cast<const PlatformWork*>(task->work2);
    // Measured from the placement itself, not from the model's centre as for the other pieces.
    NearFlag(e, e->pos, Radius(w->node) + 15.0f);
}

void ShStageDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->index != 1) return;
    DrawSorted(e, &Stage08ObjTex, static_cast<const qzModel*>(DataLibGetSymbol("o_sh_stage")), nullptr);
}

void ShStageDestructor(Task* task) { FreeLand<PlatformWork>(task, kStageSource); }
