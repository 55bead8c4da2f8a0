// The guiding arrow "ARROW" of stage 43: two lamps blinking in turn.
#include <cstdint>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/stage_kit/space/object_textures.h"
#include "src/world/set.h"

namespace {

// Draws a signpost arrow with two lamps that fade in opposition. ArrowCwInit hooks up the display
// and a clip-only exec, so the blink needs no stored state: ArrowCwDisplay reads the placement and
// the blink factor afresh each time. The lamps are found by their place in the model tree, as the
// arrow's first child and that child's sibling.
const qzModel* ModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }
// Data sets without a model draw nothing in its place.
void Draw(const qzModel* m) {
    if (m) ModelDrawSorted(m);
}
void DrawFlag(const qzModel* m, std::uint32_t colour) {
    if (m) ModelDrawSortedFlag(m, colour);
}

} // namespace

void ArrowCwInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->display = ArrowCwDisplay;
    task->exec = ObjectClipOnly;
    task->destructor = NullTaskFunc;
}

void ArrowCwDisplay(Task* task) {
    const EntityData* e = task->entity;
    // Scale x of 1.0 or more picks model A with its own texture list; smaller values pick B.
    const bool a = e->scale.x >= 1.0f;
    const auto* arrow = static_cast<const qzObject*>(DataLibGetSymbol(a ? "stg43_arrowA" : "stg43_arrowB"));
    if (!arrow) return;
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(a ? "texlist_stg43_arrowA" : "texlist_stg43_arrowB"));
    qzTexListSetCurrent(list ? list : Stage43ObjectTextures);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    // This inner push keeps the arrow's own frame, so lamp 1's offset is popped before lamp 2's is
    // applied and both stay relative to the arrow.
    qzMtxPush();
    Draw(ModelOf(arrow));
    const float b = BlinkFactor(25, 50, 8);
    const qzObject* lamp1 = arrow->child.get();
    if (lamp1) {
        qzMtxTranslateOrTop(nullptr, lamp1->pos[0], lamp1->pos[1], lamp1->pos[2]);
        DrawFlag(ModelOf(lamp1), ColorLerp(0xFFFFFFFFu, 0xFF303030u, b));
    }
    qzMtxPop();
    qzMtxPush();
    if (const qzObject* lamp2 = lamp1 ? lamp1->sibling.get() : nullptr) {
        qzMtxTranslateOrTop(nullptr, lamp2->pos[0], lamp2->pos[1], lamp2->pos[2]);
        // The colours are swapped against lamp 1 while b is the same, so one lamp brightens as the
        // other dims.
        DrawFlag(ModelOf(lamp2), ColorLerp(0xFF303030u, 0xFFFFFFFFu, b));
    }
    qzMtxPop();
    qzMtxPop();
}
