// The stone eyes of stage 28.
#include "src/stage_kit/sand/o_pc_eye.h"

#include <cstring>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_view.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Each eye is drawn at its placement and backed by a pooled land object whose angles are converted
// from the same y, x, z rotation. Setup stores that land in the task's work4, where the exec step
// reads its position to decide whether a player is near enough to set the active flag. The display
// step draws the turned eye first and then a glow that ignores the turn, putting the render state
// back afterwards.
constexpr std::uint16_t kLandActive = 0x100;

// When the list is missing, the one already current stays in use.
void Use(const char* list) {
    if (auto* l = static_cast<qzTexList*>(DataLibGetSymbol(list))) qzTexListSetCurrent(l);
}

} // namespace

qzObject* PcEyeLandAdd(Task* task, const void* templateRecord) {
    const EntityData* e = task->entity;
    const auto* record = static_cast<const LandObjectRecord*>(templateRecord);
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return nullptr;
    // Copies the template before the eye's own angles, scale and position are written over it.
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x3u;
    PcEyeLandAngles(e, &land->ang[0], &land->ang[1], &land->ang[2]);
    land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    // PcEyeExec looks for the land here; when none was made, it falls back to the entity's
    // position.
    task->work4 = land;
    LandDynamicAdd(0x40000001u, land, task);
    return land;
}

namespace {

// The stack top keeps its position and loses its turn.
void KeepPositionOnly() {
    qzMatrix& top = *qzMatrixStack.top;
    const float p[3] = {top.m[3], top.m[7], top.m[11]};
    top = {{1.0f, 0.0f, 0.0f, p[0], 0.0f, 1.0f, 0.0f, p[1], 0.0f, 0.0f, 1.0f, p[2]}};
}

} // namespace

void PcEyeLandAngles(const EntityData* e, std::int32_t* x, std::int32_t* y, std::int32_t* z) {
    // Starts from the identity matrix and applies the turns in the order PcEyeDisplay uses, then
    // reads back one set of angles for the land. Changing the order in one place only would part
    // the land from the model.
    qzMatrix m = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotZ(&m, e->rot.z);
    MatrixToAnglesA(&m, x, y, z);
}

void PcEyeInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = PcEyeExec;
    task->display = PcEyeDisplay;
    task->destructor = LandObjectRelease;
    // The land comes last and its result is not needed: with the hooks already set, an eye without
    // land still runs and draws.
    PcEyeLandAdd(task, DataLibGetSymbol("pc_eye_land"));
}

void PcEyeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const auto* land = static_cast<const qzObject*>(task->work4);
    // Measuring from the land keeps the test centred on what players stand on, even if its
    // position differs from the entity's.
    const qzVector at = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
    // Only the active bit changes, in either direction, and the other flags are kept.
    if (PlayerWithinRadius(&at, kPcEyeReach)) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

void PcEyeDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    Use("pc_eye_tex");
    if (auto* eye = static_cast<qzChunkModel*>(DataLibGetSymbol("pc_eye"))) qzChunkModelDrawCached(eye);
    auto* glow = static_cast<qzChunkModel*>(DataLibGetSymbol("pc_eye_glow"));
    if (glow) {
        // Wipes the turn from the matrix, so the eye itself has to be drawn before this point.
        KeepPositionOnly();
        // With the turn gone, this shift of 20 runs along the view's depth axis whatever the eye's
        // angles are.
        qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, -20.0f);
        const std::uint8_t fog = FogOnFlag;
        FogOnFlag = 0;
        qzFogApply();
        const std::uint32_t flags = qzControlFlags;
        const std::uint32_t blend = RenderStateWords[0];
        qzControlFlags |= 0x8000u;
        RenderStateWords[0] = 0x900u;
        Use("pc_eye_glow_tex");
        qzChunkModelDrawCached(glow);
        RenderStateWords[0] = 0x2500u;
        // The material's blend bits are set back to alpha separately, as the saved render word
        // does not cover them. With no current material there is nothing to reset.
        if (qzCurrentMaterial)
            qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
        RenderStateWords[0] = blend;
        qzControlFlags = flags;
        FogOnFlag = fog;
        qzFogApply();
    }
    // Pops on the path without a glow as well, matching the single push above.
    qzMtxPop();
}
