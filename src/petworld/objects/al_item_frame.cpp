// The garden items' common frame: shapes, states' first frames, the move
// step, the hand-offs and the per-frame tail.
#include "src/petworld/world/pet_light.h"
#include "src/petworld/objects/al_item_frame.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/petworld/creature/al_shadow.h"
#include "src/petworld/kit/pet_object_helpers.h"
#include "src/petworld/objects/al_egg_task.h"
#include "src/petworld/objects/al_held_follow.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/alw_entity.h"
#include "src/petworld/world/pet_state.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <cmath>
#include <cstring>

namespace {

// Steps the garden items put together into their own state machines. The state sits in the
// entity's action byte: AL_ItemEnter sets it and clears the command byte, and AL_ItemFirstFrame
// then answers true once, so a state's entry work runs a single time. The held and with-creature
// steps only report how a hold ended; the caller must enter the next state. The stored last
// position links one frame to the next, as AL_FloatInWater measures this frame's movement from it.
constexpr std::uint32_t kPointLit = 0x2400;
constexpr int kPointLitKey = 150;

// Which of shapes 0, 1 and 2 each common set has on.
constexpr bool kSets[5][3] = {
    {false, false, false},
    {true, true, false},
    {false, false, true},
    {true, false, false},
    {false, false, false},
};

MoveWork* Move(Task* task) {
    return task ? static_cast<MoveWork*>(task->work2) : nullptr;
}

std::int32_t Player1Yaw() {
    return PlayerEntities[0] ? PlayerEntities[0]->rot.y : 0;
}

} // namespace

// Fields not set here stay zero, such as the damage of shape 0. The size is spelled out because
// out is a pointer, whose sizeof would not cover three shapes.
void AL_ItemShapes(const AL_ItemShapeSet& set, CollisionShape out[3]) {
    std::memset(static_cast<void*>(out), 0, 3 * sizeof(CollisionShape));
    out[0].kind = kShapeCylinder;
    out[0].contact = 0x70;
    out[0].flags = 0x2400;
    out[0].centre = {0.0f, 1.5f, 0.0f};
    out[0].a = 15.0f;
    out[0].b = 3.0f;

    out[1].kind = kShapeSphere;
    out[1].contact = set.bodyContact;
    out[1].damage = 0x0C;
    out[1].flags = set.bodyFlags;
    out[1].centre = {0.0f, 1.2f, 0.0f};
    out[1].a = set.bodyRadius;

    out[2].attribute = set.attribute;
    out[2].kind = kShapeCylinder;
    out[2].contact = 0x70;
    out[2].damage = 0x0C;
    out[2].flags = set.bodyFlags;
    out[2].centre = {0.0f, set.itemCentreY, 0.0f};
    out[2].a = 4.2f;
    out[2].b = set.itemHeight;
}

// Failing to get move work is no failure of the item: it is returned without it, its velocity
// dropped and no carry kind set, and AL_ItemMoveStep then does nothing. A caller with its own
// clean-up replaces the destructor afterwards, as AL_CreateMinimal does.
Task* AL_CreateItemTask(int level, AL_ItemFunc exec, const char* name, AL_ItemFunc display,
                        const AL_ItemShapeSet& shapes, const AL_ItemMoveSpec& move, int kind,
                        const qzVector* position, const qzVector* velocity) {
    Task* task = TaskCreateWithWork(kTaskEntity, level, exec, name);
    if (!task) return nullptr;
    if (!task->entity) {
        TaskDelete(task);
        return nullptr;
    }
    EntityData* e = task->entity;
    task->display = display;
    task->destructor = AL_EntityDestructor;
    CollisionShape s[3];
    AL_ItemShapes(shapes, s);
    CollisionInit(task, s, 3, kItemShapeList);
    if (MoveWork* m = MoveWorkCreate(task)) {
        m->gravity = move.gravity;
        m->probeHeight = move.probeHeight;
        m->groundRestitution = move.bounce;
        m->friction = move.damping;
        ObjectSetCarryKind(e, 10);
        if (velocity) m->velocity = *velocity;
    }
    if (position) e->pos = *position;
    e->rot.x = kind;
    AL_ItemEnter(e, 0);
    return task;
}

bool AL_ItemRegister(Task* task, int kind, int value, void* saveEntry, float size, float interest) {
    if (!ALW_RegisterEntity(kind, task, value, saveEntry)) return false;
    WorldEntity* w = ALW_EntryOf(task);
    w->size = size;
    w->interest = interest;
    return true;
}

void AL_ItemSwitchShape(Task* task, int n, bool on) {
    CollisionInfo* c = task && task->entity ? task->entity->colli : nullptr;
    if (!c || n < 0 || n >= c->shapeCount) return;
    if (on) c->shapes[n].flags &= ~kShapeDisabled;
    else c->shapes[n].flags |= kShapeDisabled;
}

// The set is a row of kSets, so the rows must keep the order of the kItemShapes values: set 3 is
// {true, false, false}, the notice field alone. A number outside 0 to 4 leaves the shapes as they
// were.
void AL_ItemSetShapes(Task* task, int set) {
    if (set < 0 || set > kItemShapesWithCreatureQuiet) return;
    for (int n = 0; n < 3; ++n) AL_ItemSwitchShape(task, n, kSets[set][n]);
}

bool AL_ItemShapeOn(const Task* task, int n) {
    const CollisionInfo* c = task && task->entity ? task->entity->colli : nullptr;
    return c && n >= 0 && n < c->shapeCount && !(c->shapes[n].flags & kShapeDisabled);
}

// The frame counter is not cleared: a state that counts must do it itself, as
// AL_ItemWithCreatureEnter does.
void AL_ItemEnter(EntityData* e, int state) {
    e->action = static_cast<std::uint8_t>(state);
    e->command = 0;
}

// Ask once a frame: a second call in the same state finds the command byte at 1 and answers false.
bool AL_ItemFirstFrame(EntityData* e) {
    if (e->command) return false;
    ++e->command;
    return true;
}

// The test comes before the count: from 0 with frames = 2, three calls are false and the fourth is
// true.
bool AL_ItemCountPast(EntityData* e, int frames) {
    return e->counter++ > frames;
}

bool AL_ItemHeldByPlayer(const EntityData* e) {
    return (e->flags & kItemHeldByPlayer) != 0;
}

bool AL_ItemHeldByCreature(const Task* task) {
    const WorldEntity* e = ALW_EntryOf(task);
    return e && (e->linkBits & kAlwHeldThisFrame);
}

bool AL_ItemOnGround(const EntityData* e) {
    return (e->flags & kItemOnGround) != 0;
}

// The carry angle is the word the characters' arms read (the stock work's
// word 8); the held yaw and the last position sit in words no move step uses.
std::int32_t& AL_ItemCarryAngle(MoveWork* m) {
    return m->spare11[0].i;
}
std::int32_t& AL_ItemHeldYaw(MoveWork* m) {
    return m->spare11[1].i;
}
void AL_ItemLastPosition(const MoveWork* m, float out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = m->spare24[i].f;
}
// AL_CreateMinimal also calls this at creation, so the first frame's movement is measured from the
// start position.
void AL_ItemStoreLastPosition(Task* task) {
    MoveWork* m = Move(task);
    if (!m || !task->entity) return;
    m->spare24[0].f = task->entity->pos.x;
    m->spare24[1].f = task->entity->pos.y;
    m->spare24[2].f = task->entity->pos.z;
}

void AL_ItemMoveStep(Task* task) {
    if (!Move(task) || !task->entity) return;
    MoveIntegrate(task);
    MoveCollideStep(task);
}

// Leaving the ground pauses the count without clearing it. From 0 with frames = 30, the 32nd slow
// frame on the ground returns true.
bool AL_ItemRollStops(Task* task, int frames) {
    EntityData* e = task->entity;
    MoveWork* m = Move(task);
    if (!m || !AL_ItemOnGround(e)) return false;
    const float horizontal = std::sqrt(m->velocity.x * m->velocity.x + m->velocity.z * m->velocity.z);
    if (horizontal >= 0.01f) {
        e->counter = 0;
        return false;
    }
    if (!AL_ItemCountPast(e, frames)) return false;
    m->velocity = {0.0f, 0.0f, 0.0f};
    m->acceleration = {0.0f, 0.0f, 0.0f};
    return true;
}

// The sum of both yaws is kept: taken at 0x2000 with the player at 0x1000 it is 0x3000, so a
// player turned to 0x1800 gives a facing of 0x1800. The link is cleared on the first frame alone,
// so one made during the hold lasts until the hand-off.
int AL_ItemHeldStep(Task* task) {
    EntityData* e = task->entity;
    MoveWork* m = Move(task);
    if (AL_ItemFirstFrame(e)) {
        AL_ItemSetShapes(task, kItemShapesHeld);
        if (m) AL_ItemHeldYaw(m) = Player1Yaw() + e->rot.y;
        ALW_ClearLink(task);
    }
    if (m) e->rot.y = AL_ItemHeldYaw(m) - Player1Yaw();
    if (AL_ItemHeldByPlayer(e)) return kItemStillHeld;
    return AL_ItemHeldByCreature(task) ? kItemToCreature : kItemLetGo;
}

bool AL_ItemWithCreatureEnter(Task* task, int shapes) {
    if (!AL_ItemFirstFrame(task->entity)) return false;
    AL_ItemSetShapes(task, shapes);
    task->entity->counter = 0;
    return true;
}

int AL_ItemWithCreatureLeave(Task* task, int tellCreature) {
    if (AL_ItemHeldByPlayer(task->entity)) {
        // The notice goes to the linked creature, so it must be sent before the link is cleared.
        if (tellCreature) ALW_SendNotice(task, tellCreature);
        ALW_ClearLink(task);
        return kItemTakenByPlayer;
    }
    // The follow uses up this frame's held mark, so AL_ItemHeldByCreature must be asked before it,
    // not after.
    return AL_HeldObjectFollow(task) ? kItemStaysWithCreature : kItemReleased;
}

// Belongs after the move and buoyancy steps: a position stored earlier would hide this frame's
// movement from AL_FloatInWater.
void AL_ItemTail(Task* task, float shadow, bool keepLastPosition) {
    if (keepLastPosition) AL_ItemStoreLastPosition(task);
    CollisionListAdd(task);
    if (shadow > 0.0f) AL_AddShadow(&task->entity->pos, shadow);
}

void AL_ItemSound(Task* task, int id) {
    if (AL_NextKind() != AL_CurrentKind() || !task->entity) return;
    const float at[3] = {task->entity->pos.x, task->entity->pos.y, task->entity->pos.z};
    SePlayAt(id, at, task, 0, 0);
}

// The control bits are saved before the first return, so AL_ItemDrawEnd may follow a false result
// too, as it does in AL_MinimalDisplay.
bool AL_ItemDrawBegin(Task* task, const char* texList, bool alwaysLit, std::uint32_t* savedBits) {
    *savedBits = qzControlFlags;
    if (!task || !task->entity) return false;
    if (qzTexList* list = AL_FindTexList(texList)) qzTexListSetCurrent(list);
    if (alwaysLit || AL_FindHitTask(task, 1, kPointLitKey)) qzControlFlags |= kPointLit;
    AL_ApplyObjectLight();
    return true;
}

void AL_ItemDrawEnd(std::uint32_t savedBits) {
    qzControlFlags = savedBits;
    AL_ApplyDefaultLight();
}

void AL_FloatInWater(Task* task, float d) {
    MoveWork* m = Move(task);
    EntityData* e = task ? task->entity : nullptr;
    if (!m || !e || !(e->pos.y < m->waterHeight)) return;
    const float depth = m->waterHeight - e->pos.y;
    // Gravity is negative for a falling item, so subtracting pushes up. With gravity -0.05 and d =
    // 2, depth 1 adds 0.025, depth 2 adds 0.05 and depth 4 or more adds 0.1; both branches meet at
    // 2d.
    if (depth < 2.0f * d) m->acceleration.y -= m->gravity * depth / d;
    else m->acceleration.y -= 2.0f * m->gravity;
    if (e->colli && (e->colli->flags & kColliAccepted)) {
        float last[3];
        AL_ItemLastPosition(m, last);
        const float p[3] = {e->pos.x - last[0], e->pos.y - last[1], e->pos.z - last[2]};
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        float n[3] = {p[0], p[1], p[2]};
        if (length >= 0.01f)
            for (float& c : n) c /= length;
        const float vd = m->velocity.x * n[0] + m->velocity.y * n[1] + m->velocity.z * n[2];
        const float pd = n[0] * p[0] + n[1] * p[1] + n[2] * p[2];
        // Speed is only topped up, never cut: moved 0.5 along x at a speed of 0.1, the item gains
        // 0.85 * 0.4 = 0.34.
        if (vd < pd) {
            const float k = 0.85f * (pd - vd);
            m->velocity.x += n[0] * k;
            m->velocity.y += n[1] * k;
            m->velocity.z += n[2] * k;
        }
    }
    // Vertical speed fades faster, which calms the bobbing: after 30 frames about 11% of it is
    // left, against 47% sideways.
    m->velocity.x *= 0.975f;
    m->velocity.y *= 0.93f;
    m->velocity.z *= 0.975f;
}
