// The small animal task: creation, the free roaming (through a host over the
// task's move work), the player's and a creature's hold, the leave count and
// the drawing of the kind's model from the data library, posed by its four
// motion rows.
#include "src/petworld/objects/al_minimal.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "graphics/motion/qz_motion.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/kit/al_shape_models.h"
#include "src/petworld/objects/al_egg.h"
#include "src/petworld/objects/al_held_follow.h"
#include "src/petworld/objects/al_item_frame.h"
#include "src/petworld/objects/al_visibility.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/area_map.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <cstring>

namespace {

// Runs a small animal through four states: free, held by the player, with a creature, and gone.
// AL_MinimalExec calls the state's handler, and in the free state TaskRoamHost copies the entity
// and move work into the roaming's own record, lets it step, and copies the results back. An
// animal let go by a creature is marked as leaving and returns to the free state. The display then
// counts the frames it stays out of view and sets the gone state, on which the exec deletes the
// task.
constexpr const char* kSource = "Vobi/al_minimal";
constexpr int kAnimalKey = 135;
// The motion row for both holds, the player's and a creature's.
constexpr int kRowHeld = 2;

// May be null when the move work could not be made. AL_MinimalExec tests it before calling a state
// handler, so the handlers use it untested.
MoveWork* Move(Task* task) { return static_cast<MoveWork*>(task->work2); }

std::int32_t Player1Yaw() { return PlayerEntities[0] ? PlayerEntities[0]->rot.y : 0; }

// A library table of 21 entries by kind, read no further than the library
// holds it; null when it is missing or short.
template <class T> const Ptr32<const T>* KindTable(const char* name) {
    const auto* table = static_cast<const Ptr32<const T>*>(DataLibGetSymbol(name));
    if (!table || DataLibRoom(table) < sizeof(Ptr32<const T>) * kMinimalAnimalKinds) return nullptr;
    return table;
}

// The kinds' stand-in models when the library has no animal trees: a small
// box in each kind's colour, made once.
const qzObject* PlaceholderModel(int kind) {
    static const qzObject* models[kMinimalAnimalKinds] = {};
    static bool made = false;
    // One attempt only: a box that could not be made stays null and its kind is then not drawn.
    if (!made) {
        made = true;
        for (int k = 0; k < kMinimalAnimalKinds; ++k) {
            // Each channel has to stay within 255 or it spills into the next. Kind 0 gives red 60,
            // green 200, blue 90, and kind 20 gives 240, 60, 190; from a kind 22 on, red would
            // pass 255.
            const std::uint32_t c = 0xFF000000u | static_cast<std::uint32_t>(60 + 9 * k) << 16 |
                                    static_cast<std::uint32_t>(200 - 7 * k) << 8 |
                                    static_cast<std::uint32_t>(90 + (k * 37) % 160);
            models[k] = AL_MakeNode(AL_MakeBoxModel(0.8f, 0.7f, 1.0f, c), 0.0f, 0.0f, 0.0f);
        }
    }
    return kind >= 0 && kind < kMinimalAnimalKinds ? models[kind] : nullptr;
}

const qzObject* AnimalModel(int kind) {
    if (kind < 0 || kind >= kMinimalAnimalKinds) return nullptr;
    if (const auto* trees = KindTable<qzObject>(kMinimalObjectsName))
        if (const qzObject* tree = trees[kind].get()) return tree;
    return PlaceholderModel(kind);
}

// The roaming's view of the task: its words are copied in before a step and
// back after it.
class TaskRoamHost : public RoamHost {
  public:
    explicit TaskRoamHost(Task* task) : task_(task), work_(AL_MinimalWork(task)) {}

    void Load(MinimalRoam& r) const {
        const EntityData* e = task_->entity;
        const MoveWork* m = Move(task_);
        r.flags = e->flags;
        r.yaw = e->rot.y;
        r.position = e->pos;
        float last[3];
        AL_ItemLastPosition(m, last);
        r.previous = {last[0], last[1], last[2]};
        r.velocity = m->velocity;
        r.force = m->acceleration;
        r.moveFlags = m->flags & (kRoamLanded | kRoamWall);
        r.gravity = m->gravity;
        r.water = m->waterHeight;
    }
    // Previous position, move flags, gravity and water height are not written back: for the
    // roaming they are input only, and the next Load overwrites them.
    void Store(const MinimalRoam& r) const {
        EntityData* e = task_->entity;
        MoveWork* m = Move(task_);
        e->flags = r.flags;
        e->rot.y = r.yaw;
        e->pos = r.position;
        m->velocity = r.velocity;
        m->acceleration = r.force;
    }
    // The move code works on the task, not on the record. Without the Store it would miss what the
    // roaming has changed so far this step, and without the Load the next Store would undo the
    // move.
    void Integrate(MinimalRoam& r) override {
        Store(r);
        MoveIntegrate(task_);
        Load(r);
    }
    void PetMove(MinimalRoam& r) override {
        Store(r);
        MoveCollideStep(task_);
        Load(r);
    }
    int AreaAt(const qzVector& point) override { return AL_GetAreaCode(&point); }
    void Motion(int entry, int frames) override {
        if (!work_->motion.table) return;
        // A count of 0 or less switches to the row at once instead of blending.
        if (frames > 0) MotionCtrlSetBlend(&work_->motion, entry, static_cast<std::uint16_t>(frames));
        else MotionCtrlSetNow(&work_->motion, entry);
    }
    void Shapes(bool s0, bool s1, bool s2) override {
        CollisionInfo* c = task_->entity->colli;
        if (!c) return;
        const bool on[3] = {s0, s1, s2};
        for (int n = 0; n < 3 && n < c->shapeCount; ++n) {
            if (on[n]) c->shapes[n].flags &= ~kShapeDisabled;
            else c->shapes[n].flags |= kShapeDisabled;
        }
    }
    void Sound(int id, int, int) override { AL_ItemSound(task_, id); }
    bool SwimTarget(int, qzVector* out) override {
        const AreaList& water = AreaIndex[kAreaWater];
        if (water.count <= 0) return false;
        AL_RandomPointInArea(&water, out, water.count);
        // The point keeps the animal's own height, so the target leads it across the water, not up
        // or down.
        out->y = task_->entity->pos.y;
        return true;
    }
    int Garden() override { return AL_GetStageKind(); }

  private:
    Task* task_;
    MinimalAnimalWork* work_;
};

void Free(Task* task, MinimalAnimalWork* w) {
    TaskRoamHost host(task);
    host.Load(w->roam);
    AL_MinimalRoamStep(w->roam, host);
    host.Store(w->roam);
    // The roaming asks for the held state through this word. It is reset here, or the animal would
    // be sent back to the held state after its first free step once let go.
    if (w->roam.outerMode == 1) {
        w->roam.outerMode = 0;
        AL_ItemEnter(task->entity, kMinimalHeld);
    }
}

void Held(Task* task, EntityData* e, MinimalAnimalWork* w) {
    MoveWork* m = Move(task);
    if (AL_ItemFirstFrame(e)) {
        AL_ItemSetShapes(task, kItemShapesHeld);
        AL_ItemHeldYaw(m) = Player1Yaw() + e->rot.y;
        ALW_ClearLink(task);
        if (w->motion.table) MotionCtrlSetBlend(&w->motion, kRowHeld, 15);
    }
    e->rot.y = AL_ItemHeldYaw(m) - Player1Yaw();
    // Runs after the facing is set, so the turn shows from the next frame. The facing settles at
    // 0x4000 less the player's yaw.
    AL_ItemHeldYaw(m) = AL_MinimalHeldYawStep(AL_ItemHeldYaw(m));
    if (AL_ItemHeldByPlayer(e)) return;
    if (AL_ItemHeldByCreature(task)) {
        AL_ItemEnter(e, kMinimalWithCreature);
        return;
    }
    // Keeps only part of the velocity found at release, so a thrown animal flies less far.
    m->velocity.x *= 0.4f;
    m->velocity.y *= 0.5f;
    m->velocity.z *= 0.4f;
    m->acceleration = {0.0f, 0.0f, 0.0f};
    AL_ItemEnter(e, kMinimalFree);
}

void WithCreature(Task* task, EntityData* e, MinimalAnimalWork* w) {
    ALW_TakeNotice(task);
    if (AL_ItemWithCreatureEnter(task, kItemShapesWithCreatureQuiet)) {
        if (w->motion.table) MotionCtrlSetBlend(&w->motion, kRowHeld, 15);
        const WorldEntity* partner = ALW_GetMutualPartnerOfKind(task, kAlwCreature);
        if (partner && partner->owner) ALW_SetTarget(task, partner->owner);
    }
    ALW_TurnToTarget(task, 0x200);
    // Fails as soon as the holder has not marked the animal this frame or the link between them is
    // no longer mutual; the rest of the function then runs once.
    if (AL_HeldObjectFollow(task)) return;
    // Let go: it has given its traits and wanders off.
    w->leaving = 1;
    // The roaming switches shapes through the host, so setting the disabled bit below is not
    // enough to keep shape 0 off.
    w->roam.keepShape0Off = true;
    // The save entry is cleared before the pointer to it is dropped, so the leaving animal no
    // longer holds a place in the save.
    if (WorldEntity* entry = ALW_EntryOf(task)) {
        if (entry->data) AL_ClearSaveEntry(static_cast<ItemSaveEntry*>(entry->data));
        entry->data = nullptr;
    }
    e->flags = static_cast<std::uint16_t>(e->flags & ~kItemCanBeCarried);
    if (CollisionInfo* c = e->colli) {
        c->shapes[0].flags |= kShapeDisabled;
        c->shapes[2].flags |= kShapeDisabled;
    }
    AL_ItemEnter(e, kMinimalFree);
}

// Takes the entry out of the world table, so that it does not go on naming a deleted task.
void MinimalDestructor(Task* task) {
    task->work4 = nullptr;
    ALW_UnregisterEntity(task);
}

} // namespace

// A creature takes the animal in: from now on its first shape stays off, so
// nothing picks it up again while it is thrown off and wanders away.
void AL_MinimalMarkTaken(Task* animal) {
    // The exec tells an animal from other tasks. The test must come first, as work3 is cast
    // without a check of its own.
    if (!animal || animal->exec != AL_MinimalExec) return;
    if (MinimalAnimalWork* w = AL_MinimalWork(animal)) w->roam.keepShape0Off = true;
    if (CollisionInfo* c = animal->entity ? animal->entity->colli : nullptr; c && c->shapeCount > 0)
        c->shapes[0].flags |= kShapeDisabled;
}

MinimalAnimalWork* AL_MinimalWork(Task* task) {
    return task ? static_cast<MinimalAnimalWork*>(task->work3) : nullptr;
}

// The 16-bit difference picks the shorter way round. From 0 the yaw goes 0xC00, 0x1800, 0x2400,
// 0x3000, 0x3C00 and then snaps to 0x4000, since the 0x400 left is within one step. From 0xF000 it
// climbs through the wrap: 0xFC00, then 0x0800.
std::int32_t AL_MinimalHeldYawStep(std::int32_t yaw) {
    const auto diff = static_cast<std::int16_t>(0x4000 - yaw);
    if (diff >= -0xC00 && diff <= 0xC00) return 0x4000;
    return (yaw + (diff > 0 ? 0xC00 : -0xC00)) & 0xFFFF;
}

// Being seen refills the timer, so only an unbroken run of kMinimalLeaveFrames unseen frames ends
// the animal. One that is not leaving stays however long it is out of view.
void AL_MinimalViewStep(Task* task, bool visible) {
    MinimalAnimalWork* w = AL_MinimalWork(task);
    if (!w) return;
    if (visible) {
        w->leaveTimer = kMinimalLeaveFrames;
        return;
    }
    if (w->leaving && --w->leaveTimer <= 0) task->entity->action = kMinimalGone;
}

Task* AL_CreateMinimal(int kind, const qzVector* position, int facing, const qzVector* velocity,
                       ItemSaveEntry* entry) {
    if (kind < 0 || kind >= kMinimalAnimalKinds) return nullptr;
    AL_ItemShapeSet shapes{};
    shapes.attribute = kAnimalKey;
    shapes.bodyFlags = 0x8000;
    Task* task = AL_CreateItemTask(2, AL_MinimalExec, "AL_MinimalExecutor", AL_MinimalDisplay, shapes,
                                   {-0.05f, 0.5f, 0.65f, 0.85f}, kind, position, velocity);
    if (!task) return nullptr;
    // The work is allocated zeroed, so the animal starts as not leaving and with no request for
    // the held state.
    auto* w = static_cast<MinimalAnimalWork*>(MemCallocTagged(1, sizeof(MinimalAnimalWork), kSource, 0));
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work3 = w;
    // Replaces the destructor AL_CreateItemTask has set.
    task->destructor = MinimalDestructor;
    // The rows must be filled before the motion player is set up on them and started on row 1.
    AL_MinimalMotionRows(w->table, kind);
    MotionCtrlInit(&w->motion, w->table);
    MotionCtrlSet(&w->motion, 1);
    w->leaveTimer = kMinimalLeaveFrames;
    w->roam.kind = static_cast<std::uint8_t>(kind);
    if (MoveWork* m = Move(task)) {
        m->footOffset = -1.5f;
        AL_ItemCarryAngle(m) = static_cast<std::int32_t>(AL_EggCarryAngle(2.5f));
    }
    EntityData* e = task->entity;
    e->rot.y = facing;
    e->index = static_cast<std::uint8_t>(kind);
    // Gives the roaming a previous position equal to the start, so its first step sees no jump.
    AL_ItemStoreLastPosition(task);
    if (entry) entry->kind = static_cast<std::int16_t>(kind);
    // The result is not needed: with the world table full the animal still runs, and WithCreature
    // tests for the entry before using it.
    AL_ItemRegister(task, kAlwMinimal, kind, entry, 1.3f, -0.5f);
    return task;
}

void AL_MinimalMotionRows(MotionTableEntry* rows, int kind) {
    const Ptr32<const qzMotion>* tables[kMinimalMotionTables] = {};
    const auto* all = static_cast<const Ptr32<const qzMotion>*>(DataLibGetSymbol(kMinimalMotionsName));
    const std::size_t room = all ? DataLibRoom(all) / sizeof(Ptr32<const qzMotion>) : 0;
    // The tables lie one after another in a single array, 21 entries each, so kind 5 of table 2 is
    // entry 47. A table counts only if all of it fits in the room; a short library thus gives the
    // first tables and leaves the later ones null.
    for (int t = 0; t < kMinimalMotionTables; ++t)
        if (room >= static_cast<std::size_t>((t + 1) * kMinimalAnimalKinds)) tables[t] = all + t * kMinimalAnimalKinds;
    const bool known = kind >= 0 && kind < kMinimalAnimalKinds;
    for (int r = 0; r < kMinimalMotionTables; ++r) {
        MotionTableEntry& row = rows[r];
        row = {};
        row.endMode = kMotionEndLoop;
        row.next = -1;
        row.blendFrames = -1;
        row.speed = kMinimalMotionSpeed;
        // Kind 17 has no motion of its own for row 0: it plays its row 1.
        const int from = kind == 17 && r == 0 ? 1 : r;
        const qzMotion* motion = known && tables[from] ? tables[from][kind].get() : nullptr;
        row.motion = motion;
        // The end is the last frame's number: 30 frames give 29. A row with no motion, or with a
        // single frame, gets 1, so its length is never zero.
        row.end = motion && motion->frameCount > 1 ? static_cast<float>(motion->frameCount - 1) : 1.0f;
    }
}

void AL_MinimalExec(Task* task) {
    EntityData* e = task->entity;
    MinimalAnimalWork* w = AL_MinimalWork(task);
    if (!w || !Move(task)) return;
    switch (e->action) {
    case kMinimalFree: Free(task, w); break;
    case kMinimalHeld: Held(task, e, w); break;
    case kMinimalWithCreature: WithCreature(task, e, w); break;
    default: break;
    }
    AL_ItemStoreLastPosition(task);
    MotionCtrlUpdate(&w->motion);
    // Tested after the state step, so a gone state set by the display is acted on here, before the
    // task joins the collision list or casts a shadow.
    if (e->action == kMinimalGone) {
        TaskSetDeleted(task);
        return;
    }
    // In a creature's hands the animal stays out of this frame's collision list.
    if (e->action == kMinimalWithCreature) CollisionFrameReset(task);
    else CollisionListAdd(task);
    AL_AddShadow(&e->pos, 0.24f);
}

void AL_MinimalDisplay(Task* task) {
    const EntityData* e = task->entity;
    const bool visible = AL_IsVisible(task, 3.0f, 3.0f, 2.0f);
    // Must come before the early return: the unseen frames are the ones the leave timer counts.
    AL_MinimalViewStep(task, visible);
    const qzObject* model = AnimalModel(e->index);
    if (!visible || !model) return;
    std::uint32_t saved = 0;
    if (!qzMtxPush()) return;
    // Drawn 0.2 lower while the player holds it.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + (AL_ItemHeldByPlayer(e) ? -1.2f : -1.0f), e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (AL_ItemDrawBegin(task, "AL_MINIMAL_TEX", false, &saved)) {
        // Posed by its motion player when its rows have motions.
        const MinimalAnimalWork* w = AL_MinimalWork(task);
        if (w && w->motion.table && w->motion.current.motion) MotionCtrlDraw(&w->motion, model);
        else qzObjectDraw(model);
    }
    AL_ItemDrawEnd(saved);
    qzMtxPop();
}
