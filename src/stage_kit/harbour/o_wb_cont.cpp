// Stage 12's moving containers: one mechanism for the three kinds, their
// differences in a table. Models are the stage's data, looked up by name.
#include "src/stage_kit/harbour/o_wb_cont.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg12_objects.h"
#include "src/stage_kit/harbour/stg12_tables.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "o_wb_cont";
constexpr int kSoundMove = 0x0004;
constexpr int kSoundBreak = 0x1010;
constexpr std::uint32_t kLandBase = 0x08000001u;
constexpr int kBoxParts = 12;
constexpr int kScore = 20;
// Stands in for the floor height when the placement asks for none, far below the container.
constexpr float kNoFloor = -100000.0f;

constexpr CollisionShape Box(float x, float y, float z, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.centre = {x, y, z};
    s.a = a, s.b = b, s.c = c;
    return s;
}

// Shape 0 is the base and shape 1, where present, the breakable box; BoxShapeOff relies on that
// order.
struct KindRow {
    int axis;            // 0 x, 2 z (local)
    bool breakable;
    int shapeCount;
    CollisionShape shapes[2];
    float nearReach;     // added to the model's radius for the rider test
    const char* land;    // the moving-land record
    const char* base;    // drawn always
    const char* box;     // drawn while whole
    const char* broken;  // the land model once broken
    const char* parts;   // the box's 12 pieces
};
// Rows are indexed by WbContKind. The flat carrier uses one model for land and drawing, and its
// null names are passed over because its row is not breakable.
const KindRow kKinds[3] = {
    {2, true, 2, {Box(0, 1, 0, 8, 2, 8), Box(0, 10, 0.75f, 9, 9, 9)}, 15.0f, "object_wb_conta", "object_wb_conta_base",
     "object_wb_conta_box", "object_wb_conta_broken", "wb_conta_parts"},
    {2, false, 1, {Box(0, 0, 0, 8, 2, 10), {}}, 5.0f, "object_wb_contb", "object_wb_contb", nullptr, nullptr, nullptr},
    {0, true, 2, {Box(0, 1, -10, 18, 1, 8), Box(14.75f, 12, -10.75f, 9, 9, 9)}, 15.0f, "object_wb_contc",
     "object_wb_contc_base", "object_wb_contc_box", "object_wb_contc_broken", "wb_contc_parts"},
};

WbContWork* WorkOf(const Task* task) { return static_cast<WbContWork*>(task->work4); }
const KindRow& RowOf(const WbContWork* w) { return kKinds[static_cast<int>(w->kind)]; }
const qzModel* Model(const char* name) { return name ? MhModelOf(MhTemplate(name)) : nullptr; }

// Switches off the box alone and leaves the base solid. A missing child or a single shape is
// accepted, so Start can pass on whatever the child creation returned.
void BoxShapeOff(Task* child) {
    CollisionInfo* c = child && child->entity ? child->entity->colli : nullptr;
    if (c && c->shapeCount > 1) c->shapes[1].flags |= kShapeDisabled;
}

void Start(Task* task, WbContKind kind) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<WbContWork*>(MemCallocTagged(1, sizeof(WbContWork), kSource, __LINE__));
    if (!w) return;
    task->work4 = w;
    task->exec = ContainerExec;
    task->display = ContainerDisplay;
    task->destructor = ContainerDestroy;
    w->kind = kind;
    const KindRow& row = RowOf(w);
    EntityData* e = task->entity;
    e->action = 0;
    e->counter = 0;
    if (const qzObject* o = MhTemplate(row.land)) {
        MhLandRecordFrom(&w->land, o, e);
        LandDynamicAdd(MhLandClass(MhModelRadius(o) + 5.0f, kLandBase), &w->land, task);
        w->registered = true;
    }
    Task* child = ComObjCreateCollisionChild(task, row.shapes, row.shapeCount, 0);
    if (child) {
        child->entity->pos = e->pos;
        child->entity->rot = e->rot;
    }
    // A container broken before it was unloaded starts out broken. Index 10 is past the 5 at which
    // the box stops being drawn, and being nonzero it keeps ContainerExec from repeating the
    // pieces, score and sound. The command bit makes the first exec swap in the broken land model.
    if (row.breakable && task->setEntry && task->setEntry->user) {
        e->command |= 1;
        e->index = kWbContReloadedBroken;
        BoxShapeOff(child);
    }
    w->speed = 0.0f;
}

} // namespace

// With s = 0.9 the cap is 1.0 and the speed grows by 0.1 a frame. From z = 19.95 at full speed
// towards r = 20, z would be 20.95, so it is set to 20 with speed 0 and the result is false. The
// next frame's 0.1 passes the end again, which is what keeps the end counter running until the
// turn.
bool WbCarrierStep(WbTrack& t, float r, float s) {
    const bool plus = t.direction != 2;
    const float dir = plus ? 1.0f : -1.0f;
    const float end = dir * r;
    const float cap = s + 0.1f;
    t.speed += cap * 0.1f;
    if (t.speed > cap) t.speed = cap;
    t.z += dir * t.speed;
    if (!(plus ? t.z > end : t.z < end)) return true;
    t.z = end;
    t.speed = 0.0f;
    const int before = t.endCounter;
    t.endCounter = static_cast<std::uint16_t>(before + 1);
    // The test uses the count from before the increment. Direction 1 or 2 is written here; a
    // starting value of 0 also travels towards plus.
    if (before > kWbTrackEndFrames) {
        t.direction = plus ? 2 : 1;
        t.endCounter = 0;
    }
    return false;
}

// The counter is the entity's index, which reads 2 after the frame that launches the pieces, so
// the intact box stays drawn until it reaches 5, three frames later.
bool WbContBoxShown(int breakCounter) { return breakCounter < 5; }

bool WbContSounds(WbContKind kind, bool twoPlayers) { return kind != WbContKind::A || !twoPlayers; }

void WbContAEntry(Task* task) { Start(task, WbContKind::A); }
void WbContBEntry(Task* task) { Start(task, WbContKind::B); }
void WbContCEntry(Task* task) { Start(task, WbContKind::C); }

// Travel comes first, then the break effects, then the collision child and the hit test, and last
// the land and riders. Because the hit test follows the effects, a hit turns off the box shape and
// swaps the land at once, while the pieces, score and sound come on the next frame.
void ContainerExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    WbContWork* w = WorkOf(task);
    if (!w) return;
    const KindRow& row = RowOf(w);
    EntityData* e = task->entity;
    const qzVector old = {w->offset[0], w->offset[1], w->offset[2]};
    const float r = e->scale.x, s = e->scale.y;
    // The travel state is split between the work and the entity, so it is gathered into one track
    // for the step and written back afterwards. The breakable kinds and the flat carrier differ in
    // the step function alone.
    WbTrack track{w->offset[row.axis], w->speed, e->counter, e->action};
    const bool moving = row.breakable ? WbTrackStep(track, r, s, true) : WbCarrierStep(track, r, s);
    w->offset[row.axis] = track.z;
    w->speed = track.speed;
    e->counter = track.endCounter;
    e->action = track.direction;
    // The sound is asked for on moving frames, so a container waiting at its end does not renew
    // it.
    if (moving && WbContSounds(w->kind, TwoPlayerMode != 0)) SePlayTimedAt(kSoundMove, task, &e->pos.x, 1, 0, 5);

    if (row.breakable) {
        // The command says that the box was hit, index 0 that the break has not been played yet.
        // Setting index to 1 below makes this block run once per break.
        if (e->command && e->index == 0) {
            // Missing piece data drops the flying pieces alone; the score, the sound and the break
            // counter go on.
            if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol(row.parts))) {
                // The land position is still that of the previous frame here, as it is updated
                // further down.
                const qzVector at{w->land.pos[0], w->land.pos[1], w->land.pos[2]};
                const qzVector up{0.0f, 0.8f, 0.0f};
                // The low bit of the placement's x rotation serves as a switch: set, the pieces
                // get the container's height as their floor. The x rotation is not used to turn
                // the container when drawing.
                const float floor = (e->rot.x & 1) ? e->pos.y : kNoFloor;
                EfCrash3DBreakModel(e->rot.y, &at, parts, kBoxParts, 0.7f, 0.5f, floor, &up, 0x2030);
            }
            e->index = 1;
            ScoreAdd(kScore);
            SePlayTimedAt(kSoundBreak, task, &e->pos.x, 1, 0x7F, 80);
        }
        // Runs in the break frame as well, taking 1 to 2, and stops at 60. It stays nonzero from
        // then on, which the destructor uses to recognise a broken container.
        if (e->index >= 1 && e->index < kWbContBreakFrames) ++e->index;
    }

    const qzVector local = {w->offset[0], w->offset[1], w->offset[2]};
    const qzVector at = MhLocalToWorld(e, local);
    if (Task* child = task->firstChild; child && child->entity) {
        child->entity->pos = at;
        // Disabling the shape keeps the broken box from being hit again, while the base shape goes
        // on colliding and moving.
        if (row.breakable && CollisionHitByType1(child)) {
            BoxShapeOff(child);
            e->command |= 1;
        }
    }
    if (w->land.model) {
        // Repeated while the command is set, so it also serves a container that was loaded broken.
        // If the broken template is missing, the land keeps its present model.
        if (row.breakable && e->command)
            if (const qzObject* broken = MhTemplate(row.broken)) w->land.model = broken->model;
        const qzVector flat = MhLocalToWorld(e, {local.x, 0.0f, local.z});
        w->land.pos[0] = flat.x, w->land.pos[1] = flat.y, w->land.pos[2] = flat.z;
        const qzVector before = MhLocalToWorld(e, old);
        if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
            carry->w[4].f = carry->w[11].f = at.x - before.x;
            carry->w[5].f = carry->w[12].f = at.y - before.y;
            carry->w[6].f = carry->w[13].f = at.z - before.z;
        }
        // The land object's current model: the broken one after a break.
        const qzObject* o = &w->land;
        // After a break the centre and radius are those of the broken model, so the rider test
        // shrinks or grows with the land in use.
        const qzVector c = MhModelCentre(o);
        const qzVector centre = MhLocalToWorld(e, {local.x + c.x, local.y + c.y, local.z + c.z});
        if (PlayerWithinRadius(&centre, MhModelRadius(o) + row.nearReach)) e->flags |= 0x100;
        else e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
}

void ContainerDisplay(Task* task) {
    const WbContWork* w = WorkOf(task);
    if (!w) return;
    const KindRow& row = RowOf(w);
    const EntityData* e = task->entity;
    const qzModel* base = Model(row.base);
    // A null name gives a null model, so a kind without a box, or a missing model, just leaves
    // that part out.
    const qzModel* box = row.breakable && WbContBoxShown(e->index) ? Model(row.box) : nullptr;
    if (!base && !box) return;
    qzTexListSetCurrent(&Stage12ObjTex);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The offset follows the yaw, so it runs along the container's own axis as in the collision
    // and land positions.
    qzMtxTranslateOrTop(nullptr, w->offset[0], w->offset[1], w->offset[2]);
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    if (base) ModelDrawSorted(base);
    if (box) ModelDrawSorted(box);
    qzControlFlags = saved;
    qzMtxPop();
}

void ContainerDestroy(Task* task) {
    WbContWork* w = WorkOf(task);
    if (!w) return;
    // The break is stored in the placement entry, which Start reads on the next load. A reloaded
    // container has index 10 or more and is stored again, so it stays broken through repeated
    // reloads.
    if (RowOf(w).breakable && task->setEntry && task->entity->index != 0) task->setEntry->user = 1;
    // The land record is part of the work block and has to leave the land system before the block
    // is freed.
    if (w->registered) LandDynamicRemove(task, &w->land);
    w->speed = 0.0f;
    MemFreeTagged(w, kSource, __LINE__);
    task->work4 = nullptr;
}
