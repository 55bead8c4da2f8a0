// The prison's cages "CAGE", "CAGEB", "CAGEC", "CAGED" and the drop wall
// "WALL": a fixed frame with one moving part (bars, door or panel) that opens
// by itself once the enemies of the cage's tag are gone (the wall drops when
// an elevator has stopped beside it), then settles against its stop on a
// spring. The open state outlives unloading through the placement's user
// byte; guards placed again close a cage at once.
#include "src/stg09_kitsoprison/stg09_objects.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_textures.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Runs five kinds of barrier through one state machine, with the differences between them held in
// kRows. Each ObjectTp function calls Create with its kind, which allocates the work area, sets up
// collision and attaches the callbacks. PrisonCageExec then takes the entity's mode from 0 (shut)
// through 1 (moving) to 2 (settling on the spring), and moves the collision shape to match.
// PartOffset turns the single offset value into a displacement for both collision and drawing, so
// the two agree. The destructor records a finished opening in the placement entry.
constexpr const char* kSource = "o_tp_cage";

// The shape is zeroed first, so fields not assigned here are 0. The parameter cc exists only
// because c already names the centre.
constexpr CollisionShape Box(qzVector c, float a, float b, float cc, std::uint32_t flags = 0, std::uint8_t attr = 0) {
    CollisionShape s{};
    s.attribute = attr;
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.flags = flags;
    s.centre = c;
    s.a = a, s.b = b, s.c = cc;
    return s;
}

constexpr CollisionShape kCageShapes[] = {Box({0.0f, 26.0f, 0.0f}, 35.0f, 26.0f, 5.0f)};
// Entry 1 is the bars, the shape kRows marks as moving; the other three stay put. Reordering the
// list means changing that index.
constexpr CollisionShape kCageBShapes[] = {
    Box({0.0f, -7.0f, 0.0f}, 44.0f, 5.5f, 10.0f), Box({0.0f, 19.5f, 0.0f}, 44.0f, 19.5f, 5.0f),
    Box({46.0f, 19.5f, 0.0f}, 5.0f, 24.5f, 10.0f), Box({-46.0f, 19.5f, 0.0f}, 5.0f, 24.5f, 10.0f)};
constexpr CollisionShape kCageCShapes[] = {
    Box({0.0f, -7.0f, 0.0f}, 78.5f, 5.5f, 10.0f), Box({0.0f, 19.5f, 0.0f}, 78.5f, 19.5f, 5.0f),
    Box({80.5f, 19.5f, 0.0f}, 5.0f, 24.5f, 10.0f), Box({-80.5f, 19.5f, 0.0f}, 5.0f, 24.5f, 10.0f)};
constexpr CollisionShape kCageDShapes[] = {Box({0.0f, 30.0f, 0.0f}, 5.0f, 31.0f, 30.0f, 0x2000)};
constexpr CollisionShape kWallShapes[] = {
    Box({0.0f, -7.0f, 5.0f}, 35.0f, 5.5f, 10.0f, kShapeNoLockOn, 0xC),
    Box({0.0f, 25.0f, 0.0f}, 35.0f, 30.0f, 5.0f, kShapeNoLockOn, 0xC),
    Box({37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f, kShapeNoLockOn, 0xC),
    Box({-37.0f, 25.0f, 0.0f}, 5.0f, 30.0f, 10.0f, kShapeNoLockOn, 0xC),
    Box({0.0f, 57.0f, 0.0f}, 35.0f, 7.5f, 10.0f, kShapeNoLockOn, 0xC)};

// The count must equal the length of the shapes array, and moving must be a valid index into it,
// because PrisonCageExec uses it unchecked.
struct CageRow {
    const CollisionShape* shapes;
    int count;
    int moving;       // the shape that follows the part
    float travel;     // the full travel
    float dustHalfX;  // the dust rectangle's half length (half width 5)
    const char* frame;
    const char* part;
};
// Indexed directly by kind, so the row order must follow the values of kCage, kCageB, kCageC,
// kCageD and kCageWall.
const CageRow kRows[] = {
    {kCageShapes, 1, 0, 48.0f, 30.0f, "o_tp_cage_frame", "o_tp_cage_bars"},
    {kCageBShapes, 4, 1, 39.0f, 39.0f, "o_tp_cageb_frame", "o_tp_cageb_bars"},
    {kCageCShapes, 4, 1, 39.0f, 73.5f, "o_tp_cagec_frame", "o_tp_cagec_bars"},
    {kCageDShapes, 1, 0, 50.0f, 30.0f, "o_tp_caged_frame", "o_tp_caged_door"},
    {kWallShapes, 5, 1, 50.0f, 30.0f, "o_tp_wall_frame", "o_tp_wall_panel"},
};

PrisonCageWork* WorkOf(const Task* task) { return static_cast<PrisonCageWork*>(task->work2); }
int KindOf(const Task* task) { return task->entity->index; }

// Here rot.z is a selector, not an angle: an odd value slides the door toward positive z, an even
// one toward negative z.
float DoorSign(const EntityData* e) { return (e->rot.z & 1) ? 1.0f : -1.0f; }

// The moving part's displacement in the object's frame.
qzVector PartOffset(int kind, const EntityData* e, float offset) {
    switch (kind) {
    case kCageB:
    case kCageC: return {0.0f, -offset, 0.0f};
    case kCageD: return {0.0f, 0.0f, DoorSign(e) * offset};
    default: return {0.0f, offset, 0.0f};
    }
}

// The dust position is worked out in the object's frame, turned by its yaw and then added to its
// position. For kind D at its full travel of 50, local z is 25 toward the opening side, at height
// 30, and the 0x4000 quarter turn stands the rectangle upright.
void StopDust(int kind, const EntityData* e, float offset) {
    qzVector local{0.0f, 0.0f, 0.0f};
    qzAngle3 turn{0, e->rot.y, 0};
    if (kind == kCage) local.y = offset;
    if (kind == kCageD) {
        local = {0.0f, 30.0f, DoorSign(e) * (offset - 25.0f)};
        turn.z = 0x4000;
    }
    const qzVector t = PrisonTurnY(local, e->rot.y);
    const qzVector at{e->pos.x + t.x, e->pos.y + t.y, e->pos.z + t.z};
    EffSpawnDustRectB(&at, kRows[kind].dustHalfX, 5.0f, &turn, 6.0f, 1.0f, 0.5f);
}

// Only the low byte of rot.x is the tag, so 0x0103 reads counter 3. The mask also limits the index
// to 0 to 255.
bool GuardsLeft(const EntityData* e) { return EnemyTagCounters[e->rot.x & 0xFF] != 0; }

void Create(Task* task, int kind) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<PrisonCageWork*>(MemCallocTagged(1, sizeof(PrisonCageWork), kSource, __LINE__));
    if (!w) {
        // Without a work area the task can't run, so its exec becomes TaskDelete and it is removed
        // when it next executes.
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    EntityData* e = task->entity;
    e->index = static_cast<std::uint8_t>(kind);
    e->mode = 0;
    // The wall runs the other way: it starts raised at 50 and drops to 0, while the others start
    // at 0 and grow to their travel. The velocity starts at 0 because the work area is zeroed.
    w->offset = kind == kCageWall ? 50.0f : 0.0f;
    task->exec = PrisonCageExec;
    task->display = PrisonCageDisplay;
    task->destructor = PrisonCageDestructor;
    const CageRow& row = kRows[kind];
    CollisionInit(task, row.shapes, row.count, 4);
    // A set user byte means the part had already opened, so it starts in mode 2 at its end
    // position. Kind D starts at 60, past its travel of 50: its first spring step gives a velocity
    // of -4 and clamps the offset to 50, so the door shows a small rebound.
    if (PlacementGetUserByte(task)) {
        e->mode = 2;
        w->offset = kind == kCageWall ? 0.0f : kind == kCageD ? 60.0f : row.travel;
    }
}

} // namespace

float PrisonCageTravel(int kind) { return kRows[kind].travel; }

void ObjectTpCage(Task* task) { Create(task, kCage); }
void ObjectTpCageB(Task* task) { Create(task, kCageB); }
void ObjectTpCageC(Task* task) { Create(task, kCageC); }
void ObjectTpCageD(Task* task) { Create(task, kCageD); }
void ObjectTpWall(Task* task) { Create(task, kCageWall); }

void PrisonCageExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    PrisonCageWork* w = WorkOf(task);
    const int kind = KindOf(task);
    const CageRow& row = kRows[kind];
    const bool wall = kind == kCageWall;
    // The three mode tests are separate ifs in rising order, so one call can go from waiting to
    // moving, and from reaching the stop to the first spring step.
    if (e->mode == 0) {
        if (wall ? PrisonElevatorParkedNear(e->pos) != nullptr : !GuardsLeft(e)) e->mode = 1;
    }
    if (e->mode == 1) {
        if (wall) {
            // scale.x is the distance moved per call: at 2, the wall covers its 50 units in 25
            // calls.
            w->offset -= e->scale.x;
            if (w->offset <= 0.0f) {
                StopDust(kind, e, w->offset);
                e->mode = 2;
                w->velocity += 0.5f;
            }
        } else {
            w->offset += e->scale.x;
            if (w->offset < row.travel) {
                SePlayTimedAt(0x1020, task, &e->pos.x, 1, 100, 3);
            } else {
                StopDust(kind, e, w->offset);
                SePlayTimedAt(0x1021, task, &e->pos.x, 1, 100, 60);
                e->mode = 2;
                w->velocity += 0.5f;
            }
        }
    }
    if (e->mode == 2) {
        // The offset moves by the old velocity first, then the velocity is damped to 96 percent
        // and pulled back by 0.4 of the distance from the stop. With a travel of 48, an offset of
        // 48 and the 0.5 kick, the offset becomes 48.5 and the velocity 0.48 - 0.2 = 0.28. The
        // clamp then sets 48 and -0.28, so the part bounces back from the stop.
        w->offset += w->velocity;
        if (wall) {
            w->velocity = w->velocity * 0.96f - w->offset * 0.4f;
            if (w->offset <= 0.0f) {
                w->offset = 0.0f;
                // The wall rests at 0 and may only bounce upward, so its velocity is forced
                // positive, the mirror of the other kinds.
                w->velocity = std::fabs(w->velocity);
            }
        } else {
            w->velocity = w->velocity * 0.96f - (w->offset - row.travel) * 0.4f;
            if (w->offset >= row.travel) {
                w->offset = row.travel;
                w->velocity = -std::fabs(w->velocity);
            }
        }
    }
    // Tested after the movement, so a returning guard overrides whatever this call did, and the
    // shape update below already uses the closed position.
    if (!wall && e->mode != 0 && GuardsLeft(e)) {
        e->mode = 0;
        w->offset = 0.0f;
        w->velocity = 0.0f;
    }
    if (!e->colli) return;
    CollisionShape& s = e->colli->shapes[row.moving];
    // The base centre comes from the constant table, not the live shape; adding to the live one
    // would pile up the displacement call after call.
    const qzVector base = row.shapes[row.moving].centre;
    const qzVector d = PartOffset(kind, e, w->offset);
    s.centre = {base.x + d.x, base.y + d.y, base.z + d.z};
    if (kind == kCage) CollisionCalcRadius(task);
    // Once open, kinds B and C add none of their shapes to the collision list, the fixed ones
    // included.
    if ((kind == kCageB || kind == kCageC) && e->mode == 2) return;
    CollisionListAdd(task);
}

void PrisonCageDisplay(Task* task) {
    const PrisonCageWork* w = WorkOf(task);
    // The work area is checked before the push, so neither early return leaves a matrix on the
    // stack.
    if (!w || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    const int kind = KindOf(task);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(&Stage09ObjTex);
    if (const qzModel* frame = PrisonModel(kRows[kind].frame)) ModelDrawSorted(frame);
    const qzVector d = PartOffset(kind, e, w->offset);
    // Applied after the yaw, so the displacement follows the object's own axes.
    qzMtxTranslateOrTop(nullptr, d.x, d.y, d.z);
    if (const qzModel* part = PrisonModel(kRows[kind].part)) ModelDrawSorted(part);
    qzMtxPop();
}

void PrisonCageDestructor(Task* task) {
    PrisonCageWork* w = WorkOf(task);
    if (!w) return;
    // Only mode 2 is remembered; a part unloaded while still moving starts again from shut. The
    // entry is tested because a task may have none.
    if (task->setEntry && task->entity->mode == 2) task->setEntry->user = 1;
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
