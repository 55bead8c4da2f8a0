// The enemy-frame point and vector turns: the matrix translate, Z, X, Y of the
// robots' drawing applied to one point.
#include "src/enemy/path/e_path_point.h"

#include "graphics/math/qz_matrix.h"
#include "src/core/task.h"

namespace {

qzMatrix Frame(const EntityData* e, bool move) {
    qzMatrix m;
    qzMtxTranslationMake(&m, move ? e->pos.x : 0.0f, move ? e->pos.y : 0.0f, move ? e->pos.z : 0.0f);
    qzMtxRotZ(&m, e->rot.z);
    qzMtxRotX(&m, e->rot.x);
    qzMtxRotY(&m, e->rot.y);
    return m;
}

} // namespace

void EnemyLocalPoint(const EntityData* e, qzVector* point) {
    const qzMatrix m = Frame(e, true);
    *point = qzMtxApply(m, *point, true);
}

void EnemyLocalVector(const EntityData* e, qzVector* vector) {
    const qzMatrix m = Frame(e, false);
    *vector = qzMtxApply(m, *vector, false);
}
