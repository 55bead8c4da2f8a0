// "TAKI": the waterfall of stage 04, a model whose texture scrolls down at the
// speed its placement gives.
#include "src/stg04_FogJungle/stg04_objects.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stg04_FogJungle/stg04.h"
#include "src/world/set.h"

#include <cmath>

std::int16_t TakiScroll(float speed, std::uint32_t stageFrames) {
    // The speed's whole part; a speed the integer cannot hold scrolls as 0.
    const float whole = std::trunc(speed);
    const std::int32_t step =
        (std::isfinite(whole) && std::fabs(whole) < 2147483648.0f) ? static_cast<std::int32_t>(whole) : 0;
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(step) * stageFrames) & 0x1FFu);
}

void ObjectTaki(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = TakiExec;
    task->display = TakiDisplay;
    task->destructor = NullTaskFunc;
}

void TakiExec(Task* task) {
    ClipObjectByPlacementRange(task);
}

void TakiDisplay(Task* task) {
    if (!Stage04Models.waterfall) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage04ObjectTexList);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSortedEx(Stage04Models.waterfall, 0, TakiScroll(e->scale.x, StageFrameCounter));
    qzMtxPop();
}
