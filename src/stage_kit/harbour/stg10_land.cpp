// The harbour's land records, model measures and local-to-world turn.
#include "src/stage_kit/harbour/stg10_land.h"

#include "graphics/model/qz_basic_model.h"
#include "src/core/data_library.h"
#include "src/core/task.h"

#include <string>

// Supplies land objects with templates looked up by name, measures of their models, and a land
// record placed at an entity. Lookups and measures accept missing data and give null or zero, but
// MhLandRecordFrom dereferences its source, so callers must check the template first.
qzTexList* Stage10ObjectTextures;

const qzObject* MhTemplate(const char* symbol) { return static_cast<const qzObject*>(DataLibGetSymbol(symbol)); }

const qzObject* MhDrawTree(const char* landSymbol) {
    constexpr const char* kLand = "object_";
    std::string name = landSymbol;
    // Only a leading "object_" (7 characters) is swapped; a name without it is looked up
    // unchanged.
    if (name.rfind(kLand, 0) == 0) name = "draw_" + name.substr(7);
    return MhTemplate(name.c_str());
}

float MhModelRadius(const qzObject* o) {
    const auto* m = o ? static_cast<const qzBasicModel*>(o->model.get()) : nullptr;
    return m ? m->radius : 0.0f;
}

qzVector MhModelCentre(const qzObject* o) {
    const auto* m = o ? static_cast<const qzBasicModel*>(o->model.get()) : nullptr;
    return m ? qzVector{m->centre[0], m->centre[1], m->centre[2]} : qzVector{0.0f, 0.0f, 0.0f};
}

const qzModel* MhModelOf(const qzObject* o) { return o ? static_cast<const qzModel*>(o->model.get()) : nullptr; }

void MhLandRecordFrom(qzObject* out, const qzObject* source, const EntityData* e) {
    *out = *source;
    out->evalFlags &= ~0x3u;
    out->pos[0] = e->pos.x;
    out->pos[1] = e->pos.y;
    out->pos[2] = e->pos.z;
    out->ang[0] = 0;
    out->ang[1] = e->rot.y;
    out->ang[2] = 0;
}

qzVector MhLocalToWorld(const EntityData* e, const qzVector& local) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    // The yaw is applied after the translation so that a point turns about the entity, not the
    // world origin: with the entity at x = 100 and a half turn, local x = 10 lands at 90.
    qzMtxRotY(&m, e->rot.y);
    qzVector out;
    qzPointTransform(&m, &local, &out, 0);
    return out;
}

std::uint32_t MhLandClass(float r, std::uint32_t base) {
    // The limits themselves fall in the smaller class: exactly 200 gives base | 0x20000000.
    if (r > 200.0f) return base;
    if (r > 100.0f) return base | 0x20000000u;
    if (r > 30.0f) return base | 0x40000000u;
    return base | 0x60000000u;
}
