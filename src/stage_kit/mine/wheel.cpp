// The wheel machinery of stages 06 and 07.
#include "src/stage_kit/mine/wheel.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <algorithm>

// Runs turning-wheel scenery in two designs. In the row-driven one, WheelCreate fills a work block
// from a row and hooks up the other callbacks; WheelExec then advances the entity's counter, which
// WheelDisplay uses as the turning angle of the model's children. The heavy wheel uses two tasks:
// the parent builds up and damps a spin and writes the resulting angle into its child's rotation,
// and the child turns its own land to match and works out how far that moves the players. Land
// nodes live inside the work blocks, so the destructors unregister them before freeing.
const WheelRow WheelRowMotool = {"o_pm_motool_land", "o_pm_motool", &Stage06MotoolTex};
const WheelRow WheelRowRailR = {nullptr, "o_pm_railobjbr", &Stage06RailWheelTex};
const WheelRow WheelRowRailL = {nullptr, "o_pm_railobjbl", &Stage06RailWheelTex};

namespace {

constexpr const char* kSource = "o_pm_rcc";
constexpr const char* kHeavySource = "o_cm_motool";
// Angle units per degree: a full turn is 65536 units, and 65536 / 360 is about 182.044.
constexpr float kDegree = 182.044f;

const CollisionShape kMotoolShape = {0, kShapeOrientedCylinder, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 30.0f, 3.0f, 0.0f,
                                     0, 0, 0, 0};

using platform::crt::Rand01;

// A nonzero command byte exempts the task from the range check in both WheelCreate and WheelExec;
// the test comes first there, so the clip call is not even made.
bool Marked(const Task* task) { return task->entity->command != 0; }

// Keeps bit 0x100 of the entity's flags in step with whether a player is within the land's radius
// plus 15 of its centre. The same margin of 15 is added when the land's size class is chosen.
void NearFlag(EntityData* e, const qzObject& land, const qzVector& centre) {
    if (!land.model) return;
    if (PlayerWithinRadius(&centre, MineModelRadius(land) + 15.0f))
        e->flags |= 0x100;
    else
        e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void PlaceLand(qzObject* land, const qzObject& templ, const EntityData* e) {
    MineNodeFromTemplate(land, templ, e);
}

qzMatrix Rotation(const qzAngle3& a) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotZ(&m, a.z);
    qzMtxRotY(&m, a.y);
    qzMtxRotX(&m, a.x);
    return m;
}

// Undoes Rotation: the inverse of a product is the inverses in reverse order, so X comes first
// here and Z last, each with its angle negated. Changing the order in one function means changing
// it in the other.
qzMatrix Inverse(const qzAngle3& a) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotX(&m, -a.x);
    qzMtxRotY(&m, -a.y);
    qzMtxRotZ(&m, -a.z);
    return m;
}

void HeavyWheelDestructor(Task* task) {
    auto* w = static_cast<HeavyWheelWork*>(task->work2);
    if (!w) return;
    // The registered node is part of the work block, so it has to leave the land list before the
    // block is freed.
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kHeavySource, __LINE__);
    task->work2 = nullptr;
}

void HeavyWheelPartDestructor(Task* task) {
    auto* w = static_cast<HeavyWheelPartWork*>(task->work2);
    if (!w) return;
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kHeavySource, __LINE__);
    task->work2 = nullptr;
}

// Builds the turning part as a child at the parent's position and rotation. If the child or its
// work block cannot be allocated, the wheel goes on without a part; HeavyWheelExec checks for a
// missing child.
void HeavyWheelPartStart(Task* parent) {
    Task* child = TaskCreateChild(kTaskEntity | kTaskWork3, HeavyWheelPartExec, parent);
    if (!child) return;
    auto* w = static_cast<HeavyWheelPartWork*>(MemCallocTagged(1, sizeof(HeavyWheelPartWork), kHeavySource, __LINE__));
    if (!w) {
        // The child has no work block yet, so it is told to delete itself before a destructor is
        // set.
        child->exec = TaskDelete;
        return;
    }
    child->work2 = w;
    child->destructor = HeavyWheelPartDestructor;
    EntityData* e = child->entity;
    e->pos = parent->entity->pos;
    e->rot = parent->entity->rot;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol("o_cm_mitool_wheel_land"))) {
        PlaceLand(&w->land, *templ, e);
        if (w->land.model) {
            LandDynamicAdd(0x8400001u | MineLandSizeClass(MineModelRadius(w->land) + 15.0f), &w->land, child);
            w->landAdded = 1;
        }
        w->centre = MineModelCentre(w->land, e);
    }
}

} // namespace

// Takes the point's offset from the pivot into the piece's own frame with the old rotation, brings
// it back out with the new one, and returns the difference. A point 10 above the pivot, carried
// through a quarter turn about X, ends level with the pivot, so the result is -10 in y and 10 one
// way or the other in z. Equal rotations give zero, apart from rounding.
qzVector CarryByRotation(const qzVector& point, const qzVector& pivot, const qzAngle3& from, const qzAngle3& to) {
    const qzVector rel = {point.x - pivot.x, point.y - pivot.y, point.z - pivot.z};
    const qzVector local = qzMtxApply(Inverse(from), rel, false);
    const qzVector moved = qzMtxApply(Rotation(to), local, false);
    return {moved.x - rel.x, moved.y - rel.y, moved.z - rel.z};
}

// --- Stage 06's engine ---

void WheelCreate(Task* task, const WheelRow* row) {
    // The range check comes before the allocation, so a clipped task has no work block to release.
    if (!Marked(task) && ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<WheelWork*>(MemCallocTagged(1, sizeof(WheelWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    w->texList = row->texList;
    w->display = static_cast<const qzObject*>(DataLibGetSymbol(row->model));
    // Without a model the display callback stays unset, but the task still runs and can still have
    // land.
    if (w->display) task->display = WheelDisplay;
    task->exec = WheelExec;
    task->destructor = WheelDestructor;
    // Decoration rows stop here, with neither land nor a collision shape; WheelExec tests
    // landAdded and colli for that reason.
    if (!row->land) return;
    const EntityData* e = task->entity;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol(row->land))) {
        PlaceLand(&w->land, *templ, e);
        if (w->land.model) {
            LandDynamicAdd(1u | MineLandSizeClass(MineModelRadius(w->land) + 15.0f), &w->land, task);
            w->landAdded = 1;
        }
        w->centre = MineModelCentre(w->land, e);
    }
    CollisionInit(task, &kMotoolShape, 1, 4);
}

void WheelExec(Task* task) {
    if (!Marked(task) && ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<WheelWork*>(task->work2);
    EntityData* e = task->entity;
    if (w->landAdded) NearFlag(e, w->land, w->centre);
    if (e->colli) CollisionListAdd(task);
    // scale.x is the speed in degrees per frame: 2 adds 364 units. The cast back to 16 bits wraps
    // the angle at a full turn, and a negative speed turns the other way. The wheels stand still
    // while time is stopped.
    if (TimeStopMask == 0) e->counter = static_cast<std::uint16_t>(e->counter + static_cast<std::int32_t>(e->scale.x * kDegree));
}

void WheelDisplay(Task* task) {
    const auto* w = static_cast<const WheelWork*>(task->work2);
    if (!w->display || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    // These bits are set only after the early return above and cleared again before the last pop;
    // leaving the loop by break also passes that clearing line.
    qzControlFlags |= 0x2400u;
    qzTexListSetCurrent(w->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (const auto* model = static_cast<const qzModel*>(w->display->model.get())) ModelDrawSorted(model);
    // Walks the direct children only, each inside its own push and pop so that one wheel's
    // transform does not reach the next.
    for (const qzObject* node = w->display->child.get(); node; node = node->sibling.get()) {
        if (!qzMtxPush()) break;
        qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
        // The spin goes on before the child's own heading, so a wheel is first turned to face its
        // way and then rolled about the object's X axis. Swapping the two would roll each wheel
        // about its own turned axis.
        if (e->counter) qzMtxRotXOrTop(nullptr, e->counter);
        qzMtxRotYOrTop(nullptr, node->ang[1]);
        if (const auto* model = static_cast<const qzModel*>(node->model.get())) ModelDrawSorted(model);
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void WheelDestructor(Task* task) {
    auto* w = static_cast<WheelWork*>(task->work2);
    if (!w) return;
    if (w->landAdded) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}

void ObjectPmMotool(Task* task) { WheelCreate(task, &WheelRowMotool); }
void ObjectPmRailObjBR(Task* task) { WheelCreate(task, &WheelRowRailR); }
void ObjectPmRailObjBL(Task* task) { WheelCreate(task, &WheelRowRailL); }

// --- Stage 07's heavy wheel ---

void HeavyWheelFeed(HeavyWheelWork* w) {
    // Takes at most 0.008 a frame. The last, smaller portion is subtracted from itself and leaves
    // exactly 0, which the equality test in HeavyWheelExec relies on. A full impulse of 1.5 lasts
    // about 188 frames.
    const float m = std::min(0.008f, w->impulse);
    w->impulse -= m;
    // While the impulse lasts the spin climbs towards 0.008 * 0.988 / 0.012, about 0.66 degrees
    // per frame; afterwards it loses 1.2 percent a frame.
    w->spin = (w->spin + m) * 0.988f;
}

void ObjectCmMitool(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<HeavyWheelWork*>(MemCallocTagged(1, sizeof(HeavyWheelWork), kHeavySource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = HeavyWheelExec;
    task->display = HeavyWheelDisplay;
    task->destructor = HeavyWheelDestructor;
    EntityData* e = task->entity;
    // Starts at a random angle. Even a factor of 1 gives 65535.84, which still fits in 16 bits.
    e->counter = static_cast<std::uint16_t>(Rand01() * 360.0f * kDegree);
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol("o_cm_mitool_land"))) {
        PlaceLand(&w->land, *templ, e);
        if (w->land.model) {
            LandDynamicAdd(0x81u | MineLandSizeClass(MineModelRadius(w->land) + 15.0f), &w->land, task);
            w->landAdded = 1;
        }
        w->centre = MineModelCentre(w->land, e);
    }
    HeavyWheelPartStart(task);
    w->impulse = 0.0f;
}

void HeavyWheelExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<HeavyWheelWork*>(task->work2);
    EntityData* e = task->entity;
    // Uses the spin left by the previous frame, since HeavyWheelFeed runs further down.
    e->counter = static_cast<std::uint16_t>(e->counter + static_cast<std::int32_t>(w->spin * kDegree));
    if (w->landAdded) NearFlag(e, w->land, w->centre);
    // Once the impulse is spent, each frame has a 0.5 percent chance of a new one, so the pause
    // averages about 200 frames.
    if (w->impulse == 0.0f && Rand01() < 0.005f) w->impulse += Rand01() * 1.5f;
    HeavyWheelFeed(w);
    // The part is the first child. Only its rotation is written here; its own exec compares that
    // with the angles still held in its land node to find this frame's turn.
    if (Task* child = task->firstChild; child && child->entity)
        child->entity->rot.x = e->rot.x + e->counter;
}

void HeavyWheelPartExec(Task* task) {
    auto* w = static_cast<HeavyWheelPartWork*>(task->work2);
    if (!w || !w->land.model) return;
    EntityData* e = task->entity;
    const qzAngle3 from = {w->land.ang[0], w->land.ang[1], w->land.ang[2]};
    const qzVector pivot = {w->land.pos[0], w->land.pos[1], w->land.pos[2]};
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        // Each player has seven words in the carry block, and the displacement goes in the last
        // three: words 4 to 6 for player 0 and 11 to 13 for player 1.
        for (int p = 0; p < 2; ++p) {
            const EntityData* player = PlayerEntities[p];
            if (!player) continue;
            const qzVector d = CarryByRotation(player->pos, pivot, from, e->rot);
            carry->w[p * 7 + 4].f = d.x;
            carry->w[p * 7 + 5].f = d.y;
            carry->w[p * 7 + 6].f = d.z;
        }
    }
    // Must follow the carry step: until now the land node held the previous angles, and copying
    // earlier would make every displacement zero.
    w->land.ang[0] = e->rot.x, w->land.ang[1] = e->rot.y, w->land.ang[2] = e->rot.z;
    NearFlag(e, w->land, w->centre);
}

qzTexList* HeavyWheelTexList() { return StageObjectTexList(kHeavyWheelTexName, &Stage07ObjTex); }

void HeavyWheelDisplay(Task* task) {
    const auto* root = static_cast<const qzObject*>(DataLibGetSymbol("o_cm_mitool"));
    if (!root || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(HeavyWheelTexList());
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (const auto* model = static_cast<const qzModel*>(root->model.get())) ModelDrawSorted(model);
    if (const qzObject* wheel = root->child.get()) {
        // No second push is needed: the wheel's offset and spin build on the root's transform, and
        // nothing is drawn after it.
        qzMtxTranslateOrTop(nullptr, wheel->pos[0], wheel->pos[1], wheel->pos[2]);
        if (e->counter) qzMtxRotXOrTop(nullptr, e->counter);
        if (const auto* model = static_cast<const qzModel*>(wheel->model.get())) ModelDrawSorted(model);
    }
    qzMtxPop();
}
