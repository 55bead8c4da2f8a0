// The big meteor "METEOBIG": it waits until nobody stands within 180, then
// lies on the land with a blinking warning light and a pulsing glow; a
// player's attack kicks it along the player's motion and it rolls and
// bounces; anything else that hits it, or a hard wall, shatters it into 20
// pieces with a large explosion. It casts a projected shade.
#include <cmath>
#include <cstdint>

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_shade.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/object/o_item.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/stg32_ZiroraVavo/stg32_objects.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Tag handed to both the allocation and the release of the work block.
constexpr const char* kSource = "o_md_meteobig";
// A hard wall hit reported by the bounce physics breaks the meteor.
constexpr std::uint32_t kPhysBreak = 0x80;
// Tested around the placement in ObjectMeteoLarge before anything is allocated.
constexpr float kWaitReach = 180.0f;

// Unlike the small meteor's, this radius is not fitted to the model, so the sphere starts at 35;
// Shatter uses the same number when there is no collision.
const CollisionShape kBigMeteorShape = {19,   kShapeSphere, 0x77, 0xD2, 0x400, {0.0f, 0.0f, 0.0f}, 35.0f, 0.0f, 0.0f,
                                        0,    0,            0,    0};

// Hangs on the task's work4 from ObjectMeteoLarge until MeteoLargeDestroy, which releases the
// texture before the block.
struct MeteoLargeWork {
    ShadeTexture shade;
};

using platform::crt::Rand01;
const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
// Takes the const away because the tinted draw needs a model it can change. A missing node gives
// null, which callers must check.
qzChunkModel* ChunkOf(const qzObject* node) {
    return node ? static_cast<qzChunkModel*>(const_cast<void*>(static_cast<const void*>(node->model.get()))) : nullptr;
}
std::int32_t Degrees(float d) { return static_cast<std::int32_t>(d * 182.04444f); }
MeteoLargeWork* WorkOf(Task* task) { return static_cast<MeteoLargeWork*>(task->work4); }
// The task's slots are shared out: work2 is read as the velocity, work3 holds the physics and
// work4 this file's own block.
ComObjPhysics* PhysicsOf(Task* task) { return static_cast<ComObjPhysics*>(task->work3); }

// Tinted draw: the materials recoloured when the model leads with one, else plain.
void DrawTinted(qzChunkModel* model, std::uint32_t tint) {
    if (!model) return;
    if (ChunkModelLeadsWithMaterial(model)) DrawChunkModelMaterialsTinted(tint, model);
    else qzChunkModelDrawCached(model);
}

// Adds the meteor's position and turns to the current matrix without pushing, so the caller must
// push before and pop after. Display and shadow both use it, which keeps the shade in line with
// the body.
void PushMeteorFrame(const EntityData* e) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
}

void Shatter(Task* task) {
    const EntityData* e = task->entity;
    const float radius = e->colli ? e->colli->shapes[0].a : kBigMeteorShape.a;
    qzMatrix base;
    qzMtxTranslationMake(&base, e->pos.x, e->pos.y, e->pos.z);
    const qzObject* debris[2] = {Data("stg32_meteobig_piece0"), Data("stg32_meteobig_piece1")};
    qzTexList* list = List("texlist_stg32_meteobig");
    for (int i = 0; i < 20; ++i) {
        // Distance and speed grow evenly with the index instead of at random. With radius 35,
        // piece 10 has t = 0.5, starts 26.25 from the centre and gets speed 1.75.
        const float t = static_cast<float>(i) / 20.0f;
        const qzVector offset = {0.0f, (t + 1.0f) * radius * 0.5f, 0.0f};
        const qzVector speed = {0.0f, 1.5f * t + 1.0f, 0.0f};
        // Starts again from the unturned base, so one piece's random turns do not carry over to
        // the next.
        qzMatrix m = base;
        const auto az = Degrees(Rand01() * 720.0f);
        const auto ax = Degrees(Rand01() * 720.0f);
        if (az) qzMtxRotZ(&m, az);
        if (ax) qzMtxRotX(&m, ax);
        qzVector start, velocity;
        qzPointTransform(&m, &offset, &start, 0);
        qzPointTransform(&m, &speed, &velocity, 1);
        const qzAngle3 angles = {ax, 0, az};
        // The five pieces with the lowest index, which are also the slowest, use the first model.
        const qzObject* piece = debris[i < 5 ? 0 : 1];
        if (piece && piece->model)
            EfCrash3DBreakModelEx(&start, &angles, -100000.0f, &velocity, nullptr, piece->model.get(), list, 0x82000);
    }
    ExpManAdd(&e->pos, 8.0f * radius);
    SePlayAt(0x0006, &e->pos.x, nullptr, 0, 0);
    // Replaces exec instead of deleting at once, so the task still exists when MeteoLargeExec
    // returns.
    task->exec = TaskDelete;
}

// The player behind a hit that attacks the meteor, or -1.
int AttackingPlayer(Task* task, Task* other) {
    // A result other than exactly 1 counts as no attack, so a player who merely touches the meteor
    // gives -1.
    if (!other || PlayerIsAttackingObject(task, other) != 1) return -1;
    return TaskGetPlayerNumber(other);
}

} // namespace

// Scales the player's motion to length 3, lifts it by 1.3 and adds it to the present velocity, so
// repeated kicks build up. A motion of (0, 0, 6) has k = 0.5 and adds (0, 1.3, 3). The result
// tells the caller whether to play the kick sound.
bool MeteoLargeKick(const qzVector& v, qzVector* velocity) {
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Slow motion is refused, which also keeps the division below away from zero, and so is a drop
    // faster than 0.5. Written as a negated test, it refuses a speed that is not a number too.
    if (!(speed > 0.3f) || v.y < -0.5f) return false;
    const float k = 3.0f / speed;
    velocity->x += v.x * k;
    velocity->y += v.y * k + 1.3f;
    velocity->z += v.z * k;
    return true;
}

void ObjectMeteoLarge(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Exec has not been replaced yet, so this whole function runs again next time until the area
    // is clear. A failed allocation below retries in the same way.
    if (PlayerWithinRadius(&e->pos, kWaitReach)) return;
    auto* w = static_cast<MeteoLargeWork*>(MemCallocTagged(1, sizeof(MeteoLargeWork), kSource, 125));
    if (!w) return;
    task->work4 = w;
    task->exec = MeteoLargeExec;
    task->display = MeteoLargeDisplay;
    task->destructor = MeteoLargeDestroy;
    task->displayShadow = MeteoLargeShadow;
    ShadowTexCreate(&w->shade, 64, 1);
    // Happens once per set-up, because exec already points to MeteoLargeExec and this function
    // will not run again for the task.
    e->pos.y += 5.0f;
    e->command = 0;
    CollisionInit(task, &kBigMeteorShape, 1, 9);
    ComObjPhysicsAttach(task);
    e->flags &= static_cast<std::uint16_t>(~0x40);
    // These settings live in the block that the attach leaves in work3; without one they are
    // skipped and the meteor still exists.
    if (ComObjPhysics* ph = PhysicsOf(task)) {
        ph->floorRestitution = 0.5f;
        ph->flags |= kPhysMaySleep;
        ph->wallRadius = 50.0f;
        ph->probeOffset.y = 0.0f;
        ph->floorReach = -25.0f;
        ph->ceilingReach = 75.0f;
        ph->ledgeDepth = 150.0f;
    }
}

// Break requests are acted on at the start of the next run: the physics step at the end raises its
// flag and a foreign hit sets command, and both are read here first. The kick comes before the
// step, so it counts in the same frame.
void MeteoLargeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const ComObjPhysics* ph = PhysicsOf(task);
    if ((ph && (ph->flags & kPhysBreak)) || e->command) {
        Shatter(task);
        return;
    }
    const int hits = CollisionGetHitCount(task);
    bool attacked = false;
    // Goes from the last record to the first and stops at the first attacking player, so one frame
    // gives one kick at most.
    for (int i = hits - 1; i >= 0; --i) {
        const CollisionHitRecord* h = CollisionGetHitRecord(task, i);
        const int n = h ? AttackingPlayer(task, h->other) : -1;
        if (n < 0) continue;
        // Set even if the kick is then refused as too weak, so an attack never counts as a
        // breaking hit in this frame.
        attacked = true;
        auto* velocity = static_cast<qzVector*>(task->work2);
        // The number is checked against 8 before it indexes the player table, and both the
        // player's work and the velocity must exist.
        if (n < 8 && PlayerMoveWorks[n] && velocity && MeteoLargeKick(PlayerMoveWorks[n]->velocity, velocity))
            SePlay(0x0004);
        break;
    }
    if (!attacked && hits > 0) {
        // Only record 0 decides. A touch by the task in player slot 0 or 1 leaves the meteor
        // whole; another object marks it to break on the next run.
        const CollisionHitRecord* first = CollisionGetHitRecord(task, 0);
        if (first && first->other != PlayerTasks[0] && first->other != PlayerTasks[1]) e->command = 1;
    }
    // Reads the velocity after a possible kick, so the rolling sound can start in the same frame.
    if (const auto* v = static_cast<const qzVector*>(task->work2);
        v && std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z) > 0.5f)
        SePlayTimedAt(0x0005, task, &e->pos.x, 1, 0, 15);
    ComObjPhysicsStep(task);
}

void MeteoLargeDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzChunkModel* body = ChunkOf(Data("stg32_meteobig"));
    if (!body) return;
    qzTexListSetCurrent(List("texlist_stg32_meteobig"));
    ApplyLight(3);
    if (qzMtxPush()) {
        PushMeteorFrame(e);
        qzChunkModelDrawCached(body);
        // The angle wraps every 65536 / 0x200 = 128 frames. At frame 32 it is a quarter turn, the
        // sine is 1 and the blend factor below becomes 1; at frame 96 it is 0.
        const float s = qzSinAng(static_cast<std::int32_t>(FrameCounter * 0x200u));
        const std::uint32_t pulse = ColorLerp(0xFFFFFFFFu, 0xFF101010u, (s + 1.0f) * 0.5f);
        const std::uint32_t blink = ColorLerp(0xFFFFFFFFu, 0xFF101010u, BlinkFactor(10, 14, 3));
        DrawTinted(ChunkOf(Data("stg32_meteobig_light")), blink);
        // Moves within the meteor's own turned frame, so the glow keeps its place on the body
        // while it rolls. The light is drawn before this because it uses the body's origin.
        qzMtxTranslateOrTop(nullptr, 13.175f, 19.55f, 2.975f);
        DrawTinted(ChunkOf(Data("stg32_meteobig_glow")), pulse);
        qzMtxPop();
    }
    ApplyLight(CurrentLightSlot);
}

void MeteoLargeShadow(Task* task) {
    const EntityData* e = task->entity;
    MeteoLargeWork* w = WorkOf(task);
    qzChunkModel* body = ChunkOf(Data("stg32_meteobig"));
    // Checked before the render begins, so a begin is always matched by the end below.
    if (!w || !w->shade.texture || !body) return;
    qzTexListSetCurrent(List("texlist_stg32_meteobig"));
    ShadowTexRenderBegin(&w->shade, 2.8f, 1.0f, 0.0f, &e->pos);
    if (qzMtxPush()) {
        PushMeteorFrame(e);
        // Opaque black turns the body into a plain silhouette.
        DrawTinted(body, 0xFF000000u);
        qzMtxPop();
    }
    ShadowTexRenderEnd();
    // Comes after the render has ended, because it passes on the entry and projection kept in the
    // shade.
    LightAdd(2, &e->pos, 90.0f, &w->shade.entry, 0, &w->shade.projection);
}

void MeteoLargeDestroy(Task* task) {
    // The physics is released only while the entity still has its collision.
    if (task->entity && task->entity->colli) ComObjPhysicsFree(task);
    if (MeteoLargeWork* w = WorkOf(task)) {
        ShadowTexRelease(&w->shade);
        MemFreeTagged(w, kSource, 177);
    }
    // Cleared so that nothing can reach the freed block through the task.
    task->work4 = nullptr;
}
