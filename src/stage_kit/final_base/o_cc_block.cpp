// The final base's block launchers.
#include "src/stage_kit/final_base/o_cc_block.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/ee_land.h"
#include "src/stage_kit/final_base/block_tube.h"
#include "src/stage_kit/final_base/cc_block_cycle.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Moves a block along the line between two tube mouths, with its position worked out afresh from
// the global frame counter. Setup saves the placed position as the base in work4, because the
// entity position is overwritten every frame. Exec then finds the new place, publishes the
// movement for riders, and updates the land node and collision. A kind record lets the horizontal
// and vertical launchers share the code. The land node sits in work2 and comes from a pool, so
// Exec asks again while there is none, and BlockFree gives it back.
constexpr std::uint32_t kLandFlags = 0x28000001u;
constexpr float kNearRadius = 57.5f;
constexpr float kSoundRadius = 200.0f;

struct CcBlockKind {
    bool vertical;
    const CollisionShape* tube;
    const char* firstTube;
    const char* secondTube;
    TaskFunc exec;
    TaskFunc display;
    TaskFunc glow;
};

constexpr const char* kBlockLand = "object_cc_block";

constexpr const char* kFlashModels[2] = {"object_cc_block_flash1", "object_cc_block_flash2"};
constexpr const char* kMouthGlow = "object_cc_blocktube_glow";
constexpr const char* kShadow = "object_cc_block_shadow";
// Marks a ground height not found yet; Setup stores the same value, so the first shadow drawn
// looks the ground up.
constexpr float kNoGround = -1000000.0f;

// The horizontal launcher uses one tube model for both mouths, turned round for one of them; the
// vertical one has separate lower and upper models.
const CcBlockKind kBlockKind = {false, kCcBlockTube, "object_cc_blocktube", "object_cc_blocktube", BlockExec,
                                BlockDisplay, BlockGlowDisplay};
const CcBlockKind kBlock2Kind = {true, kCcBlock2Tube, "object_cc_blocktube_lo", "object_cc_blocktube_up",
                                 Block2Exec, Block2Display, Block2GlowDisplay};

// The low byte is dropped, so 0x4012 counts as 0x4000. CycleOf passes the full word on instead.
std::int32_t HeadingOf(const EntityData* e) { return e->rot.y & 0xFF00; }

CcBlockCycle CycleOf(const EntityData* e) {
    return CcBlockCycleOf(e->rot.x, e->rot.y, e->scale.x, e->scale.y, e->scale.z);
}

qzVector* BaseOf(Task* task) { return static_cast<qzVector*>(task->work4); }
qzObject* NodeOf(Task* task) { return static_cast<qzObject*>(task->work2); }

// The block's place at a frame: the base moved by the offset.
qzVector PlaceAt(const qzVector& base, const EntityData* e, const CcBlockKind& kind, std::uint32_t frame) {
    // The offset is added to the base, not to the last position, so rounding errors can't build up
    // and skipped frames do no harm.
    const CcBlockCycle c = CycleOf(e);
    qzVector p = base;
    if (kind.vertical) {
        p.y += Block2Offset(c, frame);
    } else {
        const float off = BlockOffset(c, frame);
        p.x += qzSinAng(HeadingOf(e)) * off;
        p.z += qzCosAng(HeadingOf(e)) * off;
    }
    return p;
}

// The pooled land node, copied from the template and registered; null while
// the pool is empty (the exec tries again next frame).
qzObject* TakeNode(Task* task) {
    const qzObject* tmpl = CgTemplate(kBlockLand);
    if (!tmpl) return nullptr;
    qzObject* node = LandDynamicAlloc();
    if (!node) return nullptr;
    const EntityData* e = task->entity;
    EeLandCopy(node, tmpl, e->pos, HeadingOf(e), 0);
    node->evalFlags &= ~0x7u;
    // The placement's x scale is an addition to normal size: 0 gives 1 and 0.5 gives 1.5. Land,
    // collision and drawing use this same sum and must agree.
    const float s = e->scale.x + 1.0f;
    node->scl[0] = node->scl[1] = node->scl[2] = s;
    // The pointer is stored only once a node has been obtained, so a null work2 tells Exec to try
    // again.
    task->work2 = node;
    LandDynamicAdd(kLandFlags, node, task);
    return node;
}

// Multiplies the sizes in place, so a second call would scale them twice; each task calls it once,
// right after CollisionInit. Centres are scaled for the tubes, whose boxes lie off the origin,
// while the block's single box is centred on it.
void ScaleShapes(Task* task, float s, bool centres) {
    CollisionInfo* info = task->entity->colli;
    if (!info) return;
    for (int i = 0; i < info->shapeCount; ++i) {
        CollisionShape& sh = info->shapes[i];
        sh.a *= s;
        sh.b *= s;
        sh.c *= s;
        if (centres) {
            sh.centre.x *= s;
            sh.centre.y *= s;
            sh.centre.z *= s;
        }
    }
    // The radius depends on the sizes just changed, so it is worked out last.
    CollisionCalcRadius(task);
}

void MakeTube(Task* task, const CcBlockKind& kind, const qzVector& at, std::int32_t heading, float s) {
    Task* child = TaskCreateChild(kTaskEntity, BlockTubeExec, task);
    if (!child || !child->entity) return;
    child->entity->pos = at;
    child->entity->rot = {0, heading, 0};
    // A result of 0 leaves no shapes to scale, and the child stays without them.
    if (CollisionInit(child, kind.tube, 6, 4) == 0) return;
    ScaleShapes(child, s, true);
}

void Setup(Task* task, const CcBlockKind& kind) {
    // The memory for the base must already hang on work4; without it no callbacks are installed.
    if (!task->work4 || !task->entity) return;
    EntityData* e = task->entity;
    qzVector* base = BaseOf(task);
    *base = e->pos;
    // The block is moved to its place for this frame before the range test, so the test uses where
    // it really is. The base had to be saved first.
    e->pos = PlaceAt(*base, e, kind, FrameCounter);
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = kind.exec;
    task->display = kind.display;
    task->displaySorted = kind.glow;
    task->destructor = BlockFree;
    // The result may be null when the pool is empty; Exec then fetches the node later.
    TakeNode(task);
    CollisionInit(task, &kCcBlockBox, 1, 4);
    const float s = e->scale.x + 1.0f;
    ScaleShapes(task, s, false);
    // Bit 0x1000 of the z rotation leaves out both collision tubes.
    if (!(e->rot.z & 0x1000)) {
        const std::int32_t heading = HeadingOf(e);
        // The z scale is the distance between the mouths: 100 puts them 50 to either side of the
        // base.
        const float half = e->scale.z / 2.0f;
        if (kind.vertical) {
            MakeTube(task, kind, {base->x, base->y - half, base->z}, heading, s);
            MakeTube(task, kind, {base->x, base->y + half, base->z}, heading + 0x8000, s);
        } else {
            const float dx = qzSinAng(heading) * half, dz = qzCosAng(heading) * half;
            MakeTube(task, kind, {base->x + dx, base->y, base->z + dz}, heading, s);
            // The second tube is turned half round, so both sets of boxes extend away from the
            // base.
            MakeTube(task, kind, {base->x - dx, base->y, base->z - dz}, heading + 0x8000, s);
        }
    }
    task->spare1.f = -1000000.0f;
}

void Exec(Task* task, const CcBlockKind& kind) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const qzVector* base = BaseOf(task);
    if (!e || !base) return;
    const std::uint32_t frame = FrameCounter;
    const qzVector next = PlaceAt(*base, e, kind, frame);
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        const bool runs = BlockCarries(CycleOf(e), frame);
        // This needs the old entity position, so it must run before the position is replaced
        // below. When the block doesn't carry, zeros are written so that the last movement doesn't
        // linger.
        const qzVector d = runs ? qzVector{next.x - e->pos.x, next.y - e->pos.y, next.z - e->pos.z}
                                : qzVector{0.0f, 0.0f, 0.0f};
        for (int p = 0; p < 2; ++p) {
            // Each player has a group of seven words, with the movement in the last three: words 4
            // to 6 for player 0 and 11 to 13 for player 1.
            carry->w[p * 7 + 4].f = d.x;
            carry->w[p * 7 + 5].f = d.y;
            carry->w[p * 7 + 6].f = d.z;
        }
    }
    e->pos = next;
    qzObject* node = NodeOf(task);
    // Until a node is found the block still moves, draws and collides, but has no land.
    if (!node) node = TakeNode(task);
    if (node) {
        node->pos[0] = next.x;
        node->pos[1] = next.y;
        node->pos[2] = next.z;
        // The land is marked live just while a player is within the near radius of the new place.
        if (PlayerWithinRadius(&next, kNearRadius)) e->flags |= kEeLandLive;
        else e->flags &= static_cast<std::uint16_t>(~kEeLandLive);
    }
    CollisionListAdd(task);
    if (const EntityData* p1 = PlayerEntities[0]) {
        const float dx = p1->pos.x - next.x, dy = p1->pos.y - next.y, dz = p1->pos.z - next.z;
        // Squared distances are compared, which saves a square root. Only the player in slot 0 is
        // tested.
        if (dx * dx + dy * dy + dz * dz < kSoundRadius * kSoundRadius)
            SePlayTimedAt(0x01, task, &e->pos.x, 0, 75, 15);
    }
}

qzChunkModel* ModelNamed(const char* name) {
    const qzObject* o = CgTemplate(name);
    return o ? static_cast<qzChunkModel*>(static_cast<void*>(o->model.get())) : nullptr;
}

void DrawModelAt(const char* name, float s) {
    qzChunkModel* model = ModelNamed(name);
    if (!model) return;
    // The flags are set for this one model and cleared straight after, so later draws don't
    // inherit them.
    qzControlFlags |= 0x2400;
    DrawModelScaled(model, s);
    qzControlFlags &= ~0x2400u;
}

// The tube mouths the display draws: the first unless bit 12, the second
// unless bit 8; `draw` runs at each mouth's frame.
template <class Draw> void AtTubeMouths(const EntityData* e, const qzVector& base, const CcBlockKind& kind, Draw draw) {
    const float half = e->scale.z / 2.0f;
    const std::int32_t heading = HeadingOf(e);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, base.x, base.y, base.z);
    if (heading) qzMtxRotYOrTop(nullptr, heading);
    // Each mouth has its own push inside the base frame, so the first mouth's offset and turn
    // don't reach the second.
    if (!(e->rot.z & 0x1000) && qzMtxPush()) {
        if (kind.vertical) qzMtxTranslateOrTop(nullptr, 0.0f, -half, 0.0f);
        else {
            qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, half);
            // Both horizontal mouths share one model, so this one is turned half round to face the
            // other way.
            qzMtxRotYOrTop(nullptr, 0x8000);
        }
        draw(kind.firstTube);
        qzMtxPop();
    }
    if (!(e->rot.z & 0x100) && qzMtxPush()) {
        if (kind.vertical) qzMtxTranslateOrTop(nullptr, 0.0f, half, 0.0f);
        else qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, -half);
        draw(kind.secondTube);
        qzMtxPop();
    }
    qzMtxPop();
}

void DrawShadow(Task* task, float s) {
    const EntityData* e = task->entity;
    // The search starts just under the block, 15.01 below its centre at normal size. A height once
    // found is kept for the rest of the task's life; as long as none is found, the search is
    // repeated at each draw.
    if (task->spare1.f <= kNoGround) task->spare1.f = GroundHeightAt(e->pos.x, e->pos.y - s * 15.0f - 0.01f, e->pos.z, nullptr);
    if (task->spare1.f <= kNoGround) return;
    qzChunkModel* shadow = ModelNamed(kShadow);
    if (!shadow || !qzMtxPush()) return;
    // The shadow lies 0.01 above the ground so that the two surfaces don't coincide.
    qzMtxTranslateOrTop(nullptr, e->pos.x, task->spare1.f + 0.01f, e->pos.z);
    if (const std::int32_t heading = HeadingOf(e)) qzMtxRotYOrTop(nullptr, heading);
    DrawModelScaled(shadow, s);
    qzMtxPop();
}

void Display(Task* task, const CcBlockKind& kind) {
    const EntityData* e = task->entity;
    const qzVector* base = BaseOf(task);
    if (!e || !base) return;
    if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
    const float s = e->scale.x + 1.0f;
    AtTubeMouths(e, *base, kind, [s](const char* tube) { DrawModelAt(tube, s); });
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (const std::int32_t heading = HeadingOf(e)) qzMtxRotYOrTop(nullptr, heading);
    const CcBlockCycle cycle = CycleOf(e);
    // The model is tipped a quarter turn about x, and the sign follows the cycle's direction.
    qzMtxRotXOrTop(nullptr, cycle.reversed ? 0x4000 : -0x4000);
    DrawModelAt(kBlockLand, s);
    // Fog is off for the two flashes and is switched on again after them. While fog is suppressed
    // just the flag changes and nothing is applied.
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    BlockDrawFlash(cycle, 0, FrameCounter, ModelNamed(kFlashModels[0]));
    BlockDrawFlash(cycle, BlockSecondFlashStart(cycle), FrameCounter, ModelNamed(kFlashModels[1]));
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    qzMtxPop();
    // The shadow is drawn after the pop because DrawShadow builds its own frame from the world
    // position.
    if (BlockGroundDecoration(e->rot.z) == 1) DrawShadow(task, s);
}

void GlowDisplay(Task* task, const CcBlockKind& kind) {
    const EntityData* e = task->entity;
    const qzVector* base = BaseOf(task);
    qzChunkModel* glow = ModelNamed(kMouthGlow);
    if (!e || !base || !glow) return;
    if (CcObjectTextures) qzTexListSetCurrent(CcObjectTextures);
    // The glow texture moves on by one each game frame and repeats after 13, with numbers from 0
    // to 12.
    ChunkModelSetTexture(glow, FrameCounter % 13u);
    const float s = e->scale.x + 1.0f;
    // Every mouth gets the same glow model, so the tube name passed in is ignored.
    AtTubeMouths(e, *base, kind, [glow, s](const char*) { DrawModelScaled(glow, s); });
}

} // namespace

const CollisionShape kCcBlockBox = {0, kShapeBox, 0x77, 0x0C, 0x2000, {0.0f, 0.0f, 0.0f}, 14.9f, 14.9f, 14.9f, 0, 0, 0, 0};

// MakeTube passes the length 6 as a plain number, so both tube tables must keep exactly six
// entries.
const CollisionShape kCcBlockTube[6] = {
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {0.0f, 0.0f, 26.0f}, 17.0f, 17.0f, 25.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x22, 0x2400, {0.0f, 0.0f, 25.0f}, 15.0f, 15.0f, 25.1f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {0.0f, 17.5f, 2.5f}, 20.0f, 2.5f, 7.5f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {0.0f, -17.5f, 2.5f}, 20.0f, 2.5f, 7.5f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {17.5f, 0.0f, 2.5f}, 2.5f, 20.0f, 7.5f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {-17.5f, 0.0f, 2.5f}, 2.5f, 20.0f, 7.5f, 0, 0, 0, 0},
};

// These are the boxes of the horizontal tube with its length laid along negative y: a centre at z
// 26 there is at y -26 here.
const CollisionShape kCcBlock2Tube[6] = {
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {0.0f, -26.0f, 0.0f}, 17.0f, 25.0f, 17.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x22, 0x2400, {0.0f, -25.0f, 0.0f}, 15.0f, 25.1f, 15.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {0.0f, -2.5f, 17.5f}, 20.0f, 7.5f, 2.5f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {0.0f, -2.5f, -17.5f}, 20.0f, 7.5f, 2.5f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {17.5f, -2.5f, 0.0f}, 2.5f, 7.5f, 20.0f, 0, 0, 0, 0},
    {0, kShapeBox, 0x77, 0x0C, 0x2000, {-17.5f, -2.5f, 0.0f}, 2.5f, 7.5f, 20.0f, 0, 0, 0, 0},
};

void BlockInit(Task* task) { Setup(task, kBlockKind); }
void Block2Init(Task* task) { Setup(task, kBlock2Kind); }
void BlockExec(Task* task) { Exec(task, kBlockKind); }
void Block2Exec(Task* task) { Exec(task, kBlock2Kind); }
void BlockDisplay(Task* task) { Display(task, kBlockKind); }
void Block2Display(Task* task) { Display(task, kBlock2Kind); }
void BlockGlowDisplay(Task* task) { GlowDisplay(task, kBlockKind); }
void Block2GlowDisplay(Task* task) { GlowDisplay(task, kBlock2Kind); }

// Only the low four bits count, and the result is 0 to 2. The value 0x1007 gives 7, and 7 mod 3 is
// 1, the case in which Display draws the shadow.
int BlockGroundDecoration(std::int32_t rotZ) { return (rotZ & 0xF) % 16 % 3; }

// The second flash starts after 0.4 of the flash unit, cut to a whole frame: a unit of 64 gives
// 25.
int BlockSecondFlashStart(const CcBlockCycle& c) { return static_cast<int>(static_cast<float>(BlockFlashUnit(c)) * 0.4f); }

void BlockDrawFlash(const CcBlockCycle& c, int start, std::uint32_t frame, qzChunkModel* model) {
    const float h = BlockFlashLevel(c, start, frame);
    // A negative level means no flash at this frame, while a level of exactly 0 is still drawn.
    if (h < 0.0f || !model) return;
    DrawChunkModelAddColor(model, h, h, h, h);
}

void BlockFree(Task* task) {
    if (qzObject* node = NodeOf(task)) {
        // The node must leave the land list before it returns to the pool, or the list would still
        // point at a node that can be handed out again.
        LandDynamicRemove(task, node);
        LandDynamicFree(node);
    }
    task->work2 = nullptr;
}
