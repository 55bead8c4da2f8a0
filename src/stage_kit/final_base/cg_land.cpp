// The moving-land records and object frame of stage 22 and the bases after it.
#include "src/stage_kit/final_base/cg_land.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "src/core/data_library.h"
#include "src/core/task.h"

// Turns library templates into placed land records and supplies the helpers around them. A
// template is looked up by name, its radius picks the land flags, and its copy takes the entity's
// place and rotation; the matrix helpers place an object or measure its depth for drawing.
const qzObject* CgTemplate(const char* symbol) { return static_cast<const qzObject*>(DataLibGetSymbol(symbol)); }

float CgModelRadius(const qzObject* o) {
    const auto* m = o ? static_cast<const qzBasicModel*>(o->model.get()) : nullptr;
    return m ? m->radius : 0.0f;
}

const qzModel* CgModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

void CgLandRecordFrom(qzObject* out, const qzObject* source, const EntityData* e) {
    *out = *source;
    // Done after the copy above, which overwrites the whole record.
    out->evalFlags &= ~0x3u;
    out->pos[0] = e->pos.x;
    out->pos[1] = e->pos.y;
    out->pos[2] = e->pos.z;
    out->ang[0] = e->rot.x;
    out->ang[1] = e->rot.y;
    out->ang[2] = e->rot.z;
    out->scl[0] = out->scl[1] = out->scl[2] = 1.0f;
}

std::uint32_t CgLandFlags(float r) {
    // The bounds are strict: a reach of exactly 200 falls to the next class.
    if (r > 200.0f) return 0x1u;
    if (r > 100.0f) return 0x20000001u;
    if (r > 30.0f) return 0x40000001u;
    return 0x60000001u;
}

void CgObjectFrame(const EntityData* e) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
}

float CgViewDepth(const qzVector* point) {
    qzVector v;
    qzPointTransformTop(point, &v);
    // A point at view z = -50 has depth 50; one behind the camera comes out negative.
    return -v.z;
}
