// The retro hillside's floating platform ASHIBA: the placed object keeps one
// child alive, the platform itself, moving land that slides back and forth,
// falls a second after player 1 stands on it, or stays still.
#include <cmath>
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stg31_Mossridge/stg31.h"
#include "src/stg31_Mossridge/stg31_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// A placed object's task runs RetroAshibaExec, which spawns a child whenever it has none. The
// child runs RetroAshibaInit once, and that installs the move, display and free functions. Each
// frame RetroAshibaMove reads the parent's entity for the kind and settings, works out a new
// position, then passes it on to the carry work and the land node. The land node lives in work2,
// is registered during set-up and has to be unregistered before its block is freed.
constexpr int kAllocLine = 106;
constexpr int kFreeLine = 165;
constexpr float kNearMargin = 30.0f;
constexpr std::uint16_t kNearFlag = 0x100;

// The platform's moving-land object: a node and one spare word.
struct MrLand {
    qzObject node;
    std::uint32_t spare;
};
static_assert(sizeof(MrLand) == 56);

MrLand* LandOf(Task* task) { return static_cast<MrLand*>(task->work2); }
const qzBasicModel* BasicOf(const qzObject& o) { return static_cast<const qzBasicModel*>(o.model.get()); }
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

// Only the low two bits count: 2 falls, 3 stays still, and 0 and 1 both slide. A parameter of 6
// therefore acts as 2.
int KindOf(const EntityData* p) { return ComObjParamInt(p->scale.x) & 3; }

// Stores one frame's displacement in two sets of three slots, which must stay equal. Without a
// work3 block it does nothing.
void Carry(Task* task, const qzVector& d) {
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        carry->w[4].f = carry->w[11].f = d.x;
        carry->w[5].f = carry->w[12].f = d.y;
        carry->w[6].f = carry->w[13].f = d.z;
    }
}

} // namespace

// A triangle wave that starts at the placement and swings to one side only, the side given by the
// sign of speed. Speed 1.9 and half travel 50 give a step of 2 and 60 / 2 = 30 frames each way:
// offset 60 at frame 30, 30 at frame 45, and 0 again at frame 60.
float RetroAshibaSlide(float speed, float halfTravel, std::uint32_t frame) {
    // Pushing the speed away from zero keeps the divisor at 0.1 or more in size, so a speed of 0
    // creeps at -0.1 instead of dividing by zero.
    const float s = speed > 0.0f ? speed + 0.1f : speed - 0.1f;
    // A speed beyond the travel would give a wave of no frames: the
    // platform then swings one step out and back.
    const float q = (std::fabs(halfTravel) + 10.0f) / std::fabs(s);
    std::int64_t n = 1;
    // The cap comes before the cast, since converting a float too large for the integer type is
    // undefined.
    if (q > 1073741824.0f) n = 1073741824;
    else if (q >= 1.0f) n = static_cast<std::int64_t>(q);
    const std::int64_t d = static_cast<std::int64_t>(frame) % (2 * n);
    const std::int64_t t = d < n ? d : 2 * n - d;
    return s * static_cast<float>(t);
}

// The radius plus 15 picks one of four size bands, with strict limits: radius 90 gives 105 and so
// 0x28000001, while radius 85 gives exactly 100 and drops to 0x48000001. A falling platform loses
// bit 0x08000000, turning 0x28000001 into 0x20000001.
std::uint32_t RetroAshibaLandFlags(float radius, bool falling) {
    const float r = radius + 15.0f;
    std::uint32_t flags = r > 200.0f ? 0x08000001u : r > 100.0f ? 0x28000001u : r > 30.0f ? 0x48000001u : 0x68000001u;
    if (falling) flags &= ~0x08000000u;
    return flags;
}

void RetroAshibaExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (!task->firstChild) TaskCreateChild(kTaskEntity | kTaskWork3, RetroAshibaInit, task);
}

void RetroAshibaInit(Task* task) {
    auto* land = static_cast<MrLand*>(MemCallocTagged(1, sizeof(MrLand), "o_mr_ashiba", kAllocLine));
    if (!land) {
        // Replacing exec keeps the set-up from running again, and the idle child still fills the
        // parent's child slot, so no second one is created.
        task->exec = NullTaskFunc;
        return;
    }
    task->work2 = land;
    task->display = RetroAshibaDisplay;
    task->exec = RetroAshibaMove;
    task->destructor = RetroAshibaFree;
    EntityData* e = task->entity;
    e->action = 0;
    // The block is zeroed, so without the template the model stays null, and no land is registered
    // below.
    if (const qzObject* templ = Stage31Object("stg31_ashiba_land")) land->node = *templ;
    land->node.evalFlags &= ~0x3u;
    // The copied template may bring links to other nodes; this node must stand alone.
    land->node.child = nullptr;
    land->node.sibling = nullptr;
    land->node.ang[0] = 0;
    land->node.ang[1] = e->rot.y;
    land->node.ang[2] = 0;
    land->node.pos[0] = e->pos.x;
    land->node.pos[1] = e->pos.y;
    land->node.pos[2] = e->pos.z;
    if (const qzBasicModel* model = BasicOf(land->node)) {
        // The kind is read once here, so the land flags do not follow a later change of the
        // parent's parameter.
        const bool falling = task->parent && task->parent->entity && KindOf(task->parent->entity) == 2;
        LandDynamicAdd(RetroAshibaLandFlags(model->radius, falling), &land->node, task);
    }
}

void RetroAshibaMove(Task* task) {
    EntityData* k = task->entity;
    const EntityData* p = task->parent ? task->parent->entity : nullptr;
    if (!p) return;
    const qzVector old = k->pos;
    switch (KindOf(p)) {
    case 2:
        // The counter is the fall's whole state: 0 waits, 1 and up counts the hold, and past
        // kMrAshibaHold the platform sinks at a constant rate. Stepping off does not reset it.
        // With a hold of 3 it would run 1, 2, 3, 4 and start sinking on the following frame.
        if (k->counter == 0) {
            if (PlayerIsStandingOn(0, task)) {
                k->counter = 1;
            } else {
                k->pos = p->pos;
                k->rot.y = p->rot.y;
            }
        } else if (k->counter <= kMrAshibaHold) {
            ++k->counter;
        } else {
            k->pos.y -= kMrAshibaFall;
        }
        break;
    case 3:
        k->pos = p->pos;
        k->rot.y = p->rot.y;
        break;
    default:
        // The slide follows the shared frame counter, so platforms with equal settings move in
        // step and a recreated child rejoins at the right phase.
        k->pos = MhLocalToWorld(p, {RetroAshibaSlide(p->scale.y, p->scale.z, FrameCounter), 0.0f, 0.0f});
        k->rot.y = p->rot.y;
        break;
    }
    MrLand* land = LandOf(task);
    const qzBasicModel* model = land ? BasicOf(land->node) : nullptr;
    if (!model) return;
    // This needs the position saved before the switch; the difference is exactly this frame's
    // movement.
    Carry(task, {k->pos.x - old.x, k->pos.y - old.y, k->pos.z - old.z});
    land->node.pos[0] = k->pos.x;
    land->node.pos[1] = k->pos.y;
    land->node.pos[2] = k->pos.z;
    if (PlayerWithinRadius(&k->pos, model->radius + kNearMargin)) k->flags |= kNearFlag;
    else k->flags &= static_cast<std::uint16_t>(~kNearFlag);
}

void RetroAshibaDisplay(Task* task) {
    const EntityData* k = task->entity;
    const qzModel* model = ModelOf(Stage31Object("stg31_ashiba"));
    if (!model) return;
    qzTexListSetCurrent(Stage31ObjectTextures);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, k->pos.x, k->pos.y, k->pos.z);
    if (k->rot.y) qzMtxRotYOrTop(nullptr, k->rot.y);
    qzControlFlags |= 0x2400u;
    ModelDrawSorted(model);
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void RetroAshibaFree(Task* task) {
    MrLand* land = LandOf(task);
    if (!land) return;
    // The same condition as for registering in RetroAshibaInit. The removal must come before the
    // free, because the node is part of the block.
    if (land->node.model) LandDynamicRemove(task, &land->node);
    MemFreeTagged(land, "o_mr_ashiba", kFreeLine);
    task->work2 = nullptr;
}
