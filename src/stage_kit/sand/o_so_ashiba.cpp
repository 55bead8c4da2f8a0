// The desert's moving platforms: the hanging platform that swings along its
// heading and bobs on two periods, and the turntable turning about its
// burning centre. Both follow the global frame counter, carry their riders
// through their carry records and stand without land when the moving-land
// pool is exhausted.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/model_scaled.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/stg21_objects.h"
#include "src/stage_kit/sand/stg21_platform.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Moves two kinds of platform from FrameCounter and writes into the work3 carry words how far a
// rider must move with them. The swinging platform recomputes its position from a stored base,
// while the turntable recomputes its angle and shares it with a child piece through spare1. Their
// exec functions update the land, the active flag and the carry; the display functions read the
// results. The two keep their land in different slots, which is why each has its own destructor.
constexpr std::uint16_t kLandActive = 0x100;
constexpr std::uint32_t kLandFlags = 0x28000001u;
constexpr std::uint32_t kPieceLandFlags = 0x28004001u;
constexpr std::uint32_t kNearestLights = 0x2400;
// Player 1's record takes words 0 to 6 and player 2's words 7 to 13. Words 1 to 3 hold the turn
// and words 4 to 6 the shift.
constexpr int kRideWords = 7;

void UseList(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

// A pooled copy of the named record, or null (no record, or the pool is
// exhausted: the object then stands without land).
qzObject* LandCopy(const char* name, const qzVector& at, std::int32_t rotY, float sx, float sy, float sz) {
    const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol(name));
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return nullptr;
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = 0;
    land->ang[1] = rotY;
    land->ang[2] = 0;
    land->scl[0] = sx;
    land->scl[1] = sy;
    land->scl[2] = sz;
    land->pos[0] = at.x;
    land->pos[1] = at.y;
    land->pos[2] = at.z;
    return land;
}

void SetActive(EntityData* e, bool on) {
    if (on) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

TaskWord* Ride(Task* task, int player) {
    auto* carry = static_cast<TaskWork3*>(task->work3);
    return carry ? carry->w + player * kRideWords : nullptr;
}

// --- ASHIBA ---

float AshibaSize(const Task* task) { return task->entity->scale.x + 1.0f; }
// Keeps the high byte as the heading, since AshibaOffset uses the low byte as a phase: 0x4020
// heads along 0x4000.
std::int32_t Heading(std::int32_t rotY) { return rotY & 0xFF00; }

// For this platform work4 holds the base position, so the land lives in work2. The turntable keeps
// its land in work4; the accessors must not be mixed.
qzVector& AshibaBase(Task* task) { return *static_cast<qzVector*>(task->work4); }
qzObject* AshibaLand(Task* task) { return static_cast<qzObject*>(task->work2); }

// The hanger scaled by the vector, its bounding radius by the largest of the
// three for the draw.
void AshibaHangerDraw(const qzVector& scale) {
    auto* hanger = static_cast<qzChunkModel*>(DataLibGetSymbol("so_ashiba_hanger"));
    if (!hanger) return;
    const float radius = hanger->radius;
    // The model comes from the data library, so its radius is enlarged for this one draw and put
    // back below; otherwise it would grow with every call.
    hanger->radius = radius * std::max({scale.x, scale.y, scale.z});
    qzMtxScale(scale.x, scale.y, scale.z);
    qzChunkModelDrawCached(hanger);
    hanger->radius = radius;
}

void AshibaDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int v = AshibaVariant(e->rot.z);
    const std::int32_t h = Heading(e->rot.y);
    const bool turned = AshibaModelTurned(e->rot.z);
    const float s = AshibaSize(task);
    qzControlFlags |= kNearestLights;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (h) qzMtxRotYOrTop(nullptr, h);
        if (turned) qzMtxRotYOrTop(nullptr, 0x4000);
        // This inner level holds the platform draw, so that the hanger starts again from the
        // placed and turned matrix.
        if (qzMtxPush()) {
            UseList(v < 3 ? "texlist_so_ashiba_a" : "texlist_so_ashiba_b");
            char name[24];
            std::snprintf(name, sizeof name, "so_ashiba%d", v);
            LightsGatherNear(&e->pos, 71.0f);
            // The lights get the same total turn as the matrix, including the quarter turn of a
            // turned model.
            const qzAngle3 angles = {0, turned ? h + 0x4000 : h, 0};
            LightsApply(&e->pos, &angles);
            DrawMeshModelScaledMax(static_cast<qzModel*>(DataLibGetSymbol(name)), s, 1.0f, s);
            LightsEnd();
            qzMtxPop();
        }
        // Takes the bob back out: the hanger stays at the base height yet follows the sideways
        // swing, as only y is corrected.
        qzMtxTranslateOrTop(nullptr, 0.0f, AshibaBase(task).y - e->pos.y, 0.0f);
        UseList("texlist_so_ashiba_hanger");
        AshibaHangerDraw({s, 1.0f, s});
        qzMtxPop();
    }
    qzControlFlags &= ~kNearestLights;
}

// --- KAITEN ---

float KaitenSize(const Task* task) { return task->entity->scale.x + 1.0f; }

void KaitenPieceInit(Task* task) {
    const Task* parent = task->parent;
    EntityData* e = task->entity;
    // The child has no placement of its own and takes over its parent's, including the size that
    // KaitenSize reads below.
    e->pos = parent->entity->pos;
    e->rot = parent->entity->rot;
    e->scale = parent->entity->scale;
    task->display = NullTaskFunc;
    task->exec = KaitenPieceExec;
    task->destructor = LandObjectRelease;
    const float s = KaitenSize(task);
    // This angle is just a starting value; KaitenPieceExec replaces it with the parent's whenever
    // it runs.
    if (qzObject* land = LandCopy("so_kaiten_piece_land", e->pos, parent->spare1.i, s, s, s)) {
        task->work4 = land;
        LandDynamicAdd(kPieceLandFlags, land, task);
    }
}

void KaitenDisplay(Task* task) {
    const EntityData* e = task->entity;
    const std::int32_t a = task->spare1.i;
    const float s = KaitenSize(task);
    qzControlFlags |= kNearestLights;
    auto* flame = static_cast<qzChunkModel*>(DataLibGetSymbol("so_flame"));
    // The top two bits of the word survive and the rest becomes a frame from 0 to 15, so the
    // flame's texture repeats every 16 frames; counter 35 gives 3.
    if (std::uint16_t* word = Stage16TextureWord(flame))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (FrameCounter & 15u));
    if (!qzMtxPush()) {
        // The light bits were set before the push was tried, so this exit has to clear them too.
        qzControlFlags &= ~kNearestLights;
        return;
    }
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (a) qzMtxRotYOrTop(nullptr, a);
    UseList("texlist_so_kaiten");
    LightsGatherNear(&e->pos, 150.0f);
    const qzAngle3 angles = {0, a, 0};
    LightsApply(&e->pos, &angles);
    DrawMeshModelScaled(static_cast<qzModel*>(DataLibGetSymbol("so_kaiten")), s);
    LightsEnd();
    if (qzMtxPush()) {
        const qzMatrix& top = *qzMatrixStack.top;
        // Only the translation is taken from the current matrix. Starting again from identity
        // drops the table's rotation, so the flame does not spin with it.
        const float p[3] = {top.m[3], top.m[7], top.m[11]};
        qzMtxIdentityTop();
        qzMtxTranslateOrTop(nullptr, p[0], p[1], p[2]);
        // Saved after the light bits were added, so restoring it keeps them until the end of the
        // function.
        const std::uint32_t flags = qzControlFlags;
        qzControlFlags |= 0x8000u;
        UseList("texlist_stg21_fire");
        RenderStateWords[0] = 0x900u;
        // The chunk drawer's blend mark (8) before and after the additive flame.
        qzChunkDrawState.dirty |= 8u;
        if (flame) DrawModelScaled(flame, s);
        qzChunkDrawState.dirty |= 8u;
        if (qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
        RenderStateWords[0] = 0x2500u;
        qzControlFlags = flags;
        qzMtxPop();
    }
    qzMtxPop();
    qzControlFlags &= ~kNearestLights;
}

} // namespace

// Follows the parent with no range test of its own: position, angle and active flag are copied
// across, so both lands turn as one and switch on and off together.
void KaitenPieceExec(Task* task) {
    const Task* parent = task->parent;
    EntityData* e = task->entity;
    e->pos = parent->entity->pos;
    e->rot = parent->entity->rot;
    e->scale = parent->entity->scale;
    if (auto* land = static_cast<qzObject*>(task->work4)) land->ang[1] = parent->spare1.i;
    SetActive(e, parent->entity->flags & kLandActive);
}

// Works out the platform's distance from its base directly from the frame number, so no error
// builds up and a platform created late is still in step. The low byte of rotX sets the swing rate
// and the next byte the bob rate, each times 16 per frame. With 0x0102, the swing advances 32 a
// frame and repeats after 2048 frames; the bob advances 16 and takes 4096.
qzVector AshibaOffset(std::uint32_t f, std::int32_t rotX, std::int32_t rotY, float swing, float bob) {
    const std::uint32_t w1 = static_cast<std::uint32_t>(rotX & 0xFF) * 16u;
    const std::uint32_t w2 = static_cast<std::uint32_t>(rotX >> 8 & 0xFF) * 16u;
    // The low byte of rotY shifts the phase of both motions: 0x40 becomes 0x4000, a quarter
    // period.
    const std::uint32_t p = static_cast<std::uint32_t>(rotY & 0xFF) * 256u;
    const std::int32_t h = Heading(rotY);
    // Unsigned overflow in the product does no harm, because the 16 bits kept by the mask come out
    // the same.
    const float a = qzCosAng(static_cast<std::int32_t>((w1 * f + p) & 0xFFFFu)) * swing;
    // The cosine less 1 runs from -2 to 0, so with a positive bob the platform hangs between the
    // base height and twice the bob below it.
    return {qzSinAng(h) * a, (qzCosAng(static_cast<std::int32_t>((w2 * f + p) & 0xFFFFu)) - 1.0f) * bob,
            qzCosAng(h) * a};
}

// Two settings share rotZ: the low byte picks the model and bit 0x100 the quarter turn. 0x108
// gives 8 % 6 = 2, turned.
int AshibaVariant(std::int32_t rotZ) { return (rotZ & 0xFF) % 6; }
bool AshibaModelTurned(std::int32_t rotZ) { return (rotZ & 0x100) != 0; }
// Variants three apart share one land shape, for example 1 and 4.
int AshibaLandIndex(int variant) { return variant % 3; }

void AshibaInit(Task* task) {
    if (!task->work4) return; // its row gives it the fourth work area for the pivot
    EntityData* e = task->entity;
    qzVector& base = AshibaBase(task);
    // The base must be taken before the position is moved below, as every later offset is added to
    // it.
    base = e->pos;
    // At creation the bob lacks its "- 1": the platform starts B higher.
    const qzVector o = AshibaOffset(FrameCounter, e->rot.x, e->rot.y, e->scale.z, e->scale.y);
    e->pos.x += o.x;
    e->pos.y += o.y + e->scale.y;
    e->pos.z += o.z;
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = AshibaExec;
    task->display = AshibaDisplay;
    task->destructor = MovingLandFree;
    char name[24];
    std::snprintf(name, sizeof name, "so_ashiba_land%d", AshibaLandIndex(AshibaVariant(e->rot.z)));
    const float s = AshibaSize(task);
    if (qzObject* land = LandCopy(name, e->pos, Heading(e->rot.y), s, 1.0f, s)) {
        task->work2 = land;
        LandDynamicAdd(kLandFlags, land, task);
    }
}

void AshibaExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const qzVector& base = AshibaBase(task);
    const qzVector o = AshibaOffset(FrameCounter, e->rot.x, e->rot.y, e->scale.z, e->scale.y);
    const qzVector now = {base.x + o.x, base.y + o.y, base.z + o.z};
    // The carry is the step from last frame's position to this one, so it must be worked out
    // before the position is replaced. Both records lie in the same work area, so finding the
    // second means the first is there too.
    if (TaskWord* second = Ride(task, 1)) {
        second[4].f = now.x - e->pos.x;
        second[5].f = now.y - e->pos.y;
        second[6].f = now.z - e->pos.z;
        TaskWord* first = Ride(task, 0);
        first[4] = second[4];
        first[5] = second[5];
        first[6] = second[6];
    }
    // The entity and its land move together; the next frame measures its step from this value.
    e->pos = now;
    qzObject* land = AshibaLand(task);
    if (land) {
        land->pos[0] = now.x;
        land->pos[1] = now.y;
        land->pos[2] = now.z;
    }
    SetActive(e, PlayerWithinRadius(&now, 86.0f) != 0);
}

// Counterpart of LandDynamicAdd in AshibaInit. The land leaves the active list before it goes back
// to the pool, and the cleared slot makes a second call do nothing.
void MovingLandFree(Task* task) {
    auto* land = AshibaLand(task);
    if (!land) return;
    LandDynamicRemove(task, land);
    LandDynamicFree(land);
    task->work2 = nullptr;
}

// Bit 0 of the z angle reverses the direction, so rotX can hold a plain speed.
std::int32_t KaitenSpeed(std::int32_t rotX, std::int32_t rotZ) { return (rotZ & 1) ? -rotX : rotX; }

std::int32_t KaitenAngle(std::uint32_t f, std::int32_t speed, std::int32_t rotY) {
    // Unsigned arithmetic gives negative speeds and long runs a defined wraparound. Speed -0x100
    // at frame 3 from 0x1000 gives 0x0D00.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(speed) * f + static_cast<std::uint32_t>(rotY));
}

void KaitenInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The child comes first: if it cannot be created, the turntable gets no callbacks, land or
    // collision.
    if (!TaskCreateChild(kTaskEntity | kTaskWork3, KaitenPieceInit, task)) return;
    EntityData* e = task->entity;
    task->display = KaitenDisplay;
    task->exec = KaitenExec;
    task->destructor = LandObjectRelease;
    task->spare1.i = KaitenAngle(FrameCounter, KaitenSpeed(e->rot.x, e->rot.z), e->rot.y);
    const float s = KaitenSize(task);
    if (qzObject* land = LandCopy("so_kaiten_land", e->pos, task->spare1.i, s, s, s)) {
        task->work4 = land;
        LandDynamicAdd(kLandFlags, land, task);
    }
    CollisionShape fire{};
    fire.kind = kShapeCapsule;
    fire.contact = 0x77;
    fire.damage = 0x22;
    fire.flags = kShapeDamageable;
    fire.centre = {0.0f, 25.0f, 0.0f};
    fire.a = 20.0f;
    fire.b = 10.0f;
    CollisionInit(task, &fire, 1, 4);
}

void KaitenExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const std::int32_t w = KaitenSpeed(e->rot.x, e->rot.z);
    task->spare1.i = KaitenAngle(FrameCounter, w, e->rot.y);
    // The carry comes from player 1 alone; player 2 gets the same.
    float dx = 0.0f, dz = 0.0f;
    // With no player 1 the offsets stay 0, and the shift written below is then 0 as well.
    if (const Task* p = PlayerTasks[0]; p && p->entity) {
        dx = p->entity->pos.x - e->pos.x;
        dz = p->entity->pos.z - e->pos.z;
    }
    float rx = 0.0f, rz = 0.0f;
    // Turns player 1's offset from the centre by one frame's step; the difference between new and
    // old offset is the shift a rider needs.
    RotateXZ(w, dx, dz, &rx, &rz);
    for (int player = 0; player < 2; ++player)
        if (TaskWord* r = Ride(task, player)) {
            r[4].f = rx - dx;
            r[5].f = 0.0f;
            r[6].f = rz - dz;
            r[1].i = 0;
            // The turn is handed over with the opposite sign to the step added to the table's own
            // angle.
            r[2].i = -w;
            r[3].i = 0;
        }
    auto* land = static_cast<qzObject*>(task->work4);
    // The land never moves, so its angle is all that needs renewing; KaitenDisplay and the child
    // read the same spare1 value.
    if (land) land->ang[1] = task->spare1.i;
    const float s = KaitenSize(task);
    const qzVector at = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
    // The reach grows with the table: 165 at size 1, 240 at size 1.5.
    SetActive(e, PlayerWithinRadius(&at, s * 150.0f + 15.0f) != 0);
    CollisionListAdd(task);
    // The sound calls receive a pointer to x and so need the three floats in a row; the source
    // sits above the centre by 10 times the size.
    const qzVector sound = {e->pos.x, e->pos.y + 10.0f * s, e->pos.z};
    SePlayTimedAt(0x0001, task, &sound.x, 1, 25, 15);
    // The second sound is limited to 100 from player 1. It passes the address one byte past the
    // task, which differs from the one given with the first sound.
    if (const Task* p = PlayerTasks[0]; p && p->entity && qzVecDistance(&p->entity->pos, &sound) < 100.0f)
        SePlayTimedAt(0x0002, reinterpret_cast<const char*>(task) + 1, &sound.x, 1, 25, 15);
}
