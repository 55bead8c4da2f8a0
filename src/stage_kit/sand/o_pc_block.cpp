// Stage 28's stone blocks.
#include "src/stage_kit/sand/o_pc_block.h"

#include <algorithm>
#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/player/pl_command.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

// Each block is a drawn model paired with a pooled land object, and both take their size from
// BlockSize and their turn from the same z, x, y rotation, so what is seen matches what is stood
// on. PcBlockInit hooks up the task and then builds the land; after that PcBlockExec only switches
// the entity's 0x100 flag by player distance. A parameter of 0 gives a side factor of 1.
qzVector BlockSize(const EntityData* e) { return {1.0f + e->scale.x, 1.0f + e->scale.y, 1.0f + e->scale.z}; }

// Uses the largest side alone, so the radius does not depend on how the block is turned.
// Parameters 0.5, 0 and 1 give factors 1.5, 1 and 2, and a reach of 410.
float BlockReach(const EntityData* e) {
    const qzVector s = BlockSize(e);
    return std::max({s.x, s.y, s.z}) * 200.0f + 10.0f;
}

qzAngle3 BlockLandAngles(const qzAngle3& rotation) {
    qzMatrix m;
    qzMtxRotZMake(&m, rotation.z);
    qzMtxRotX(&m, rotation.x);
    qzMtxRotY(&m, rotation.y);
    qzAngle3 out{};
    MatrixToAnglesA(&m, &out.x, &out.y, &out.z);
    return out;
}

void BlockLandStart(Task* task, const LandObjectRecord* record) {
    const EntityData* e = task->entity;
    // The record is tested first so that a missing template takes no slot from the pool. Without
    // land the block is still drawn.
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return;
    // The template copy must come first, since the scale, angles and position written below
    // replace its values.
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    const qzVector size = BlockSize(e);
    land->scl[0] = size.x;
    land->scl[1] = size.y;
    land->scl[2] = size.z;
    const qzAngle3 angles = BlockLandAngles(e->rot);
    land->ang[0] = angles.x;
    land->ang[1] = angles.y;
    land->ang[2] = angles.z;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    task->work4 = land;
    LandDynamicAdd(1u, land, task);
}

void PcBlockInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = PcBlockExec;
    task->display = PcBlockDisplay;
    task->destructor = LandObjectRelease;
    BlockLandStart(task, static_cast<const LandObjectRecord*>(DataLibGetSymbol("pc_block_land")));
}

void PcBlockExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (PlayerWithinRadius(&e->pos, BlockReach(e))) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void PcBlockDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol("pc_block"));
    // Leaving here is possible because neither the control flags nor the matrix stack has been
    // touched yet.
    if (!model) return;
    qzControlFlags |= 0x2400u;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        // This order must stay the same as in BlockLandAngles, or the model and its land would
        // tilt apart.
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("pc_block_tex"))) qzTexListSetCurrent(list);
        const qzVector size = BlockSize(e);
        DrawModelScaledMax(&size, model);
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}
