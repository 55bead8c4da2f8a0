// The common object layer: ComObjInit and its exec, displays and destructor,
// the child tasks (collision volumes, box volumes, targets), the column table
// of stackable objects, the common sounds, blinking and the trivial rows
// "MODMOD", "G LIGHT SW" and the distance-only row.
#include "src/object/comobj.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/light_zone.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <bit>
#include <cmath>

// Gives placed objects shared set-up, per-frame and drawing functions, swapped in through a task's
// exec, display and destructor pointers. Set-up keeps its flags in the entity's action byte and
// the model and texture list in work slots 2 and 3, where the later functions read them back. The
// execs offer the collision volumes anew each frame and must return at once when the clip test has
// deleted the task. Child tasks register no collision once their parent's exec is TaskDelete, and
// a target child reports its end through bits in the parent's command byte. Stackable objects
// share one table, which they must leave before deletion.
Task* ComObjColumnTable[kComObjColumnSlots];
Task* GLightSwManager;

namespace {

// Set by the first ComObjColumnRegister and not reset in this file, so the wipe happens once and
// slots are afterwards emptied by ComObjColumnRelease.
bool g_columnCleared;

using platform::crt::Rand01;

// Nonzero means the task has been deleted: the caller must return without touching it or its
// entity again.
int Clip(Task* task) { return ClipObjectByPlacementRange(task); }

// Six list-ignore bits 18 to 23.
constexpr std::uint32_t kIgnoreAllLists = 0xFC0000;

CollisionShape MakeSphere(std::uint8_t attribute, std::uint8_t contact, std::uint32_t flags, float radius) {
    CollisionShape s{};
    s.attribute = attribute;
    s.kind = kShapeSphere;
    s.contact = contact;
    s.flags = flags;
    s.a = radius;
    return s;
}

qzMatrix Identity() { return qzMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}; }

// The model draw shared by both displays; the caller has pushed.
void DrawChunkModel(Task* task, std::uint8_t flags) {
    qzTexListSetCurrent(static_cast<qzTexList*>(task->work3));
    // The bits are on only around this one draw, so that they do not carry over to the next
    // object.
    if (flags & kComObjNearLights) qzControlFlags |= 0x2400;
    if (task->work2) qzChunkModelDrawCached(task->work2);
    if (flags & kComObjNearLights) qzControlFlags &= ~0x2400u;
}

// Work slot 2 is cast unchecked, so it must hold a qzModel here and not the chunk model that
// ComObjInit stores.
void DrawModelSorted(Task* task) {
    qzTexListSetCurrent(static_cast<qzTexList*>(task->work3));
    if (task->work2) ModelDrawSorted(static_cast<const qzModel*>(task->work2));
}

// Pushes and places the object; false (and nothing changed) when the matrix
// stack is full, so the caller neither draws nor pops.
bool PushPlaced(const EntityData* e, bool full) {
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (full) {
        // Turns do not commute: this is Z, X, Y, while ComObjCreateBoxChild builds its frame as Z,
        // Y, X. The same angles can therefore give different orientations in the two places.
        if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    }
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    return true;
}

} // namespace

const CollisionShape ComObjTargetShape = MakeSphere(12, 0x77, kIgnoreAllLists, 1.0f);
const CollisionShape ComObjBoxChildShape = MakeSphere(12, 0x70, 0x44A000, 1.0f);

// --- ComObjInit and its slots ---

int ComObjInit(std::uint8_t flags, Task* task, void* chunkModel, CollisionShape* shapes, int count,
               qzTexList* texList) {
    // Clipping comes before any write because it may delete the task. Without the flag the object
    // is clipped neither here nor in ComObjExec.
    if ((flags & kComObjClipEveryFrame) && Clip(task)) return 0;
    task->entity->action = flags;
    // Both the model and its texture list are needed, otherwise no display is set. The clip bit
    // has no say in the choice: flags 5 leave 1 and take ComObjDisplay, flags 4 leave 0 and take
    // the yaw-only display.
    if (chunkModel && texList)
        task->display = (flags & ~kComObjClipEveryFrame) ? ComObjDisplay : ComObjDisplayYaw;
    task->work2 = chunkModel;
    task->work3 = texList;
    task->exec = ComObjExec;
    task->destructor = ComObjRelease;
    if (shapes) CollisionInit(task, shapes, count, 4);
    return 1;
}

// True only once the parent's exec has been replaced by TaskDelete. A task without a parent gives
// 0.
int ComObjParentDying(const Task* task) { return task->parent && task->parent->exec == TaskDelete; }

void ComObjExec(Task* task) {
    if (ComObjParentDying(task)) return;
    EntityData* e = task->entity;
    if ((e->action & kComObjClipEveryFrame) && Clip(task)) return;
    // A nonzero counter suspends collision while the object goes on being drawn; an object set up
    // without shapes has no colli and is skipped.
    if (e->counter == 0 && e->colli) CollisionListAdd(task);
}

void ComObjDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!PushPlaced(e, e->action & kComObjFullRotation)) return;
    DrawChunkModel(task, e->action);
    qzMtxPop();
}

void ComObjDisplayYaw(Task* task) {
    const EntityData* e = task->entity;
    if (!PushPlaced(e, false)) return;
    // Passes 0 rather than the action byte, so the near-light bits are not applied here whatever
    // the entity holds.
    DrawChunkModel(task, 0);
    qzMtxPop();
}

void ComObjDisplaySorted(Task* task) {
    const EntityData* e = task->entity;
    if (!PushPlaced(e, e->action & kComObjFullRotation)) return;
    DrawModelSorted(task);
    qzMtxPop();
}

void ComObjDisplayYawSorted(Task* task) {
    if (!PushPlaced(task->entity, false)) return;
    DrawModelSorted(task);
    qzMtxPop();
}

// Deletion frees whatever the work slots still hold, so the borrowed model and texture list must
// be taken out first.
void ComObjRelease(Task* task) {
    task->work2 = nullptr;
    task->work3 = nullptr;
}

// Unlike ComObjExec this tests neither counter nor colli, so a timer in the counter does not
// suspend collision for its users.
void ObjectClipAndCollide(Task* task) {
    if (Clip(task)) return;
    CollisionListAdd(task);
}

void ObjectReleaseCommon(Task* task) {
    // A held lock-on marker, the tag counter, the sounds; then the work goes
    // and the slot is cleared. Every user keeps in slot 2 the enemy work that
    // EnemyInit allocated for the task itself, so it is freed here rather
    // than only forgotten (forgotten, each lock, valve or box would leak it).
    EnemyDestructor(task);
    if (task->work2) MemFreeTagged(task->work2, "comobj", __LINE__);
    // Emptied so that the deletion of the task, which frees its slots, does not free the work a
    // second time.
    task->work2 = nullptr;
}

// --- Children ---

Task* ComObjCreateCollisionChild(Task* parent, const CollisionShape* shapes, int count, std::uint8_t flags) {
    Task* child = TaskCreateChild(kTaskEntity, ComObjExec, parent);
    if (!child) return nullptr;
    // With the clip bit set, ComObjInit could delete the child and this function would return a
    // dead pointer.
    ComObjInit(static_cast<std::uint8_t>(flags & ~kComObjClipEveryFrame), child, nullptr, nullptr, 0, nullptr);
    if (shapes) CollisionInit(child, shapes, count, 4);
    return child;
}

Task* ComObjCreateBoxChild(Task* parent, const qzAngle3* rotation, const qzVector* halfSize) {
    Task* child = TaskCreateChild(kTaskEntity, ComObjBoxChildExec, parent);
    if (!child) return nullptr;
    qzMatrix m = Identity();
    const qzVector& p = parent->entity->pos;
    qzMtxTranslate(&m, p.x, p.y, p.z);
    if (rotation->z) qzMtxRotZ(&m, rotation->z);
    if (rotation->y) qzMtxRotY(&m, rotation->y);
    if (rotation->x) qzMtxRotX(&m, rotation->x);
    qzVector half;
    // Turns the half size into world axes; the sign is dropped below, since a turn can make a
    // component negative. With the parent at the origin and a quarter turn about Y, (10, 5, 2)
    // becomes a scale of (2, 5, 10).
    qzPointTransform(&m, halfSize, &half, 1);
    const qzVector back{0.0f, 0.0f, -30.0f};
    EntityData* e = child->entity;
    // The box sits 30 units along the frame's own negative Z axis: unrotated, a parent at z 100
    // gives a box at z 70.
    qzPointTransform(&m, &back, &e->pos, 0);
    // The turn is already contained in the position and the scale, so keeping it here would apply
    // it twice.
    e->rot = {0, 0, 0};
    e->scale = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    e->mode = 23;
    EnemyInit(child);
    child->destructor = EnemyDestructor;
    CollisionInit(child, &ComObjBoxChildShape, 1, 2);
    return child;
}

void ComObjBoxChildExec(Task* task) {
    // A nonzero action byte keeps the box out of collision while its task lives on.
    if (ComObjParentDying(task) || task->entity->action) return;
    CollisionListAdd(task);
}

Task* ComObjCreateHitChildAt(Task* parent, const qzVector* position, std::uint8_t index, const CollisionShape* shape) {
    Task* child = TaskCreateChild(kTaskEntity, ComObjHitChildExec, parent);
    if (!child) return nullptr;
    child->entity->pos = *position;
    child->entity->index = index;
    child->destructor = EnemyDestructor;
    if (shape) CollisionInit(child, shape, 1, 2);
    EnemyInit(child);
    return child;
}

Task* ComObjCreateChildAt(Task* parent, const qzVector* position) {
    // The start function runs as the child's first exec, so collision and enemy work are not there
    // yet when the caller gets the pointer. The entity is, and ComObjCreateChildAtMarked uses that
    // to set the action byte.
    Task* child = TaskCreateChild(kTaskEntity, ComObjHitChildStart, parent);
    if (!child) return nullptr;
    child->entity->pos = *position;
    // Siblings that report to the same parent need different indices, so a caller making several
    // must change this one.
    child->entity->index = 0;
    return child;
}

Task* ComObjCreateChildAtMarked(Task* parent, const qzVector* position) {
    Task* child = ComObjCreateChildAt(parent, position);
    if (child) child->entity->action = 1;
    return child;
}

void ComObjHitChildStart(Task* task) {
    task->exec = ComObjHitChildExec;
    task->destructor = EnemyDestructor;
    CollisionInit(task, &ComObjTargetShape, 1, 2);
    // CollisionInit can leave colli null, hence the test before the proximity bit is taken off.
    if (task->entity->colli) task->entity->colli->flags &= static_cast<std::uint16_t>(~kColliProximity);
    EnemyInit(task);
}

// Entity flag 0x4 ends the child: it reports to the parent, spawns its effects and hands itself to
// TaskDelete. Until then it only registers its collision, and a nonzero command byte holds even
// that back.
void ComObjHitChildExec(Task* task) {
    EntityData* e = task->entity;
    if (e->flags & 0x4) {
        if (Task* parent = task->parent; parent && parent->entity) {
            const int i = e->index;
            std::uint8_t& state = parent->entity->command;
            if (e->action) {
                // A marked child owns two bits, 2i for its end and 2i + 1 for an end with a
                // catcher. Index 1 sets 0x0C with a catcher and 0x04 without. The state is one
                // byte, so marked indices must stay within 0 to 3.
                state = static_cast<std::uint8_t>(state | (1u << (2 * i)));
                const auto* w = static_cast<const EnemyWork*>(task->work2);
                if (w && w->catcher) state = static_cast<std::uint8_t>(state | (1u << (2 * i + 1)));
                else state = static_cast<std::uint8_t>(state & ~(1u << (2 * i + 1)));
            } else {
                // An unmarked child owns the single bit i: index 3 sets 0x08. Marked and unmarked
                // children under one parent would overlap in these bits.
                state = static_cast<std::uint8_t>(state | (1u << i));
            }
        }
        const qzVector still{0.0f, 0.0f, 0.0f};
        EffSpawnDust(&e->pos, &still, 6.0f);
        FlashStart(e->pos.x, e->pos.y, e->pos.z, 20.0f, 3, 30.0f);
        if (PlacementEntry* p = task->setEntry)
            p->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
        // The task is deleted when this exec next runs; until then ComObjParentDying already
        // answers 1 for its own children.
        task->exec = TaskDelete;
        return;
    }
    if (ComObjParentDying(task) || e->command) return;
    CollisionListAdd(task);
}

// --- Sounds ---

void ComObjPlaySe(int kind, const qzVector* position) {
    static const int kSounds[10] = {0x1011, 0x8015, 0x8015, 0x1022, 0x8015, 0x8015, 0x1010, 0x1011, 0x1004, 0x100C};
    static const int kAny[5] = {0x1010, 0x1011, 0x1004, 0x100C, 0x8015};
    // 10 is let through although the table has ten entries, because that kind draws from kAny
    // instead.
    if (kind < 0 || kind > 10) return;
    if (kind == 5) {
        Task* t = TaskCreateWithWork(kTaskEntity, 3, ComObjDmySeExec, "ComObjDmySe");
        // The task is made before the sound is played, so kind 5 stays silent when no task can be
        // had.
        if (!t) return;
        SePlayAt(0x8015, &position->x, nullptr, 0, 127);
        t->entity->counter = static_cast<std::uint16_t>(4 + static_cast<int>(Rand01() * 8.0f));
        t->entity->command = static_cast<std::uint8_t>(1 + static_cast<int>(Rand01() * 2.0f));
        return;
    }
    // The remainder keeps the index within 0 to 4 even if Rand01 gives exactly 1. A draw of 0.475
    // becomes 47, then 2, which picks 0x1004.
    const int id = kind == 10 ? kAny[static_cast<int>(Rand01() * 100.0f) % 5] : kSounds[kind];
    SePlayAt(id, &position->x, nullptr, 0, 127);
}

// Both tests look at the value before the decrement. A counter of 4 waits four runs and acts on
// the fifth; a command of 1 lets the first such expiry pass and deletes the task on the second.
void ComObjDmySeExec(Task* task) {
    EntityData* e = task->entity;
    if (static_cast<std::int16_t>(e->counter--) > 0) return;
    e->counter = static_cast<std::uint16_t>(6 + static_cast<int>(Rand01() * 8.0f));
    if (static_cast<std::int8_t>(e->command--) <= 0) task->exec = TaskDelete;
}

// --- Column table ---

int ComObjColumnRegister(Task* task) {
    if (!g_columnCleared) {
        for (Task*& slot : ComObjColumnTable) slot = nullptr;
        g_columnCleared = true;
    }
    for (Task*& slot : ComObjColumnTable) {
        if (slot) continue;
        slot = task;
        // The entry's user byte counts the 20-unit drops already taken, so an object loaded again
        // starts at its lowered height: a count of 2 puts it 40 lower. The byte is read as signed.
        if (task->setEntry) task->entity->pos.y -= 20.0f * static_cast<std::int8_t>(task->setEntry->user);
        return 1;
    }
    // The table is full: the task stays out of it, its height is unchanged and
    // ComObjColumnDropAbove will not find it.
    return 0;
}

void ComObjColumnDropAbove(const qzVector* point) {
    for (Task* t : ComObjColumnTable) {
        if (!t || !t->entity) continue;
        EntityData* e = t->entity;
        const float dx = e->pos.x - point->x, dz = e->pos.z - point->z;
        // Takes objects more than 11 units above the point and less than 8 away horizontally (64
        // is 8 squared). Written as negated tests, so a NaN coordinate is passed over as well.
        if (!(e->pos.y > point->y + 11.0f) || !(dx * dx + dz * dz < 64.0f)) continue;
        // The drop is added to scale.y and pos.y is left alone; the object's own code has to carry
        // out the fall. Raising the user byte below makes the drop survive a reload.
        e->scale.y += 20.0f;
        if (t->setEntry) ++t->setEntry->user;
    }
}

// Must run before a registered task is deleted, or ComObjColumnDropAbove would follow a dead
// pointer.
void ComObjColumnRelease(Task* task) {
    for (Task*& slot : ComObjColumnTable)
        if (slot == task) slot = nullptr;
    task->work4 = nullptr;
}

// --- Small queries ---

int PlayerIndexByHeldObject(const Task* task) {
    for (int n = 0; n < 2; ++n)
        if (PlayerWorks[n] && PlayerWorks[n]->carriedTask == task) return n;
    // Player 0 is a valid answer, so callers must compare with -1 and not test for zero.
    return -1;
}

int CameraWithinDistSq(const qzVector* point, float distSq) {
    // A view index out of range or a missing view counts as out of reach. The limit is a squared
    // distance: pass 100 for a radius of 10.
    if (CameraViewIndex < 0 || CameraViewIndex >= kCameraMax) return 0;
    const CameraView* view = CameraViews[CameraViewIndex];
    if (!view) return 0;
    const float dx = view->position.x - point->x, dy = view->position.y - point->y,
                dz = view->position.z - point->z;
    return dx * dx + dy * dy + dz * dz <= distSq;
}

float BlinkFactor(int on, int period, int fade) {
    // A period of 0 has no phase to take the counter modulo: fully on.
    if (period <= 0) return 1.0f;
    const unsigned d = StageFrameCounter % static_cast<unsigned>(period);
    const int di = static_cast<int>(d);
    float f;
    // Falls from 1 to 0 over the first `fade` frames, stays 0 through `on`, climbs back over
    // `fade` frames and then holds 1. With on 40, period 80 and fade 8, frame 4 gives 0.5, frames
    // 8 to 40 give 0 and frame 44 gives 0.5. A fade of 0 fails both ramp tests, so nothing is
    // divided by it.
    if (di < fade) f = 1.0f - static_cast<float>(di) / static_cast<float>(fade);
    else if (di <= on) f = 0.0f;
    else if (di - on < fade) f = static_cast<float>(di - on) / static_cast<float>(fade);
    else f = 1.0f;
    return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

std::uint32_t BlinkGreyColour() {
    const int a = static_cast<int>(StageFrameCounter % 80);
    int v;
    if (a < 8) v = 255 - static_cast<int>(a * 0.125f * 255.0f);
    else if (a <= 40) v = 0;
    else if (a < 48) v = static_cast<int>((a - 40) * 0.125f * 255.0f);
    else v = 255;
    // Squeezes 0 to 255 into 128 to 255, so the grey never falls below half. Frame 4 has v = 128
    // and gives 192, which is 0xFFC0C0C0.
    int g = v / 2 + 128;
    g = g < 128 ? 128 : (g > 255 ? 255 : g);
    const auto c = static_cast<std::uint32_t>(g);
    return 0xFF000000u | c << 16 | c << 8 | c;
}

// --- Trivial rows ---

namespace {

// Places a scaled frame and takes it off again: the row draws nothing.
void ModModDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxScale(1.0f + e->scale.x, 1.0f + e->scale.y, 1.0f + e->scale.z);
    qzMtxPop();
}

// Indexed by the low two bits of the placement's z angle. The sizes are zero because
// ObjectGLightSw fills them into a copy, which leaves the shared rows unchanged.
CollisionShape g_lightSwShapes[4] = {
    {0, kShapeRamp, 0xF0, 0, 0x382000, {}, 0, 0, 0, 0, 0, 0, 0},
    {0, kShapeSphere, 0xF0, 0, 0x382000, {}, 0, 0, 0, 0, 0, 0, 0},
    {0, kShapeOrientedCylinder, 0xF0, 0, 0x382000, {}, 0, 0, 0, 0, 0, 0, 0},
    {0, kShapeOrientedCylinder, 0x70, 0, 0x2400, {}, 0, 0, 0, 0, 0, 0, 0},
};

} // namespace

void ObjectModMod(Task* task) {
    if (Clip(task)) return;
    task->display = ModModDisplay;
    task->exec = ObjectClipOnly;
    task->destructor = NullTaskFunc;
    // The z angle serves as a parameter here: only its lowest bit is kept.
    task->entity->counter = static_cast<std::uint16_t>(task->entity->rot.z & 1);
}

void ObjectClipOnly(Task* task) { Clip(task); }

void ObjectGLightSw(Task* task) {
    if (Clip(task)) return;
    // The first switch makes the manager and later ones find it. On failure the exec is still this
    // function, so the next run tries again.
    if (!GLightSwManager) {
        Task* m = TaskCreate(1, GLightSwManagerStart, "ObjectGlobalLightManager");
        if (!m) return;
        m->entity = TaskAllocEntityData();
        if (!m->entity) {
            TaskDelete(m);
            return;
        }
        // Published only once its entity exists, so other switches never see a half-made manager.
        GLightSwManager = m;
    }
    EntityData* e = task->entity;
    const int kind = e->rot.z & 3;
    e->counter = static_cast<std::uint16_t>(kind);
    e->rot.x = 0;
    // The low byte held the kind, and what remains is the real value: 0x1203 gives kind 3 and
    // leaves 0x1200. The ramp also takes that remainder as its word.
    e->rot.z &= ~0xFF;
    CollisionShape s = g_lightSwShapes[kind];
    s.a = e->scale.x;
    s.b = e->scale.y;
    s.c = e->scale.z;
    if (kind == 0) s.word = static_cast<std::uint32_t>(e->rot.z);
    CollisionInit(task, &s, 1, 4);
    CollisionCalcRadius(task);
    task->exec = GLightSwExec;
    task->display = NullTaskFunc;
}

float ComObjSlotFloat(void* const& slot) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(slot)));
}

void ComObjSetSlotFloat(void*& slot, float value) {
    // The slot holds the float's bits and not an address: 1.0 is stored as 0x3F800000. A value of
    // 0.0 looks the same as an empty slot.
    slot = reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::bit_cast<std::uint32_t>(value)));
}

int ComObjParamInt(float value) {
    if (!(value == value)) return 0;
    // 2147483520 is the largest float below 2 to the 31st, so everything from there up is pinned
    // to the int maximum before the cast.
    if (value >= 2147483520.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}
