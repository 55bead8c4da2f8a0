// The toppling wall slab. The slab turns about its foot edge: its angle's
// speed grows with the lean (a rigid block falling over), it bounces back
// by 0.85 when it lands and settles with bounces of 0.6667. While it falls
// its child carries the hitting shape; once down it is land that carries
// the players on it. The placement remembers the fall: a slab placed again
// lies at its rest angle at once and never hits.
#include "src/stage_kit/city/o_ms_hammer3.h"

#include <cmath>
#include <cstring>
#include <new>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/object/o_dynamite.h"
#include "src/object/o_item.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "o_ms_hammer3";
constexpr const char* kSlabTexList = "texlist_ms_hammer3";
constexpr const char* kSlabGlow = "ms_hammer3_glow";
constexpr std::uint16_t kMovingLandActive = 0x100;
constexpr std::uint32_t kLandFlags = 0x18000001u;
constexpr int kLandSound = 5;
constexpr float kFallBounce = 0.85f;
constexpr float kSettleBounce = 0.6667f;
constexpr float kSettleGravity = 0.44f;
constexpr float kSettledSpeed = 64.0f;
constexpr float kRestOffset = -9.0f;

MsSlabWork* WorkOf(Task* task) { return static_cast<MsSlabWork*>(task->work2); }
MsSlabBlocks* BlocksOf(Task* task) { return static_cast<MsSlabBlocks*>(task->work4); }

float Width(const EntityData* e) { return e->scale.x + 1.0f; }
float Height(const EntityData* e) { return e->scale.y + 1.0f; }

// The angle's acceleration at a lean (16-bit units a frame per frame): the
// pull of the centre of mass over the foot edge.
float FallPull(std::int32_t angle) { return 16.0f + 48.0f * qzSinAng(angle); }

void BuildMatrix(Task* task) {
    const EntityData* e = task->entity;
    const MsSlabWork* w = WorkOf(task);
    MsSlabBlocks* b = BlocksOf(task);
    if (!w || !b || !b->matrix) return;
    const float half = 50.0f * Height(e);
    const float foot = 12.5f * Width(e);
    qzMatrix* m = b->matrix;
    qzMtxTranslationMake(m, e->pos.x, e->pos.y + half + w->yOffset, e->pos.z);
    qzMtxRotY(m, e->rot.y);
    // About the foot edge on the side it falls to.
    qzMtxTranslate(m, 0.0f, -half, foot);
    qzMtxRotX(m, w->fallAngle);
    qzMtxTranslate(m, 0.0f, half, -foot);
}

// The landing quake on player 1's pad, its strength falling with the
// player's distance to the slab's top edge where the slab came down (the
// steps of strength by distance are ours). No screen-wide quake goes with
// it: none of its values are given.
void Quake(Task* task) {
    const EntityData* p = PlayerEntities[0];
    if (!p) return;
    const EntityData* e = task->entity;
    qzVector top = e->pos;
    if (const MsSlabBlocks* b = BlocksOf(task); b && b->matrix) {
        const qzVector local = {0.0f, 50.0f * Height(e), 0.0f};
        qzPointTransform(b->matrix, &local, &top, 0);
    }
    const float dx = p->pos.x - top.x, dy = p->pos.y - top.y, dz = p->pos.z - top.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const int power = d < 100.0f ? 7 : (d < 300.0f ? 4 : (d < 600.0f ? 2 : 0));
    if (power) VibrationStart(0, power, 20, 0);
}

void Landed(Task* task) {
    EntityData* e = task->entity;
    BuildMatrix(task); // at the angle it came down at
    Quake(task);
    if (MsSlabFallsFlat(e->rot.x)) {
        const qzAngle3 turn = {0, e->rot.y, 0};
        qzVector at = e->pos;
        if (const MsSlabBlocks* b = BlocksOf(task); b && b->matrix) at = {b->matrix->m[3], e->pos.y, b->matrix->m[11]};
        EffSpawnDustGrid(&at, 12.5f * Width(e), 50.0f * Height(e), &turn, 10.0f, 0.11f, 0.3f);
    }
    SePlayAt(kLandSound, &e->pos.x, nullptr, 0, 0);
    if (task->setEntry) task->setEntry->user = 1;
}

void MakeChild(Task* task) {
    Task* child = TaskCreateChild(kTaskEntity, MsSlabHitExec, task);
    if (!child) return;
    const EntityData* e = task->entity;
    const bool flat = MsSlabFallsFlat(e->rot.x);
    const CollisionShape shape = {0,
                                  kShapeCapsule,
                                  0x77,
                                  static_cast<std::uint8_t>(flat ? 0x22 : 0x0C),
                                  flat ? 0x400u : 0u,
                                  {0.0f, 0.0f, 5.0f * Width(e)},
                                  24.5f * Width(e),
                                  24.5f * Height(e),
                                  0.0f,
                                  0,
                                  0,
                                  0,
                                  0};
    CollisionInit(child, &shape, 1, 4);
    CollisionCalcRadius(child);
}

} // namespace

bool MsSlabTriggered(int dynamiteKind, int dynamiteLeft, bool explosionHere) {
    return dynamiteKind != 0 ? dynamiteLeft == 0 : explosionHere;
}

bool MsSlabFallStep(MsSlabWork& w, std::int32_t restAngle) {
    w.angularSpeed += FallPull(w.fallAngle) * w.fallFactor;
    w.fallAngle += static_cast<std::int32_t>(w.angularSpeed);
    if (w.fallAngle < restAngle) return false;
    w.fallAngle = restAngle;
    w.angularSpeed = -kFallBounce * w.angularSpeed;
    return true;
}

bool MsSlabSettleStep(MsSlabWork& w, std::int32_t restAngle) {
    w.angularSpeed += kSettleGravity * FallPull(w.fallAngle);
    w.fallAngle += static_cast<std::int32_t>(w.angularSpeed);
    if (w.fallAngle >= restAngle) {
        w.fallAngle = restAngle;
        w.angularSpeed = -kSettleBounce * w.angularSpeed;
        if (std::fabs(w.angularSpeed) < kSettledSpeed) {
            w.angularSpeed = 0.0f;
            return true;
        }
    }
    return false;
}

float MsSlabRadius(float parameter1, float parameter2) {
    const float a = (parameter1 + 1.0f) * 25.0f, b = (parameter2 + 1.0f) * 50.0f;
    return std::sqrt(a * a + b * b);
}

void Hammer3Entry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    static_assert(sizeof(MsSlabWork) <= sizeof(TaskWork2));
    static_assert(sizeof(MsSlabBlocks) <= sizeof(TaskWork4));
    if (!task->work2 || !task->work4) { // the list row gives both areas
        task->exec = TaskDelete;
        return;
    }
    MakeChild(task);
    if (!task->firstChild) {
        task->exec = TaskDelete;
        return;
    }
    EntityData* e = task->entity;
    MsSlabWork* w = new (task->work2) MsSlabWork{};
    MsSlabBlocks* b = new (task->work4) MsSlabBlocks{};
    task->exec = MsSlabExec;
    task->display = MsSlabDisplay;
    task->destructor = MsSlabDestroy;
    b->matrix = static_cast<qzMatrix*>(MemCallocTagged(1, sizeof(qzMatrix), kSource, __LINE__));
    e->action = kMsSlabWait;
    if (PlacementGetUserByte(task)) {
        e->command = kMsSlabRest;
        w->fallAngle = MsSlabRestAngle(e->rot.x);
        w->yOffset = kRestOffset;
    } else {
        e->command = kMsSlabWait;
        e->index |= 0x3;
    }
    task->spare1.f = MsSlabRadius(e->scale.x, e->scale.y);
    if (const auto* templ = static_cast<const LandObjectRecord*>(DataLibGetSymbol("ms_hammer3_land"))) {
        if (qzObject* land = LandDynamicAlloc()) { // an empty pool leaves the slab without land
            std::memcpy(land, templ->node, sizeof templ->node);
            land->evalFlags &= ~0x7u;
            land->scl[0] = land->scl[2] = Width(e);
            land->scl[1] = Height(e);
            land->ang[1] = e->rot.y;
            land->pos[0] = e->pos.x;
            land->pos[1] = e->pos.y + 50.0f * Height(e);
            land->pos[2] = e->pos.z;
            b->land = land;
            LandDynamicAdd(LodFlagsByDistance(task->spare1.f) | kLandFlags, land, task);
        }
    }
    BuildMatrix(task);
}

void MsSlabExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    MsSlabWork* w = WorkOf(task);
    MsSlabBlocks* b = BlocksOf(task);
    if (e->command != kMsSlabNoRequest) {
        e->action = e->command;
        e->command = kMsSlabNoRequest;
    }
    const std::int32_t rest = MsSlabRestAngle(e->rot.x);
    const std::int32_t before = w->fallAngle;
    switch (e->action) {
    case kMsSlabWait: {
        const int kind = e->rot.z & 0xFF;
        const bool boom = ExpManTask && ExpManHitTest(&e->pos);
        if (MsSlabTriggered(kind, kind ? DynamiteCountByKind(kind) : 0, boom)) {
            w->fallFactor = 1.0f;
            const float h = std::fabs(Width(e) * 21.65064f);
            const qzVector at = {e->pos.x, e->pos.y + h, e->pos.z};
            const qzVector still = {0.0f, 0.0f, 0.0f};
            EffSpawnBombSmall(&at, &still, Width(e) * 40.0f, 1.1f * h);
            e->command = kMsSlabFall;
        }
        break;
    }
    case kMsSlabFall:
        if (MsSlabFallStep(*w, rest)) {
            Landed(task);
            e->command = kMsSlabSettle;
        }
        break;
    case kMsSlabSettle:
        if (MsSlabSettleStep(*w, rest)) e->command = kMsSlabRest;
        break;
    default:
        w->fallAngle = rest;
        w->angle2 = 0;
        break;
    }
    BuildMatrix(task);
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        for (int n = 0; n < 2; ++n) carry->w[7 * n + 1].i = w->fallAngle - before;
    }
    if (!b || !b->land || !b->matrix) return;
    b->land->pos[0] = b->matrix->m[3];
    b->land->pos[1] = b->matrix->m[7];
    b->land->pos[2] = b->matrix->m[11];
    MatrixToAnglesA(b->matrix, &b->land->ang[0], &b->land->ang[1], &b->land->ang[2]);
    const qzVector at = {b->land->pos[0], b->land->pos[1], b->land->pos[2]};
    if (PlayerWithinRadius(&at, task->spare1.f + 10.0f)) e->flags |= kMovingLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kMovingLandActive);
}

void MsSlabHitExec(Task* task) {
    const Task* slab = task->parent;
    if (!slab || !slab->entity || slab->entity->action != kMsSlabFall) return;
    const MsSlabBlocks* b = static_cast<const MsSlabBlocks*>(slab->work4);
    if (!b || !b->matrix) return;
    EntityData* e = task->entity;
    e->pos = {b->matrix->m[3], b->matrix->m[7], b->matrix->m[11]};
    MatrixToAnglesA(b->matrix, &e->rot.x, &e->rot.y, &e->rot.z);
    CollisionListAdd(task);
}

void MsSlabDisplay(Task* task) {
    const MsSlabBlocks* b = BlocksOf(task);
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("ms_hammer3"));
    if (!b || !b->matrix || !model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzMatrix world; // the view, then the slab's world matrix
    qzMtxMul(&world, qzMatrixStack.top, b->matrix);
    *qzMatrixStack.top = world;
    qzMtxScale(Width(e), Height(e), Width(e));
    qzTexListSetCurrent(Stage17ModelTexList(kSlabTexList));
    ModelDrawSorted(model);
    // The glow part, a model of its own in the stage's data beside the
    // slab's (as the highway press's glow), pulsing from half to full white
    // as the press's does.
    if (const auto* glow = static_cast<const qzModel*>(DataLibGetSymbol(kSlabGlow))) {
        ModelDrawSortedFlag(glow, CePressGlowColour(FrameCounter));
        // The glow leaves the blending its own; the normal alpha blending
        // goes back for what draws next.
        if (qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
    }
    qzControlFlags = saved;
    qzMtxPop();
}

void MsSlabDestroy(Task* task) {
    MsSlabBlocks* b = BlocksOf(task);
    if (!b) return;
    if (b->land) {
        LandDynamicRemove(task, b->land);
        LandDynamicFree(b->land);
        b->land = nullptr;
    }
    if (b->matrix) MemFreeTagged(b->matrix, kSource, __LINE__);
    b->matrix = nullptr;
}
