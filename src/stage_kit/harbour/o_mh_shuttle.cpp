// The harbour's shuttling platforms: entries, the shuttle step with its
// spring or hard stop, sounds, the collision child, the riders' carry and
// the drawings.
#include "src/stage_kit/harbour/o_mh_shuttle.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <initializer_list>

namespace {

constexpr const char* kSource = "o_mh_shuttle";

// The x centre is fixed at 0 since the boxes in the kind table sit midway across their platforms;
// an offset goes in through cy or cz.
constexpr CollisionShape Box(float cy, float cz, float a, float b, float c) {
    CollisionShape s{};
    s.kind = kShapeBox;
    s.contact = 0x77;
    s.centre = {0.0f, cy, cz};
    s.a = a, s.b = b, s.c = c;
    return s;
}

// Both step functions compare the count from before its increment, so the turn comes when that
// count is 31. In HardStep the old counts run from 0 to 31; in SpringStep the arrival frame sets 1
// and the old counts then run from 1 to 31. Either way an end takes 32 frames.
constexpr int kEndFrames = 30;
constexpr float kSilentRange = 10.0f;

enum : std::uint8_t { kSoundTurnPlus = 0, kSoundTurnMinus = 1, kSoundArrive = 2 };

// The work block comes zeroed, so the offset starts at the placement and the first leg covers half
// the path. The handlers are installed after the allocation has succeeded because ShuttleExec uses
// the work without a null check.
void Start(Task* task, ShuttleKind kind) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<ShuttleWork*>(MemCallocTagged(1, sizeof(ShuttleWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    task->exec = ShuttleExec;
    task->display = ShuttleDisplay;
    task->destructor = ShuttleDestructor;
    EntityData* e = task->entity;
    e->action = 0;
    e->counter = 0;
    const ShuttleKindRow& row = kShuttleKinds[static_cast<int>(kind)];
    w->kind = kind;
    w->model = MhTemplate(row.model);
    w->draw = MhDrawTree(row.model);
    // Without a land template the shuttle still travels and moves its collision child. No land is
    // registered, so ShuttleExec skips the carry and the destructor skips the removal.
    if (w->model) {
        MhLandRecordFrom(&w->land, w->model, e);
        // The land system is handed the address of a record inside the work block, so the block
        // has to outlive the registration. The radius gets the same margin of 5 as the rider test
        // in ShuttleExec.
        LandDynamicAdd(MhLandClass(MhModelRadius(w->model) + 5.0f, row.landBase), &w->land, task);
        w->registered = true;
    }
    if (Task* child = ComObjCreateCollisionChild(task, &row.box, 1, 0)) {
        child->entity->pos = e->pos;
        child->entity->rot = e->rot;
    }
    w->speed = 0.0f;
}

// Speed grows by a tenth of the cap per frame, and the 0.1 added to the cap keeps a shuttle with a
// top speed of 0 creeping. For max = 2.0 the step is 0.21 and the cap 2.1, reached after about ten
// frames.
void Accelerate(float& s, float max) {
    s += (max + 0.1f) * 0.1f;
    if (s > max + 0.1f) s = max + 0.1f;
}

// The sound comes from the placement point: the travel lives in the work's offset and does not
// move the entity's position.
void Sound(const Task* task, int id, float range) {
    if (!ShuttleMakesSounds(ShuttleWorkOf(task)->kind, range)) return;
    const float at[3] = {task->entity->pos.x, task->entity->pos.y, task->entity->pos.z};
    SePlayAt(id, at, nullptr, 0, 0);
}

// The spring kinds: travel, arrival and the bounce at an end.
void SpringStep(Task* task, ShuttleWork* w, float& o, float r, float max) {
    EntityData* e = task->entity;
    const bool plus = e->action != 2;
    const float dir = plus ? 1.0f : -1.0f;
    const float end = dir * r;
    // Counter 0 means travelling, a higher value means bouncing at the end. Arrival clamps the
    // offset but keeps the speed, which gives the bounce its first push on the next frame.
    if (e->counter == 0) {
        Accelerate(w->speed, max);
        o += dir * w->speed;
        // At speed 1.0 the angle changes by 1274 (7 * 182.04445, truncated), signed by the
        // direction so that the wheels roll back on the return leg. They stand still while the
        // platform bounces.
        if (w->kind == ShuttleKind::Truck)
            w->wheel += static_cast<std::int32_t>(w->speed * 7.0f * 182.04445f * dir);
        if (plus ? o > end : o < end) {
            o = end;
            e->counter = 1;
            Sound(task, kSoundArrive, r);
        }
        return;
    }
    o += dir * w->speed;
    // Speed is signed along the direction of travel. Arriving at 2.1, the next frame passes the
    // end again, clamps and reverses the speed to -1.26. The frame after, the platform is 1.26
    // short of the end and the speed becomes 1.26 * 0.6 - 1.26 * 0.92 = -0.40: the pull towards
    // the end grows with the gap while 0.92 damps the motion.
    if (plus ? o > end : o < end) {
        o = end;
        w->speed *= -0.6f;
    } else {
        w->speed = (plus ? r - o : r + o) * 0.6f + w->speed * 0.92f;
    }
    const int before = e->counter;
    e->counter = static_cast<std::uint16_t>(before + 1);
    // The offset stays where the bounce left it, so the return leg starts there without a jump.
    // The sound is chosen by the new direction.
    if (before > kEndFrames) {
        e->action = plus ? 2 : 1;
        e->counter = 0;
        w->speed = 0.0f;
        Sound(task, plus ? kSoundTurnMinus : kSoundTurnPlus, r);
    }
}

// The container on rails: it stops hard at an end.
void HardStep(Task* task, ShuttleWork* w, float& o, float r, float max) {
    EntityData* e = task->entity;
    const bool plus = e->action != 2;
    const float dir = plus ? 1.0f : -1.0f;
    const float end = dir * r;
    // This also runs while waiting. From speed 0 the platform is pushed a little past the end,
    // which makes the strict test below true again, so it is clamped and the wait is counted.
    // Skipping the push at the end would stop the count and the turn.
    Accelerate(w->speed, max);
    o += dir * w->speed;
    if (!(plus ? o > end : o < end)) return;
    o = end;
    w->speed = 0.0f;
    if (e->counter == 0) Sound(task, kSoundArrive, r);
    const int before = e->counter;
    e->counter = static_cast<std::uint16_t>(before + 1);
    if (before > kEndFrames) {
        e->action = plus ? 2 : 1;
        e->counter = 0;
        Sound(task, plus ? kSoundTurnMinus : kSoundTurnPlus, r);
    }
}

} // namespace

// Rows are indexed by the ShuttleKind value, so their order must follow the enum.
const ShuttleKindRow kShuttleKinds[4] = {
    {2, true, false, Box(4.0f, 0.0f, 13.0f, 5.0f, 18.0f), 0x8000001u, "object_mh_truck"},
    {2, true, true, Box(10.0f, 0.0f, 8.0f, 10.0f, 8.0f), 0x8000001u, "object_mh_cont"},
    {0, true, true, Box(0.0f, -10.0f, 23.0f, 2.0f, 8.0f), 0x8000001u, "object_mh_cont0"},
    {2, false, true, Box(0.0f, 0.0f, 8.0f, 2.0f, 10.0f), 0x8000001u, "object_mh_contb"},
};

// The limit itself is silent: a range of exactly 10 plays nothing.
bool ShuttleMakesSounds(ShuttleKind kind, float range) {
    return kShuttleKinds[static_cast<int>(kind)].sounds && range > kSilentRange;
}

ShuttleWork* ShuttleWorkOf(const Task* task) { return static_cast<ShuttleWork*>(task->work2); }

// Of each 48 frames, 21 are grey (remainders 0 to 20) and 27 white: frame 68 leaves 20 and is
// grey, frame 69 is white.
std::uint32_t LampBlinkColour(std::uint32_t frame) { return frame % 48 <= 20 ? 0xFF808080u : 0xFFFFFFFFu; }

void ObjectMhTruck(Task* task) { Start(task, ShuttleKind::Truck); }
void ObjectMhCont(Task* task) { Start(task, ShuttleKind::Cont); }
void ObjectMhCont0(Task* task) { Start(task, ShuttleKind::Cont0); }
void ObjectMhContB(Task* task) { Start(task, ShuttleKind::ContB); }

void ShuttleExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    ShuttleWork* w = ShuttleWorkOf(task);
    EntityData* e = task->entity;
    const ShuttleKindRow& row = kShuttleKinds[static_cast<int>(w->kind)];
    // The offset is copied before the step because the riders' carry is the difference between the
    // old and new positions.
    const qzVector old = {w->offset[0], w->offset[1], w->offset[2]};
    float& o = w->offset[row.axis];
    const float r = e->scale.x, max = e->scale.y;
    if (row.spring) SpringStep(task, w, o, r, max);
    else HardStep(task, w, o, r, max);

    const qzVector local = {w->offset[0], w->offset[1], w->offset[2]};
    const qzVector at = MhLocalToWorld(e, local);
    if (Task* child = task->firstChild; child && child->entity) child->entity->pos = at;
    if (w->model && w->land.model) {
        w->land.pos[0] = at.x, w->land.pos[1] = at.y, w->land.pos[2] = at.z;
        // The frame's move, turned by the yaw, for the riders.
        const qzVector base = MhLocalToWorld(e, old);
        // Both positions go through the same placement transform, so their difference is the pure
        // move. While a hard-stopped platform waits it is zero and riders stay put; during a
        // bounce they are carried along with it.
        if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
            carry->w[4].f = carry->w[11].f = at.x - base.x;
            carry->w[5].f = carry->w[12].f = at.y - base.y;
            carry->w[6].f = carry->w[13].f = at.z - base.z;
        }
        const qzVector c = MhModelCentre(w->model);
        // The model's centre is added in local space, before the yaw, so the rider test follows
        // the platform as it travels.
        const qzVector centre = MhLocalToWorld(e, {local.x + c.x, local.y + c.y, local.z + c.z});
        if (PlayerWithinRadius(&centre, MhModelRadius(w->model) + 5.0f)) e->flags |= 0x100;
        else e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
}

void ShuttleDisplay(Task* task) {
    const ShuttleWork* w = ShuttleWorkOf(task);
    if (!w || !w->draw) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(Stage10ObjectTextures);
    if (!qzMtxPush()) return;
    // The offset is applied last, inside the yaw, so it runs along the platform's own axis;
    // applied before the rotation it would run along a world axis.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxTranslateOrTop(nullptr, w->offset[0], w->offset[1], w->offset[2]);
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    ModelDrawSorted(MhModelOf(w->draw));
    // The flags are restored before the truck's parts, so the lamp and wheels are drawn without
    // the two added bits.
    qzControlFlags = saved;
    if (w->kind == ShuttleKind::Truck) {
        // The lamp, then the front and rear wheels, are the body's children.
        const qzObject* lamp = w->draw->child.get();
        if (lamp) ModelDrawSortedFlag(MhModelOf(lamp), LampBlinkColour(FrameCounter));
        // The parts are known by their order alone: lamp, front wheel, rear wheel. A missing lamp
        // therefore leaves out both wheels too.
        const qzObject* front = lamp ? lamp->sibling.get() : nullptr;
        const qzObject* rear = front ? front->sibling.get() : nullptr;
        struct Wheel {
            const qzObject* part;
            float y, z;
        };
        for (const Wheel& wheel : {Wheel{front, 4.3f, 8.9f}, Wheel{rear, 5.7f, -13.0f}}) {
            // The part is tested before the push, so a skipped wheel leaves the matrix stack
            // balanced. Each wheel has its own push, which keeps the front wheel's move and roll
            // out of the rear one's.
            if (!wheel.part || !qzMtxPush()) continue;
            qzMtxTranslateOrTop(nullptr, 0.0f, wheel.y, wheel.z);
            qzMtxRotXOrTop(nullptr, w->wheel);
            ModelDrawSorted(MhModelOf(wheel.part));
            qzMtxPop();
        }
    }
    qzMtxPop();
}

void ShuttleDestructor(Task* task) {
    ShuttleWork* w = ShuttleWorkOf(task);
    if (!w) return;
    // The land must be taken out before the free, since its record lies inside the block.
    if (w->registered) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
