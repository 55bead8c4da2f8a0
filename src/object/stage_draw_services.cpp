// The stage objects' shared drawing services: tinted scaled chunk models for
// fades, and the screen test that objects use to keep their events to what
// the player can see.
#include "src/object/stage_draw_services.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/view/qz_view.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"

#include <algorithm>
#include <cmath>

void ModelDrawScaledTinted(std::uint32_t colour, qzChunkModel* model, float k) {
    if (!model) return;
    const float radius = model->radius;
    model->radius = radius * k;
    qzMtxScale(k, k, k);
    // The materials tinted when the list leads with one; otherwise cached.
    DrawChunkModelLeadTinted(colour, model);
    model->radius = radius;
}

void DrawChunkModelScaledTinted(const qzVector* scale, std::uint32_t tint, qzChunkModel* model) {
    if (!model || !scale) return;
    const float radius = model->radius;
    model->radius = radius * std::max({scale->x, scale->y, scale->z});
    qzMtxScale(scale->x, scale->y, scale->z);
    DrawChunkModelLeadTinted(tint, model);
    model->radius = radius;
}

int ViewToScreen(qzVector* v, float* x, float* y) {
    const float half = static_cast<float>(qzProjectionFov) * 0.5f * kQzRadPerAng;
    const float k = 320.0f / std::tan(half);
    if (v->z == 0.0f) v->z = 0.001f;
    *x = k * v->x / v->z;
    *y = -k * v->y / v->z;
    return v->z < 0.0f ? 1 : 0;
}

int IsPointOnScreen(const qzVector* point) {
    qzVector v;
    qzPointTransformTop(point, &v);
    float x = 0.0f, y = 0.0f;
    if (!ViewToScreen(&v, &x, &y)) return 0;
    if (!(v.z > -450.0f && v.z < -15.0f)) return 0;
    return std::fabs(x) < 280.0f && y >= -200.0f && y < 160.0f ? 1 : 0;
}
