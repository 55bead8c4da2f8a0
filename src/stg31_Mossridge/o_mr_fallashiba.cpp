// The retro hillside's crumbling ledge FALLASHIBA: after player 1 has stood
// on it for a moment its pieces drop one after another from the rim inwards;
// the floor under player 1 goes when the crumbling reaches their spot, and
// the ledge is gone for good 1200 frames later.
#include <cmath>
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stg31_Mossridge/stg31.h"
#include "src/stg31_Mossridge/stg31_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// FallAshibaInit registers the ledge's land node and installs the other functions. FallAshibaExec
// then moves the ledge from whole to crumbling: index counts frames of standing, and counter
// counts frames since the crumbling began. That one counter drives both the falling pieces in
// FallAshibaDisplay and the moment kNearFlag is dropped, so picture and floor keep time only while
// both use the same distance formula. FallAshibaFree undoes the registration.
constexpr int kAllocLine = 93;
constexpr int kFreeLine = 154;
constexpr float kNearMargin = 30.0f;
constexpr std::uint16_t kNearFlag = 0x100;
constexpr int kCrumbleSound = 0x0001; // stage sound 1
constexpr std::uint8_t kWhole = 0, kCrumbling = 1;

struct MrLedgeLand {
    qzObject node;
    std::uint32_t spare;
};
static_assert(sizeof(MrLedgeLand) == 56);

MrLedgeLand* LandOf(Task* task) { return static_cast<MrLedgeLand*>(task->work2); }
const qzBasicModel* BasicOf(const qzObject& o) { return static_cast<const qzBasicModel*>(o.model.get()); }
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

// Banded on the radius plus 15, with strict limits: radius 20 gives 35 and so 0x40000001, while
// radius 15 gives exactly 30 and falls to 0x60000001.
std::uint32_t LandFlags(float radius) {
    const float r = radius + 15.0f;
    return r > 200.0f ? 0x00000001u : r > 100.0f ? 0x20000001u : r > 30.0f ? 0x40000001u : 0x60000001u;
}

float Length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// Player 1's place in the ledge's frame, flat, with z counted double.
float PlayerDistance(const EntityData* e) {
    const EntityData* p = PlayerEntities[0];
    // Without a player 1 the distance counts as the centre, the last spot to be reached.
    if (!p) return 0.0f;
    const qzVector d{p->pos.x - e->pos.x, p->pos.y - e->pos.y, p->pos.z - e->pos.z};
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // Turning by the negative yaw undoes the ledge's own rotation, so the result can be compared
    // with the pieces' local positions.
    qzMtxRotY(&m, -e->rot.y);
    qzVector l;
    qzPointTransform(&m, &d, &l, 0);
    // An offset of 30 in x and 20 in z becomes the length of (30, 40), which is 50.
    return Length(l.x, 0.0f, 2.0f * l.z);
}

} // namespace

// The frames a piece waits before it drops: 150 at the centre, 75 at a stretched distance of 50,
// none at 100. Farther out the delay is negative, so those pieces are already falling on the first
// crumbling frame. FallAshibaExec repeats the 100 and 1.5, and the two places must change
// together.
float FallAshibaDelay(const qzVector& q) { return (100.0f - Length(q.x, q.y, 2.0f * q.z)) * 1.5f; }

// A piece hops slightly before it drops: after 1 frame it is 0.35 up, after 2 frames 0.4, after 4
// frames 0.4 below its start, and after 10 frames 10 below. Zero or negative time leaves it in
// place.
float FallAshibaPieceY(float y, float e) { return e > 0.0f ? y + 0.5f * e - 0.15f * e * e : y; }

void FallAshibaInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* land = static_cast<MrLedgeLand*>(MemCallocTagged(1, sizeof(MrLedgeLand), "o_mr_fallashiba", kAllocLine));
    // On a failed allocation exec is left as it was and no destructor is installed, so there is
    // nothing to undo.
    if (!land) return;
    task->work2 = land;
    task->display = FallAshibaDisplay;
    task->exec = FallAshibaExec;
    task->destructor = FallAshibaFree;
    EntityData* e = task->entity;
    e->action = kWhole;
    if (const qzObject* templ = Stage31Object("stg31_fallashiba_land")) land->node = *templ;
    land->node.evalFlags &= ~0x3u;
    // The links copied from the template are dropped, so that only this one node is registered as
    // land.
    land->node.child = nullptr;
    land->node.sibling = nullptr;
    land->node.ang[0] = 0;
    land->node.ang[1] = e->rot.y;
    land->node.ang[2] = 0;
    land->node.pos[0] = e->pos.x;
    land->node.pos[1] = e->pos.y;
    land->node.pos[2] = e->pos.z;
    if (const qzBasicModel* model = BasicOf(land->node)) LandDynamicAdd(LandFlags(model->radius), &land->node, task);
}

void FallAshibaExec(Task* task) {
    EntityData* e = task->entity;
    const qzVector old = e->pos;
    if (e->action == kCrumbling) {
        // The counter first rises on the frame after the switch to crumbling, so the whole model
        // is still drawn on the frame the sound plays.
        ++e->counter;
        if (e->counter > kMrFallLife) {
            // The task is given up here, so the rest of the update must not run on it.
            ObjectRetire(task);
            return;
        }
    } else if (PlayerIsStandingOn(0, task)) {
        ++e->index;
        // The standing must be unbroken, as one frame off the ledge resets index. The crumbling
        // starts on frame kMrFallStand + 1 and cannot be stopped after that.
        if (e->index > kMrFallStand) {
            e->action = kCrumbling;
            SePlay(kCrumbleSound, nullptr, 0, 0);
        }
    } else {
        e->index = 0;
    }
    MrLedgeLand* land = LandOf(task);
    const qzBasicModel* model = land ? BasicOf(land->node) : nullptr;
    if (!model) return;
    // Positive once the crumbling has passed player 1's spot. At distance 50 the delay is 75, so
    // counter 76 gives 1 and the flag is cleared below.
    const float reached = static_cast<float>(e->counter) - (100.0f - PlayerDistance(e)) * 1.5f;
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        // No statement in this function moves the ledge, so the displacement it reports is zero.
        carry->w[4].f = carry->w[11].f = e->pos.x - old.x;
        carry->w[5].f = carry->w[12].f = e->pos.y - old.y;
        carry->w[6].f = carry->w[13].f = e->pos.z - old.z;
    }
    land->node.pos[0] = e->pos.x;
    land->node.pos[1] = e->pos.y;
    land->node.pos[2] = e->pos.z;
    if (reached > 0.0f || !PlayerWithinRadius(&e->pos, model->radius + kNearMargin))
        e->flags &= static_cast<std::uint16_t>(~kNearFlag);
    else e->flags |= kNearFlag;
}

void FallAshibaDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzControlFlags |= 0x2400u;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        if (qzMtxPush()) {
            // Counter, not action, picks the model: zero draws the intact ledge, anything higher
            // the separate pieces.
            if (e->counter == 0) {
                qzTexListSetCurrent(Stage31ObjectTextures);
                if (const qzModel* whole = ModelOf(Stage31Object("stg31_fallashiba"))) ModelDrawSorted(whole);
            } else if (const qzObject* broken = Stage31Object("stg31_fallashiba_broken")) {
                qzTexListSetCurrent(Stage31ObjectTextures);
                for (const qzObject* piece = broken->child.get(); piece; piece = piece->sibling.get()) {
                    const qzVector q{piece->pos[0], piece->pos[1], piece->pos[2]};
                    // The number of frames since this piece was released; while it is zero or less
                    // the piece stays in place.
                    const float late = static_cast<float>(e->counter) - FallAshibaDelay(q);
                    qzMtxTranslateOrTop(nullptr, q.x, FallAshibaPieceY(q.y, late), q.z);
                    if (piece->ang[2]) qzMtxRotZOrTop(nullptr, piece->ang[2]);
                    if (piece->ang[1]) qzMtxRotYOrTop(nullptr, piece->ang[1]);
                    if (piece->ang[0]) qzMtxRotXOrTop(nullptr, piece->ang[0]);
                    if (const qzModel* model = ModelOf(piece)) ModelDrawSorted(model);
                    // Dropping the piece's matrix and pushing again gives the next sibling a fresh
                    // copy of the ledge's matrix. The last push is matched by the pop after the
                    // branch.
                    qzMtxPop();
                    qzMtxPush();
                }
            }
            qzMtxPop();
        }
        qzMtxPop();
    }
    // The bits were set before the first push was tested, so they are cleared here even if nothing
    // was drawn.
    qzControlFlags &= ~0x2400u;
}

void FallAshibaFree(Task* task) {
    MrLedgeLand* land = LandOf(task);
    if (!land) return;
    // Only a node with a model was registered. It has to leave the land list while its block still
    // exists.
    if (land->node.model) LandDynamicRemove(task, &land->node);
    MemFreeTagged(land, "o_mr_fallashiba", kFreeLine);
    // Clearing the slot makes a second call return at the check above.
    task->work2 = nullptr;
}
