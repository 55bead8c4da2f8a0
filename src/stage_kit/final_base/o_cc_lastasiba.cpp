// The final base's riding platform.
#include "src/stage_kit/final_base/o_cc_lastasiba.h"

#include <algorithm>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/o_ee_laststep.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"
#include "src/stage_kit/final_base/cc_objects.h"

namespace {

// Draws the riding platform with its glow and guard rails, and puts its own callbacks over those
// of the shared platform code. `CcLastStep` lets the shared start run first and swaps exec,
// display and destructor only if that start left `LastStepExec` in place. Movement and release
// stay with the shared code; the display reads the bob and the rail counter from its work record.
void DrawAt(const char* name, float x, float y, float z) {
    const qzModel* m = CgModelOf(CgTemplate(name));
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, x, y, z);
    ModelDrawSorted(m);
    qzMtxPop();
}

} // namespace

void CcLastStepRailOffset(int rail, float* x, float* y) {
    // Rail 15 gives t = 0.5 and (10.75, -2.0); rail 45 gives 1.5 and (7.625, 0.0); from 60 on the
    // rail rests at 4.5.
    const float t = std::min(static_cast<float>(rail) / 30.0f, 2.0f);
    if (t <= 1.0f) {
        *x = 10.75f;
        *y = -4.0f + 4.0f * t;
    } else {
        *x = 10.75f - 6.25f * (t - 1.0f);
        *y = 0.0f;
    }
}

void CcLastStep(Task* task) {
    LastStepCcStart(task);
    // Any other exec means the start did not get as far as hooking its own, so the task is left as
    // it is.
    if (task->exec != LastStepExec) return;
    task->exec = CcLastStepExec;
    task->display = CcLastStepDisplay;
    task->destructor = CcLastStepRelease;
}

void CcLastStepExec(Task* task) { LastStepRiderExec(task, kLastStepFinalBase); }

void CcLastStepDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* w = static_cast<const EeStepWork*>(task->work2);
    if (!w || !qzMtxPush()) return;
    qzTexListSetCurrent(CcObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    if (const qzModel* m = CgModelOf(CgTemplate("draw_cc_laststep"))) ModelDrawSorted(m);
    // The glow part is drawn without fog.
    FogOnFlag = 0;
    if (!FogSuppressed) qzFogApply();
    if (const qzModel* m = CgModelOf(CgTemplate("draw_cc_laststep_glow"))) ModelDrawSorted(m);
    FogOnFlag = 1;
    if (!FogSuppressed) qzFogApply();
    // Fog is back on by now. One offset serves both rails with x mirrored, and at counter 0
    // neither is drawn.
    if (w->rail > 0) {
        float x, y;
        CcLastStepRailOffset(w->rail, &x, &y);
        DrawAt("draw_cc_laststep_rail", -x, y, 0.0f);
        DrawAt("draw_cc_laststep_rail", x, y, 0.0f);
    }
    qzControlFlags = saved & ~0x2400u;
    qzMtxPop();
}

void CcLastStepRelease(Task* task) { LastStepRelease(task); }
