// The dragonfly model and its wings' drawing, for the dragonfly and the flock.
#include "src/stage_kit/jungle/dragonfly_model.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/data_library.h"

namespace {

// Places a wing with its own pushed matrix: move to the node, roll by the flap, then draw and pop.
// The second wing rolls by -flap before a half turn about y, which equals the first wing's motion
// seen half a turn round, so the two beat as a pair.
void WingDraw(const qzObject* node, int flap, bool mirrored) {
    const auto* model = node ? static_cast<const qzModel*>(node->model.get()) : nullptr;
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    qzMtxRotZOrTop(nullptr, mirrored ? -flap : flap);
    if (mirrored) qzMtxRotYOrTop(nullptr, 0x8000);
    qzModelDraw(model);
    qzMtxPop();
}

} // namespace

const qzObject* DragonflyModel() { return static_cast<const qzObject*>(DataLibGetSymbol("object_gf_dragonfly")); }

void DragonflyWingsDraw(const qzObject* root, int flap) {
    const qzObject* wing = root ? root->child.get() : nullptr;
    if (!wing) return;
    WingDraw(wing, flap, false);
    // A wing without a sibling is fine: WingDraw returns on a null node.
    WingDraw(wing->sibling.get(), flap, true);
}
