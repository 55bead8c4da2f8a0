// The highway's jump ramp: set up and run as the city's ramp from the
// highway's land template, drawn with the highway's ramp and arrow strip.
#include "src/stg14_highway/o_rh_tjumpdai.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/city/ce_ramp.h"
#include "src/stg14_highway/stg14.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"

// Starts a jump ramp on the shared city ramp code and gives it a display that draws the ramp model
// and an arrow strip. The strip's scroll depends only on the global frame number, so all ramps
// scroll in step. It moves 38 units a frame, wrapped at 512 and negated: frame 13 gives -494 and
// frame 14 gives -20.
std::int16_t RhRampArrowScroll(std::uint32_t frame) {
    return static_cast<std::int16_t>(-static_cast<std::int32_t>((frame * 38u) & 0x1FFu));
}

void RhTJumpDaiEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // A failed start returns before the highway's display is installed.
    if (!CeRampStart(task, static_cast<const qzObject*>(DataLibGetSymbol("rh_tjumpdai_land")))) return;
    task->display = RhTJumpDaiDisplay;
}

void RhTJumpDaiDisplay(Task* task) {
    const auto* ramp = static_cast<const qzModel*>(DataLibGetSymbol("rh_tjumpdai"));
    const auto* arrow = static_cast<const qzModel*>(DataLibGetSymbol("rh_tjumpdai_arrow"));
    // Either model alone is enough to go on; each is tested again before it is drawn.
    if (!ramp && !arrow) return;
    const EntityData* e = task->entity;
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzTexListSetCurrent(&Stage14ObjTex);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        if (ramp) ModelDrawSorted(ramp);
        if (arrow) ModelDrawSortedEx(arrow, RhRampArrowScroll(FrameCounter), 0);
        qzMtxPop();
    }
    qzControlFlags = saved;
}
