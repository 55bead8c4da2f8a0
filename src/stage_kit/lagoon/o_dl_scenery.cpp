// The lagoon's scenery.
#include "src/stage_kit/lagoon/o_dl_scenery.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_lensf.h"
#include "src/object/model_scaled.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/lagoon/o_dl_plant.h"
#include "src/stage_kit/sand/texture_word.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Builds, collides and draws the lagoon's fixed scenery. The solid pieces share one set-up, which
// copies a land template into a pooled record, and one display, which picks the model by the kind
// kept in the entity's mode. The post and the basin instead put their collision shapes on the
// collision list from their exec. The basin's rim is a child task that holds the land record,
// follows its parent's placement and switches the land flag on and off.
constexpr std::uint16_t kLandActive = 0x100;

// The rows are read by SolidPiece value, so their order must follow that enum. The mesh flag also
// decides which type the looked-up symbol is cast to, so it must agree with the model's real
// format.
struct PieceLook {
    const char* land;
    const char* model;
    const char* texture;
    bool mesh; // a display-list model (else a chunk model)
};
// By SolidPiece (the palm's row is unused here).
const PieceLook kLooks[6] = {
    {nullptr, nullptr, nullptr, false},
    {"dl_canoe_land", "dl_canoe", "texlist_dl_canoe", true},
    {"dl_chin_land", "dl_chin", "texlist_dl_chin", false},
    {"dl_chin2_land", "dl_chin2", "texlist_dl_chin2", false},
    {"dl_chin3_land", "dl_chin3", "texlist_dl_chin3", false},
    {"dl_shelf_land", "dl_shelf", "texlist_dl_shelf", true},
};

// The placed scale is an offset from 1: 0 gives the natural size, 0.5 gives 1.5 and -1 shrinks the
// object to nothing.
float Scale(const EntityData* e) { return 1.0f + e->scale.x; }

// A name that is not found leaves the current list in place, so the draw that follows uses
// whatever was set before.
void UseTexture(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

void SolidPieceStart(Task* task, std::uint8_t piece) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The display finds the piece's row through this byte, so it has to hold the SolidPiece value
    // for the task's whole life.
    e->mode = piece;
    task->exec = LandObjectSolidNearPlayer;
    task->display = SceneryDisplay;
    task->destructor = LandObjectRelease;
    const float s = Scale(e);
    // Without a template or a pooled record the piece has no land part.
    if (const auto* shape = static_cast<const qzObject*>(DataLibGetSymbol(kLooks[piece].land)))
        if (qzObject* land = LandDynamicAlloc()) {
            *land = *shape;
            // The template's low three evaluation bits are cleared in the copy; for CHIN2 only the
            // low two are, and bit 2 stays as the template has it.
            land->evalFlags &= piece == kSolidChin2 ? ~3u : ~7u;
            land->scl[0] = land->scl[1] = land->scl[2] = s;
            // The shelf's x angle is dropped here because its display does not turn it about x
            // either.
            land->ang[0] = piece == kSolidShelf ? 0 : e->rot.x;
            land->ang[1] = e->rot.y;
            land->ang[2] = e->rot.z;
            land->pos[0] = e->pos.x;
            land->pos[1] = e->pos.y;
            land->pos[2] = e->pos.z;
            LandDynamicAdd(0x20000001u, land, task);
            task->work4 = land;
        }
}

} // namespace

bool PoolRimSolid(bool playerNear, float rimY, float player1Y) {
    return playerNear && std::fabs(rimY - player1Y) < 20.0f;
}

void Canoe(Task* task) { SolidPieceStart(task, kSolidCanoe); }
void Chin(Task* task) { SolidPieceStart(task, kSolidChin); }
void Chin2(Task* task) { SolidPieceStart(task, kSolidChin2); }
void Chin3(Task* task) { SolidPieceStart(task, kSolidChin3); }
void Shelf(Task* task) { SolidPieceStart(task, kSolidShelf); }

void SceneryDisplay(Task* task) {
    const EntityData* e = task->entity;
    // A mode past the table falls back to row 1, the canoe, and row 0 has no model and ends the
    // draw on the next line.
    const PieceLook& look = kLooks[e->mode < 6 ? e->mode : 1];
    if (!look.model) return;
    qzControlFlags |= 0x2400;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // The shelf is drawn with its y turn alone. For the others the order z, y, x matters,
        // since matrix turns do not commute.
        if (e->mode != kSolidShelf && e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        if (e->mode != kSolidShelf && e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        UseTexture(look.texture);
        if (look.mesh) {
            if (auto* model = static_cast<qzModel*>(DataLibGetSymbol(look.model))) DrawMeshModelScaled(model, Scale(e));
        } else if (auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol(look.model))) {
            DrawModelScaled(model, Scale(e));
        }
        qzMtxPop();
    }
    // This stands outside the push test so that the two control bits are cleared even when no
    // matrix could be pushed.
    qzControlFlags &= ~0x2400u;
}

// --- STAKE ---

void Stake(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const float s = Scale(e);
    task->exec = StakeExec;
    task->display = StakeDisplay;
    CollisionShape post{};
    post.kind = kShapeCapsule;
    post.contact = 0x77;
    post.damage = 0x0C;
    post.flags = 0x2000;
    // The centre is raised by the same 7.25 * s that b holds, so the two must change together: at
    // s = 2 both are 14.5.
    post.centre = {0.0f, 7.25f * s, 0.0f};
    post.a = 2.5f * s;
    post.b = 7.25f * s;
    CollisionInit(task, &post, 1, 4);
}

void StakeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The shape is listed anew on each exec, and a clipped post returns before it gets here.
    CollisionListAdd(task);
}

void StakeDisplay(Task* task) {
    const EntityData* e = task->entity;
    // The fraction is cut off before the remainder is taken: -3.7 becomes 3, then 1, and selects
    // "dl_stake1".
    const int variant = static_cast<int>(std::fabs(e->scale.z)) % 2;
    auto* model = static_cast<qzModel*>(DataLibGetSymbol(variant ? "dl_stake1" : "dl_stake0"));
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseTexture("kd_dl_hasira4_VQ");
    DrawMeshModelScaled(model, Scale(e));
    qzMtxPop();
}

// --- POOL ---

void Pool(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The rim is made first because the pool does not go on without it: if the child cannot be
    // had, the pool deletes itself before any land or collision exists.
    Task* rim = TaskCreateChild(kTaskEntity, PoolRimExec, task);
    if (!rim) {
        TaskDelete(task);
        return;
    }
    // The land record hangs on the rim's work4, so the release belongs to the rim and not to the
    // pool.
    rim->destructor = LandObjectRelease;
    const float s = Scale(e);
    if (const auto* basin = static_cast<const qzObject*>(DataLibGetSymbol("dl_pool_land")))
        if (qzObject* land = LandDynamicAlloc()) {
            *land = *basin;
            land->scl[0] = s;
            // Only the width and depth follow the scale; the height stays 1, as it does in the
            // basin's and the water's display.
            land->scl[1] = 1.0f;
            land->scl[2] = s;
            land->ang[1] = e->rot.y;
            land->pos[0] = e->pos.x;
            land->pos[1] = e->pos.y;
            land->pos[2] = e->pos.z;
            // The range given here grows with the scale, 50.0 at s = 1 and 100.0 at s = 2, the
            // same 50.0 that the rim's player test uses.
            LandDynamicAdd(LodFlagsByDistance(s * 50.0f) | 3u, land, rim);
            rim->work4 = land;
        }
    task->exec = PoolExec;
    task->display = PoolDisplay;
    task->displayAfterSorted = PoolWaterDisplay;
    CollisionShape boxes[4] = {};
    // Four walls around an open middle: two across at z = 25 and -25, two along the sides at x =
    // 20 and -20, each multiplied by s below.
    const float centres[4][3] = {{0, 4.5f, 25}, {0, 4.5f, -25}, {20, 4.5f, 0}, {-20, 4.5f, 0}};
    const float sizes[4][3] = {{25, 4.5f, 5}, {25, 4.5f, 5}, {5, 4.5f, 30}, {5, 4.5f, 30}};
    for (int i = 0; i < 4; ++i) {
        boxes[i].kind = kShapeBox;
        boxes[i].contact = 0x77;
        boxes[i].damage = 0x0C;
        boxes[i].flags = 0x2000;
        boxes[i].centre = {centres[i][0] * s, centres[i][1] * s, centres[i][2] * s};
        boxes[i].a = sizes[i][0] * s;
        boxes[i].b = sizes[i][1] * s;
        boxes[i].c = sizes[i][2] * s;
    }
    CollisionInit(task, boxes, 4, 4);
    CollisionCalcRadius(task);
}

void PoolExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionListAdd(task);
}

void PoolRimExec(Task* task) {
    const Task* pool = task->parent;
    if (!pool || !pool->entity) return;
    EntityData* e = task->entity;
    // The placement is copied from the pool on each exec and must come before the radius test,
    // which reads this entity's own scale.
    e->pos = pool->entity->pos;
    e->rot = pool->entity->rot;
    e->scale = pool->entity->scale;
    const auto* land = static_cast<const qzObject*>(task->work4);
    // Without a land record the test falls back to the copied position, so the flag is still kept
    // up to date.
    const qzVector at = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
    // The reach is 60.0 at scale 1 and 110.0 at scale 2.
    const bool near = PlayerWithinRadius(&at, Scale(e) * 50.0f + 10.0f) != 0;
    const EntityData* p1 = PlayerEntities[0];
    // With no player 1 there is no height to compare, and the rim goes to the branch that clears
    // the flag.
    if (p1 && PoolRimSolid(near, at.y, p1->pos.y))
        e->flags |= kLandActive;
    else
        e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

void PoolDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol("dl_pool"));
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    const qzVector scale = {Scale(e), 1.0f, Scale(e)};
    DrawModelScaledByMaxAxis(&scale, model);
    qzMtxPop();
}

// The basin's water: the surface's picture steps through the animated
// surface list (15 + frame mod 14, the top two bits of the word kept).
void PoolWaterDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol("dl_pool_water"));
    if (!model) return;
    // The new number is written into the model's own data before the draw: frame 30 gives 30 mod
    // 14 = 2 and so 17. A null word leaves the picture as it is.
    if (std::uint16_t* word = Stage16TextureWord(model))
        *word = static_cast<std::uint16_t>((*word & 0xC000u) | (15u + FrameCounter % 14u));
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // The scale comes after the move and the turn so that it stretches the water about its own
    // centre and not its position.
    qzMtxScale(Scale(e), 1.0f, Scale(e));
    UseTexture("stg18_suimenanim");
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

// --- EFLENSF0 ---

void EfLensF0(Task* task) {
    EFLENSF0(task);
    // This is set after the common set-up so that it replaces whatever late display that call may
    // have chosen.
    task->displayAfterSorted = EfLensF0Display;
}

void EfLensF0Display(Task* task) {
    // One matching bit is enough to hide the flare.
    if (LandViewMask[0] & kLagoonFlareHiddenMask) return;
    LensFlareDisplay(task);
}
