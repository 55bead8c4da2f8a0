// The lamps "RLIGHT" (a lamp with a pulsing glow) and the fan "FUN" (a
// spinning blade with its hum) of the highway and of the city streets. Both
// stop animating while the game is frozen; the fan keeps its collision then.
#include "src/stage_kit/city/o_rh_light.h"

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/world/set.h"

namespace {

// Animates and draws the lamp with its glow and the fan, taking model names, texture lists and
// sound settings from the caller's RhLampStage. Both kinds advance the entity's counter through
// RhAnimationStep; the lamp's glow reads it as the phase of its pulse, the fan as the angle of its
// blade. The start functions install no display, and the fan's installs no exec either, so the
// caller has to set those. RhFanStart must run before RhFanFrame, which lists the collision set up
// there.
constexpr float kLampCull = 25.0f;

const CollisionShape kFanShape = {0, kShapeSphere, 0x77, 0, 0, {0.0f, 50.0f, 0.0f}, 40.0f, 0.0f, 0.0f, 0, 0, 0, 0};

const qzModel* Model(const char* name) { return static_cast<const qzModel*>(DataLibGetSymbol(name)); }

// Behind the viewer by more than the margin: nothing to draw.
bool Culled(const EntityData* e, float margin) {
    qzVector v;
    qzPointTransformTop(&e->pos, &v);
    return v.z > margin;
}

void FogBack(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

void Blend(std::uint32_t code) {
    // Touches only the blend bits, and does nothing without a current material.
    if (qzCurrentMaterial) qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | code;
}

} // namespace

void RhAnimationStep(std::uint16_t* count) {
    // The 16-bit counter wraps at 65536, which is one full turn, so neither the pulse nor the spin
    // jumps.
    if (!StageFrozen) *count = static_cast<std::uint16_t>(*count + kRhSpinStep);
}

std::uint32_t RhLampGlowColour(std::uint16_t phase) {
    // Sine's -1 to 1 is moved to a weight of 0 to 1: phase 0 gives 0.5, 0x4000 gives 1 and 0xC000
    // gives 0. The two colours differ only in the top byte, so the pulse changes alpha alone.
    return ColorLerp(0xFFFFFFFFu, 0x50FFFFFFu, (qzSinAng(phase) + 1.0f) * 0.5f);
}

// --- RLIGHT ---

void RhLampStart(Task* task) {
    task->exec = RhRlightExec;
    task->destructor = NullTaskFunc;
}

void RhRlightExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    RhAnimationStep(&task->entity->counter);
}

void RhLampDraw(Task* task, const RhLampStage& s) {
    const EntityData* e = task->entity;
    const qzModel* lamp = Model(s.lamp);
    // Culled transforms the world position, so it has to run before this lamp's own translation is
    // on the matrix.
    if (!lamp || Culled(e, kLampCull) || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage17BoundTexList(s.lampTexList, s.textures));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    ModelDrawSorted(lamp);
    qzMtxPop();
}

// The glow, in the depth-sorted pass: a billboard above the lamp turned by
// how far off the view's axis it stands.
void RhLampGlowDraw(Task* task, const RhLampStage& s) {
    const EntityData* e = task->entity;
    if (Culled(e, kLampCull) || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzVector p;
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    qzPointTransformTop(&origin, &p);
    // Depth counts for a thousandth, so the angle follows the offset from the view's axis at 3
    // degrees per unit. A lamp at (30, 40, -1000) gives about 50, a turn of some 150 degrees.
    const float len = std::sqrt(p.x * p.x + p.y * p.y + (p.z * 0.001f) * (p.z * 0.001f));
    const auto angle = static_cast<std::int32_t>(len * 3.0f * 182.04445f);
    FogBack(0);
    Blend(0x84000000u); // additive
    qzTexListSetCurrent(s.textures);
    // In the lamp's own space, so the glow tilts along with a lamp that has a z rotation.
    const qzVector at = {0.0f, 11.5f, 0.0f};
    BillboardDrawTex(0, &at, angle, 6.0f, 6.0f, RhLampGlowColour(e->counter), 1, 0.0f);
    // Blending and fog are put back here so that later draws do not inherit the glow's settings.
    Blend(kMaterialBlendAlpha);
    FogBack(1);
    qzMtxPop();
}

// --- FUN ---

void RhFanStart(Task* task) {
    task->destructor = NullTaskFunc;
    CollisionInit(task, &kFanShape, 1, 4);
}

void RhFanFrame(Task* task, const RhLampStage& s) {
    if (ClipObjectByPlacementRange(task)) return;
    // Must stay ahead of the frozen test, or a frozen fan would drop out of the collision list.
    CollisionListAdd(task);
    // RhAnimationStep checks for the freeze itself; this return is what also holds back the sound.
    if (StageFrozen) return;
    RhAnimationStep(&task->entity->counter);
    SePlayTimedAt(s.fanSound, task, &task->entity->pos.x, s.fanPriority, 0, s.fanFrames);
}

void RhFanDraw(Task* task, const RhLampStage& s) {
    const EntityData* e = task->entity;
    const auto* frame = static_cast<const qzObject*>(DataLibGetSymbol(s.fan));
    if (!frame || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage17BoundTexList(s.fanTexList, s.textures));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const auto* model = static_cast<const qzModel*>(frame->model.get())) ModelDrawSorted(model);
    if (const qzObject* blade = frame->child.get()) {
        // Offset and spin are added to the frame's matrix, so the blade turns about its own mount
        // and the frame, drawn earlier, stays still.
        qzMtxTranslateOrTop(nullptr, blade->pos[0], blade->pos[1], blade->pos[2]);
        qzMtxRotYOrTop(nullptr, e->counter);
        if (const auto* model = static_cast<const qzModel*>(blade->model.get())) ModelDrawSorted(model);
    }
    qzMtxPop();
}
