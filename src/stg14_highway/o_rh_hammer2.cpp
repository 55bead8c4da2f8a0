// The highway's spinning hammer. Its head turns with the global frame
// counter (so it stands still while the game is frozen), its base stays;
// both are moving land from the pool, and either is left out when the pool
// is empty. The riders' carry records hold the spin speed as rotation.
#include "src/stg14_highway/o_rh_hammer2.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/stg14_highway/stg14.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Entry allocates a work block, takes head and base from the land pool, places them and registers
// them. Each exec derives the spin angle from the frame counter, stores it in the entity's counter
// and copies it to the solid head. Display draws separate models from that same counter, which
// keeps the picture and the solid head at one angle. Destroy returns the land and the block.
constexpr const char* kSource = "o_rh_hammer2";
constexpr int kHumSound = 4;
constexpr std::uint16_t kMovingLandActive = 0x100;

RhHammer2Work* WorkOf(Task* task) { return static_cast<RhHammer2Work*>(task->work2); }

// A land object from the pool, copied from a template of the stage; null
// without the template or when the pool is empty.
qzObject* TakeLand(const char* name) {
    const auto* templ = static_cast<const LandObjectRecord*>(DataLibGetSymbol(name));
    if (!templ) return nullptr;
    qzObject* land = LandDynamicAlloc();
    if (!land) return nullptr;
    // The copy gives this hammer its own node to move and leaves the library's template unchanged.
    std::memcpy(land, templ->node, sizeof templ->node);
    land->evalFlags &= ~0x7u;
    return land;
}

void Place(qzObject* land, float sx, float sy, float sz, std::int32_t ax, std::int32_t ay, float x, float y, float z) {
    land->scl[0] = sx;
    land->scl[1] = sy;
    land->scl[2] = sz;
    land->ang[0] = ax;
    land->ang[1] = ay;
    land->ang[2] = 0;
    land->pos[0] = x;
    land->pos[1] = y;
    land->pos[2] = z;
}

} // namespace

// The angle is computed from the frame, not accumulated, so hammers of equal speed share one phase
// whenever they were created. Keeping the low 16 bits wraps at a full turn: speed 768 at frame 100
// gives 76800, which becomes 11264. The unsigned product makes overflow well defined.
std::uint16_t RhHammer2Spin(std::int32_t speed, std::uint32_t frame) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(speed) * frame);
}

// Sizes are stored as the excess over 1, so size 0, 0 gives sqrt(625 + 2500), about 55.9. The
// result sets the level-of-detail flags and the distance at which the land becomes active.
float RhHammer2Radius(float sizeX, float sizeY) {
    const float a = 25.0f * (sizeY + 1.0f), b = 50.0f * (sizeX + 1.0f);
    return std::sqrt(a * a + b * b);
}

void RhHammer2Entry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<RhHammer2Work*>(MemCallocTagged(1, sizeof(RhHammer2Work), kSource, __LINE__));
    // Without the block no handler is installed. The zeroed memory also leaves head and base null,
    // which Exec and Destroy test for.
    if (!w) return;
    task->work2 = w;
    task->exec = RhHammer2Exec;
    task->display = RhHammer2Display;
    task->destructor = RhHammer2Destroy;
    EntityData* e = task->entity;
    const std::int32_t speed = e->rot.x & 0xFFFF;
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) carry->w[1].i = carry->w[8].i = speed;
    e->counter = 0;
    const float sx = e->scale.x + 1.0f, sy = e->scale.y + 1.0f;
    w->radius = RhHammer2Radius(e->scale.x, e->scale.y);
    const std::uint32_t lod = LodFlagsByDistance(w->radius);
    if ((w->head = TakeLand("rh_hammer2_head"))) {
        // The height, 25 times the y size plus 5, must match the one in RhHammer2Display, or the
        // drawn head leaves the solid one. With scale y of 1 it is 55 above the entity.
        Place(w->head, sx, sy, sy, 0, e->rot.y, e->pos.x, e->pos.y + 25.0f * sy + 5.0f, e->pos.z);
        LandDynamicAdd(lod | 0x08000001u, w->head, task);
    }
    if ((w->base = TakeLand("rh_hammer2_base"))) {
        Place(w->base, sx, sy, 2.0f * sy, 0, e->rot.y, e->pos.x, e->pos.y + 5.0f * sy + 2.5f, e->pos.z);
        LandDynamicAdd(lod | 1u, w->base, task);
    }
}

void RhHammer2Exec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    RhHammer2Work* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    // Updated even when the pool gave no head, since the display turns its models by this value.
    e->counter = RhHammer2Spin(e->rot.x & 0xFFFF, FrameCounter);
    if (w->head) {
        w->head->ang[0] = e->counter;
        const qzVector at{w->head->pos[0], w->head->pos[1], w->head->pos[2]};
        // Tested afresh each frame around the head's centre, so the flag drops once no player is
        // within reach. At size 0 the limit is about 65.9.
        if (PlayerWithinRadius(&at, w->radius + 10.0f)) e->flags |= kMovingLandActive;
        else e->flags &= static_cast<std::uint16_t>(~kMovingLandActive);
    }
    SePlayTimedAt(kHumSound, task, &e->pos.x, 1, 0, 5);
}

void RhHammer2Display(Task* task) {
    const auto* body = static_cast<const qzModel*>(DataLibGetSymbol("rh_hammer2_body"));
    const auto* glow = static_cast<const qzModel*>(DataLibGetSymbol("rh_hammer2_glow"));
    if (!body && !glow) return;
    const EntityData* e = task->entity;
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzTexListSetCurrent(&Stage14ObjTex);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + (e->scale.y + 1.0f) * 25.0f + 5.0f, e->pos.z);
        // Yaw comes before the spin so that the spin axis turns with the hammer; scale comes last
        // and stretches the models along their own axes.
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->counter);
        qzMtxScale(e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.y + 1.0f);
        if (body) ModelDrawSorted(body);
        if (glow) {
            ModelDrawSortedFlag(glow, CePressGlowColour(FrameCounter));
        }
        qzMtxPop();
    }
    // Restored outside the push test, so the added control bits do not leak into later drawing
    // when the push fails.
    qzControlFlags = saved;
}

void RhHammer2Destroy(Task* task) {
    RhHammer2Work* w = WorkOf(task);
    if (!w) return;
    for (qzObject* land : {w->head, w->base}) {
        if (!land) continue;
        // Unregistered before it goes back to the pool, so a slot that can be handed out again is
        // no longer listed for this task.
        LandDynamicRemove(task, land);
        LandDynamicFree(land);
    }
    MemFreeTagged(w, kSource, __LINE__);
    // Cleared so that a second call finds no block and returns.
    task->work2 = nullptr;
}
