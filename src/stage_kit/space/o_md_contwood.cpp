// Stage 32's floating containers that spin in place and cast a projected
// shade: the iron one "IRON3" (broken only with the iron upgrade), the solid
// one "SOLID3" (never broken) and the wooden one "MDCONTWOOD" (any attack);
// the check of which touches may break them; and the tank "TANK" that stays
// broken when placed again. Stage 44 places the three containers too: they
// keep nothing of stage 32's own.
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_shade.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_container.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "o_md_contwood";
// Kept in e->command and passed through in this order by FloatExec; a container never goes back
// from broken to whole.
enum : std::uint8_t { kWhole = 0, kBreaking = 1, kBroken = 2 };

// The three containers' shape, shared with every placement.
CollisionShape g_floatShape = {0, kShapeSphere, 0x77, 0x04, 0x4400, {0.0f, 0.0f, 0.0f}, 13.0f, 0.0f, 0.0f,
                               0, 0,            0,    0};

struct PieceKind {
    const char* model;
    const char* list;
    int count;
    std::uint32_t flags;
};

// What tells the three containers apart.
struct FloatKind {
    const char* model;
    const char* list;
    float shadeReach;     // the shade child lives while a player is this near
    // When false, FloatExec skips the hit test, so the iron, sound and pieces fields go unread.
    bool breaks;
    bool iron;            // the breaker needs the iron upgrade
    int sound;
    PieceKind pieces[3];
};
const FloatKind kIron3 = {"stg32_iron3", "texlist_stg32_iron3", 150.0f, true, true, 0x1011,
                          {{"stg32_iron3_piece0", "texlist_stg32_iron3", 16, 0},
                           {"stg32_iron3_piece1", "texlist_stg32_iron3", 4, 0},
                           {"stg32_iron3_piece2", "texlist_stg32_iron3", 4, 0}}};
// The empty piece table is never walked, because a container that doesn't break can't reach
// Pieces.
const FloatKind kSolid3 = {"stg32_solid3", "texlist_stg32_solid3", 150.0f, false, false, 0, {}};
const FloatKind kContWood = {"stg32_mdcontwood", "texlist_stg32_mdcontwood", 200.0f, true, false, 0x1010,
                             {{"stg32_mdcontwood_piece0", "texlist_stg32_mdcontwood", 16, 0},
                              {"stg32_mdcontwood_piece1", "texlist_stg32_mdcontwood", 4, 0x40000},
                              {"stg32_mdcontwood_piece2", "texlist_stg32_mdcontwood", 4, 0x40000}}};

using platform::crt::Rand01;
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
qzChunkModel* ChunkOf(const char* name) {
    const qzObject* node = Data(name);
    return node ? static_cast<qzChunkModel*>(const_cast<void*>(static_cast<const void*>(node->model.get()))) : nullptr;
}
// Turns degrees into units of 65536 to the turn and drops the fraction: 1 degree gives 182.
std::int32_t Degrees(float d) { return static_cast<std::int32_t>(d * 182.04444f); }
bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Despite the name it pushes nothing: the caller must push first and pop afterwards, or the change
// stays in the current matrix.
void PushFrame(const EntityData* e) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
}

// --- The shade child ---

ShadeTexture* ShadeOf(Task* child) { return static_cast<ShadeTexture*>(child->work2); }

void ShadeChildDestroy(Task* child) {
    if (ShadeTexture* shade = ShadeOf(child)) {
        // The texture is released first, while the record that describes it still exists.
        ShadowTexRelease(shade);
        MemFreeTagged(shade, kSource, 179);
    }
    child->work2 = nullptr;
}

void ShadeChildStart(Task* child) {
    auto* shade = static_cast<ShadeTexture*>(MemCallocTagged(1, sizeof(ShadeTexture), kSource, 207));
    if (!shade) {
        // With no memory the child removes itself. KeepShadeChild can start another once the
        // parent's child slot is empty and a player is still near.
        child->exec = TaskDelete;
        return;
    }
    child->work2 = shade;
    ShadowTexCreate(shade, 64, 1);
    // The child has no work of its own per frame; it waits for displayShadow and for
    // KeepShadeChild to end it.
    child->exec = NullTaskFunc;
    child->destructor = ShadeChildDestroy;
    child->displayShadow = ContainerShadowDisplay;
}

// Holds at most one shade per container, so the texture exists only while a player is near. It
// takes the first child to be the shade, so a container given another child would break this.
void KeepShadeChild(Task* task, float reach) {
    if (PlayerWithinRadius(&task->entity->pos, reach)) {
        if (!task->firstChild) TaskCreateChild(0, ShadeChildStart, task);
    } else if (Task* child = task->firstChild) {
        child->exec = TaskDelete;
    }
}

// scale.x is the z speed in degrees per frame, with x at a tenth and y at eight tenths of it: 10
// gives 1, 8 and 10 degrees.
void Spin(EntityData* e) {
    const float p = e->scale.x;
    e->rot.x += Degrees(p * 0.1f);
    e->rot.y += Degrees(p * 0.8f);
    e->rot.z += Degrees(p);
}

// The break of a whole container by the touch of `other`.
void StartBreak(Task* task, const FloatKind& kind, Task* other) {
    EntityData* e = task->entity;
    ContainerDustPuffs(e);
    // The counter must start at 0 here, because kBreaking measures its delay with it.
    e->counter = 0;
    e->command = kBreaking;
    SePlayTimedAt(kind.sound, task, &e->pos.x, 1, 127, 80);
    for (int n = 0; n < 2; ++n) {
        // Only the player who made the touch is stopped. The missing-pointer tests cover empty
        // player slots.
        if (other != PlayerTasks[n] || !PlayerWorks[n] || !PlayerEntities[n]) continue;
        // Character 0 in action 69 keeps its speed and goes on through the container;
        // ContainerBreakCheck lets that same action break it.
        if (PlayerWorks[n]->characterId == 0 && PlayerEntities[n]->action == 69) continue;
        const qzVector still = {0.0f, 0.0f, 0.0f};
        PlayerSetVelocity(n, &still);
    }
    ScoreAdd(20);
}

// Throws the debris from 10 units above the container's position, each piece with a random factor
// between 0.7 and 1.9. A kind whose model is missing is left out and the others still fly; the
// iron and wooden containers have 16 + 4 + 4 pieces.
void Pieces(Task* task, const FloatKind& kind) {
    const EntityData* e = task->entity;
    const qzVector at = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
    const qzVector spread = {10.0f, 10.0f, 10.0f};
    for (const PieceKind& piece : kind.pieces) {
        const qzObject* node = Data(piece.model);
        if (!node || !node->model) continue;
        for (int i = 0; i < piece.count; ++i)
            EfCrash3DAddPiece(&at, 1, &spread, e->rot.y, 0.7f + 1.2f * Rand01(), -1000000.0f,
                              const_cast<void*>(static_cast<const void*>(node->model.get())), List(piece.list),
                              piece.flags);
    }
}

void FloatExec(Task* task, const FloatKind& kind) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    KeepShadeChild(task, kind.shadeReach);
    switch (e->command) {
    case kWhole:
        if (kind.breaks) {
            // The hit is read before the container is listed again, so it comes from collision
            // work already done.
            const CollisionHitRecord* hit = CollisionHitByPlayer(task);
            Task* other = hit ? hit->other : nullptr;
            // The upgrade is asked for last and only for the iron container, so a touch that can't
            // break anything never reaches that test.
            if (other && ContainerBreakCheck(task, other) && (!kind.iron || PlayerCanBreakIron(other))) {
                StartBreak(task, kind, other);
                // Leaves the switch without listing the container, so the frame of the touch adds
                // no collision, though Spin still runs.
                break;
            }
        }
        CollisionListAdd(task);
        break;
    case kBreaking:
        // Three calls raise the counter from 0 to 3, the fourth throws the pieces and the fifth
        // retires the object. The container stays in collision until then.
        if (e->counter < 3) {
            ++e->counter;
        } else {
            Pieces(task, kind);
            e->command = kBroken;
        }
        CollisionListAdd(task);
        break;
    // Returns at once, so the entity is not spun after being retired.
    default: ObjectRetire(task); return;
    }
    Spin(e);
}

void FloatDisplay(Task* task, const FloatKind& kind) {
    qzChunkModel* model = ChunkOf(kind.model);
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(List(kind.list));
    PushFrame(task->entity);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

void FloatStart(Task* task, TaskFunc exec, TaskFunc display) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = exec;
    task->display = display;
    task->destructor = NullTaskFunc;
    // A container is whole whenever it is placed again; unlike the tank, it stores nothing in its
    // placement entry.
    task->entity->command = kWhole;
    task->entity->counter = 0;
    // The shape is shared by all three kinds, so a change to it through one container would reach
    // the others.
    CollisionInitShared(task, &g_floatShape, 1, 4);
}

void Iron3Exec(Task* task) { FloatExec(task, kIron3); }
void Solid3Exec(Task* task) { FloatExec(task, kSolid3); }
void ContWoodExec32(Task* task) { FloatExec(task, kContWood); }
void Iron3Display(Task* task) { FloatDisplay(task, kIron3); }
void Solid3Display(Task* task) { FloatDisplay(task, kSolid3); }
void ContWoodDisplay32(Task* task) { FloatDisplay(task, kContWood); }

// --- TANK ---

CollisionShape TankShape(int i) {
    // Zeroes the fields that are not set below. Index 0 is the part that can break: TankExec tests
    // it for hits and disables it, while shape 1 stays solid afterwards.
    CollisionShape s{};
    if (i == 0) {
        s.kind = kShapeCylinder;
        s.contact = 0x77;
        s.flags = kShapeSoft;
        s.centre = {0.0f, 33.0f, 0.0f};
        s.a = 10.0f;
        s.b = 13.0f;
    } else {
        s.kind = kShapeCapsule;
        s.contact = 0x77;
        s.centre = {0.0f, 10.0f, -20.0f};
        s.a = 5.0f;
        s.b = 10.0f;
    }
    return s;
}

} // namespace

// Returns 1 when this touch may break the container. The floating containers and the tank both ask
// here, and the iron upgrade is tested separately by FloatExec. Characters other than 0, 1, 4 and
// 5 get 1 only through mode 6.
int ContainerBreakCheck(Task* container, Task* other) {
    if (!other || !other->entity) return 0;
    // Answered before the player number is looked up, so a toucher in mode 6 need not be a player.
    if (other->entity->mode == 6) return 1;
    if (!other->entity->colli) return 0;
    const int n = TaskGetPlayerNumber(other);
    // Keeps the index within 0 to 7 before the player tables are read.
    if (n < 0 || n > 7 || !PlayerWorks[n] || !PlayerEntities[n]) return 0;
    const PlayerWork* work = PlayerWorks[n];
    const int c = work->characterId;
    const int a = PlayerEntities[n]->action;
    const CollisionInfo* info = container && container->entity ? container->entity->colli : nullptr;
    const bool stoodOn = info && (info->flags & kColliStoodOn);
    // The owner is tested for null before the comparison, so an empty player slot can't match a
    // missing owner.
    const bool lastIsPlayer = info && info->lastOther && info->lastOther->owner && info->lastOther->owner == PlayerTasks[n];
    // These actions don't count while the container is stood on, so a player on top of it can't
    // break it with them.
    if ((c == 0 || c == 1) && Between(a, 61, 68) && !stoodOn) return 1;
    if (c == 0 && a == 69) return 1;
    if (c != 4 && c != 5) return 0;
    // For characters 4 and 5 standing on it, either the collision record or the player's own
    // standingLand is enough.
    if ((stoodOn && lastIsPlayer) || work->standingLand == container) {
        const PlayerMotionRecord& m = work->motion;
        // The motion must have reached frame 3, so its first moments don't break the container.
        if ((m.currentEntry == 94 || m.currentEntry == 99) && m.frame >= 3.0f) return 1;
        // The previous motion counts as well, so the break isn't lost when the motion changes on
        // contact.
        if (m.currentEntry == 115 || m.previousEntry == 115 || m.previousEntry == 127) return 1;
    }
    // The case from the side: not stood on, last touched by this player, and in one of actions 71
    // to 77, both ends included.
    if (!stoodOn && lastIsPlayer && Between(a, 71, 77)) return 1;
    return 0;
}

void ContainerShadowDisplay(Task* child) {
    Task* parent = child->parent;
    ShadeTexture* shade = ShadeOf(child);
    // The wooden container's model is the outline for all three kinds, so the iron and solid ones
    // cast the same shade.
    qzChunkModel* model = ChunkOf(kContWood.model);
    // Every test comes before ShadowTexRenderBegin, so a begun render is always ended below.
    if (!parent || !parent->entity || !shade || !shade->texture || !model) return;
    const EntityData* e = parent->entity;
    ShadowTexRenderBegin(shade, 1.0f, 1.25f, 0.0f, &e->pos);
    if (qzMtxPush()) {
        PushFrame(e);
        // Where the model starts with a material, it is drawn with its materials tinted black;
        // otherwise it is drawn as it is.
        if (ChunkModelLeadsWithMaterial(model)) DrawChunkModelMaterialsTinted(0xFF000000u, model);
        else qzChunkModelDrawCached(model);
        qzMtxPop();
    }
    ShadowTexRenderEnd();
    // Follows the end of the render, since it projects the texture just drawn from the parent's
    // position.
    LightAdd(2, &e->pos, 90.0f, &shade->entry, 0, &shade->projection);
}

void ObjectMdIron3(Task* task) { FloatStart(task, Iron3Exec, Iron3Display); }
void ObjectMdSolid3(Task* task) { FloatStart(task, Solid3Exec, Solid3Display); }
void ObjectMdContWood(Task* task) { FloatStart(task, ContWoodExec32, ContWoodDisplay32); }

void ObjectMdTank(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const CollisionShape shapes[2] = {TankShape(0), TankShape(1)};
    CollisionInit(task, shapes, 2, 4);
    e->action = 0;
    // A nonzero user value, left by TankDestroy, makes the tank start out broken. A tank with no
    // placement entry starts whole.
    e->command = task->setEntry && task->setEntry->user ? 1 : 0;
    task->exec = TankExec;
    task->display = TankDisplay;
    task->destructor = TankDestroy;
}

void TankExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (!e->colli) return;
    if (!e->command) {
        // Only shape 0 is asked, so a touch on the lower capsule never breaks the tank.
        const CollisionHitRecord* hit = CollisionHitByPlayerShape(task, 0);
        if (hit && hit->other && ContainerBreakCheck(task, hit->other)) {
            const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("stg32_tank_parts"));
            const qzVector up = {0.0f, 0.15f, 0.0f};
            // Missing part data costs only the debris: the tank still breaks, scores and sounds.
            if (parts) EfCrash3DBreakModelB(e->rot.y, &e->pos, parts, 10, 1.2f, 1.3f, e->pos.y - 0.1f, &up, 0x2010, 0.0f);
            e->command = 1;
            ScoreAdd(20);
            ComObjPlaySe(7, &e->pos);
        }
    }
    e->flags &= static_cast<std::uint16_t>(~0x4);
    // Done on every frame rather than at the break alone, so a tank placed already broken loses
    // its upper shape too. It comes before CollisionListAdd so that it counts in the same frame.
    if (e->command) e->colli->shapes[0].flags |= kShapeDisabled;
    CollisionListAdd(task);
}

void TankDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzChunkModel* model = ChunkOf(e->command ? "stg32_tank_broken" : "stg32_tank");
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(List("texlist_stg32_tank"));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // Set for this one draw and cleared straight after, so that later draws don't inherit the two
    // bits.
    qzControlFlags |= 0x2400u;
    qzChunkModelDrawCached(model);
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void TankDestroy(Task* task) {
    // Saves the state when the task goes away, which is how a tank clipped out of range comes back
    // broken.
    if (task->setEntry && task->entity) task->setEntry->user = task->entity->command ? 1 : 0;
}
