// The base's breakables that only thrown objects break: the block and the
// wall panel take three hits each (with a pause before each later hit
// counts) and keep their damage step in the placement's user byte; the pot
// breaks at the first and is not placed again until the placement resets.
#include <cstdio>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/object/comobj.h"
#include "src/stage_kit/sand/desert_base_objects.h"
#include "src/stage_module/boss_services.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Compared with the entity mode of the object that hit; a hit from an object of another mode does
// no damage here.
constexpr std::uint8_t kThrownKind = 6;
constexpr std::uint32_t kWallLandFlags = 0x40000001u;
// States 0 to 2 are the damage steps still standing. 3 is both the final state and the cap put on
// a saved byte.
constexpr std::uint8_t kGone = 3;
constexpr int kBlockPause = 30;
constexpr int kWallPause = 10;

qzChunkModel* Model(const char* name) { return static_cast<qzChunkModel*>(DataLibGetSymbol(name)); }
void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// The centre is lifted by cy while the object's origin lies at its foot. The pot's cylinder is
// centred at 10 with b = 10, so it reaches from 0 to 20.
CollisionShape Shape(std::uint8_t kind, float cy, float a, float b, float c, std::uint32_t flags) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.damage = 0x04;
    s.flags = flags;
    s.centre = {0.0f, cy, 0.0f};
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}
const CollisionShape kBlockShape = Shape(kShapeBox, 25.0f, 25.0f, 25.0f, 25.0f, 0x4400);
const CollisionShape kWallShape = Shape(kShapeBox, 25.0f, 25.1f, 25.1f, 7.0f, 0x400);
const CollisionShape kPotShape = Shape(kShapeCylinder, 10.0f, 7.0f, 10.0f, 0.0f, 0x4400);

// Entity byte 0 the state, byte 1 the pending state (0xFF none), the spare
// word the pause counter.
std::uint8_t& State(Task* t) { return t->entity->action; }
// 0xFF has to mean "none" because 0 is itself a valid state.
std::uint8_t& Pending(Task* t) { return t->entity->command; }
std::int32_t& Pause(Task* t) { return t->spare1.i; }
// Picks one of two appearances from the lowest bit of the third scale float's magnitude: 4 gives
// look 0, 5 gives look 1.
int Look(const Task* t) {
    return static_cast<int>(HbParamMagnitude(t->entity->scale.z) & 1u);
}

// The hitting object's position (the task's own when none is recorded).
qzVector HitterPosition(const Task* task) {
    const CollisionInfo* c = task->entity->colli;
    const Task* last = nullptr;
    if (c)
        for (const CollisionHitRecord& h : c->hits) {
            // The used records come first and 0xFF ends them, so the loop leaves the last used one
            // in last.
            if (h.otherShape == 0xFF) break;
            last = h.other;
        }
    return last && last->entity ? last->entity->pos : task->entity->pos;
}

void Dust(const Task* task) {
    const qzVector at = HitterPosition(task);
    EffSpawnDust(&at, nullptr, 12.0f);
}

// The parts list carries no length, so count has to fit the named list. A list that isn't found
// gives no debris, and the callers carry on with their sound and state change.
void Debris(Task* task, const char* parts, int count, float rise) {
    EntityData* e = task->entity;
    std::int32_t angles[3] = {};
    // The ground is sought from one unit above the object's foot, and its height is handed to the
    // debris as the floor.
    const float floor = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
    if (const auto* list = static_cast<const EfCrash3DPart*>(DataLibGetSymbol(parts))) {
        const qzVector at = {e->pos.x, e->pos.y + rise, e->pos.z};
        const qzVector up = {0.0f, 0.25f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &at, list, count, 0.7f, 0.35f, floor, &up, 0x50);
    }
}

// The pending state becomes the state (and the saved one).
void ApplyPending(Task* task) {
    // A hit writes just the pending state, so the damage step shows and is saved on the next exec
    // that passes the clip check. Until then the display still draws the old step.
    if (Pending(task) == 0xFF) return;
    State(task) = Pending(task);
    Pending(task) = 0xFF;
    if (task->setEntry) task->setEntry->user = State(task);
}

void DrawModel(const char* list, const char* model) {
    UseList(list);
    if (qzChunkModel* m = Model(model)) qzChunkModelDrawCached(m);
}

// On true the matrix stays pushed and the caller must pop it; on false nothing was pushed and the
// caller must not pop.
bool Begin(const Task* task, float lift) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return false;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + lift, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    return true;
}

// --- BLOCK ---

void HbBlockExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    ApplyPending(task);
    const std::uint8_t state = State(task);
    // A block that is gone adds no collision, so it can be neither touched nor hit, though its
    // task lives on until it is clipped.
    if (state >= kGone) return;
    // After a hit the counter runs from 0 to 30, and those 30 execs don't look at hits at all. The
    // block still enters the collision list, so it stays solid meanwhile.
    if (state > 0 && Pause(task) < kBlockPause) {
        ++Pause(task);
        CollisionListAdd(task);
        return;
    }
    if (!HbHitByThrown(task)) {
        CollisionListAdd(task);
        return;
    }
    Dust(task);
    // state is the step before this hit: the first hit (0) throws dust alone, the second (1) 8
    // parts, the third (2) 11 parts.
    if (state == 1) Debris(task, "hb_block_break1", 8, 5.0f);
    if (state == 2) Debris(task, "hb_block_break2", 11, 5.0f);
    SePlayAt(0x0002, &task->entity->pos.x, task, 0, 125);
    // From state 2 this gives 3, which is kGone.
    Pending(task) = static_cast<std::uint8_t>(state + 1);
    Pause(task) = 0;
}

void HbBlockDisplay(Task* task) {
    const std::uint8_t state = State(task);
    // The state test must come before Begin and the tables: state 3 would index past their three
    // entries, and returning after Begin would leave a matrix pushed.
    if (state >= kGone || !Begin(task, 0.01f)) return;
    static const char* const kLists[3] = {"texlist_hb_block0", "texlist_hb_block1", "texlist_hb_block2"};
    static const char* const kModels[3] = {"hb_block0", "hb_block1", "hb_block2"};
    DrawModel(kLists[state], kModels[state]);
    qzMtxPop();
}

// --- WALL ---

void TakeWallLand(Task* task) {
    const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol("hb_wall_land"));
    // A pool object is asked for only once the record is found, so a missing record can't use one
    // up.
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return;
    const EntityData* e = task->entity;
    // The node is copied so that this wall's position and angle go into its own land object and
    // not into the shared record.
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = land->ang[2] = 0;
    land->ang[1] = e->rot.y;
    land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    // Kept for the release, and also the sign to WallExec that this wall already has its land.
    task->work4 = land;
    LandDynamicAdd(kWallLandFlags, land, task);
}

void WallBreak(Task* task) {
    Debris(task, Look(task) ? "hb_wall_break1" : "hb_wall_break0", 9, 0.0f);
    SePlayAt(0x0003, &task->entity->pos.x, task, 0, 125);
}

void WallExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    ApplyPending(task);
    const std::uint8_t state = State(task);
    // This must stay ahead of the land request below, or a broken wall, whose land has been
    // released, could take a new one.
    if (state >= kGone) return;
    // A wall that found the moving-land pool full asks again.
    if (!task->work4) TakeWallLand(task);
    if (state > 0 && Pause(task) < kWallPause) {
        ++Pause(task);
        CollisionListAdd(task);
        return;
    }
    if (!HbHitByThrown(task)) {
        CollisionListAdd(task);
        return;
    }
    Dust(task);
    // The third hit releases the land at once, so the way is open before the state turns to 3 on
    // the next exec. Earlier hits leave the land in place.
    if (state == 2) {
        WallBreak(task);
        LandObjectRelease(task);
    } else {
        SePlayAt(0x0002, &task->entity->pos.x, task, 0, 125);
    }
    Pending(task) = static_cast<std::uint8_t>(state + 1);
    Pause(task) = 0;
}

void WallDisplay(Task* task) {
    const std::uint8_t state = State(task);
    // Unlike the block there is no test for kGone, since the wall's base is still drawn after the
    // panel has broken.
    if (!Begin(task, 0.0f)) return;
    const char* look = Look(task) ? "1" : "0";
    // The longest name, such as "hb_wall_broken2_1", takes 17 characters and the terminator.
    char name[32];
    if (state == 0) {
        std::snprintf(name, sizeof name, "hb_wall%s", look);
        DrawModel("texlist_hb_wall", name);
    } else {
        std::snprintf(name, sizeof name, "hb_wall_base%s", look);
        DrawModel("texlist_hb_wall_base", name);
        // The cracked panel is drawn over the base in states 1 and 2; in state 3 the base stands
        // alone.
        if (state == 1 || state == 2) {
            std::snprintf(name, sizeof name, "hb_wall_broken%d_%s", state, look);
            DrawModel(state == 1 ? "texlist_hb_wall_crack" : "texlist_hb_wall_crack2", name);
        }
    }
    qzMtxPop();
}

// --- TSUBO ---

void TsuboBreak(Task* task) {
    Debris(task, Look(task) ? "hb_tsubo_break1" : "hb_tsubo_break0", 5, 0.0f);
    SePlayAt(0x0001, &task->entity->pos.x, task, 0, 50);
    ObjectRetire(task);
}

// The pot has no damage steps or pause: one thrown hit retires it, and the return keeps a retired
// pot out of the collision list.
void TsuboExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (HbHitByThrown(task)) {
        TsuboBreak(task);
        return;
    }
    CollisionListAdd(task);
}

void TsuboDisplay(Task* task) {
    if (!Begin(task, 0.01f)) return;
    // In spite of its name, this flag just chooses between the two looks.
    const bool shadow = Look(task) == 0;
    DrawModel(shadow ? "texlist_hb_tsubo0" : "texlist_hb_tsubo1", shadow ? "hb_tsubo0" : "hb_tsubo1");
    qzMtxPop();
}

} // namespace

// The last used hit record decides. If a thrown object is recorded first and something else after
// it, the answer is false. An object without collision, such as a wall placed as gone, also gives
// false.
bool HbHitByThrown(const Task* task) {
    const CollisionInfo* c = task->entity->colli;
    if (!c || !(c->flags & kColliTouched)) return false;
    const Task* last = nullptr;
    for (const CollisionHitRecord& h : c->hits) {
        if (h.otherShape == 0xFF) break;
        last = h.other;
    }
    return last && last->entity && last->entity->mode == kThrownKind;
}

void ObjectHbBlock(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = HbBlockExec;
    task->display = HbBlockDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kBlockShape, 1, 4);
    // Only 0 to 3 are ever saved; any other byte counts as gone, so that no
    // state past the three drawn ones is drawn or stepped.
    const int user = PlacementGetUserByte(task);
    State(task) = static_cast<std::uint8_t>(user > kGone ? kGone : user);
    // Left at 0, this would make the first exec set the state back to 0 and overwrite the saved
    // damage.
    Pending(task) = 0xFF;
    Pause(task) = 0;
}

void ObjectHbWall(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = WallExec;
    task->display = WallDisplay;
    task->destructor = LandObjectRelease;
    // As the block's: a byte past 3 counts as gone (no land, no collision).
    const int user = PlacementGetUserByte(task);
    // If the land pool is full here the wall still gets its collision, and WallExec asks for the
    // land again.
    if (user < kGone) {
        TakeWallLand(task);
        CollisionInit(task, &kWallShape, 1, 4);
    }
    State(task) = static_cast<std::uint8_t>(user > kGone ? kGone : user);
    Pending(task) = 0xFF;
    Pause(task) = 0;
}

void ObjectHbTsubo(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = TsuboExec;
    task->display = TsuboDisplay;
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kPotShape, 1, 4);
    // The user byte isn't read: a pot that gets placed is always whole.
    State(task) = 0;
    Pending(task) = 0xFF;
}
