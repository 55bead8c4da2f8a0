// The desert's small drawing routines: the planar turn that carries riders
// on turning platforms and the dimmed, scaled draw of the search-light beam.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/data_library.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/sand/stg21_objects.h"

namespace {

constexpr std::uint32_t kBeamTint = 0x28282828u;

} // namespace

void RotateXZ(std::int32_t a, float p, float q, float* out1, float* out2) {
    const float s = qzSinAng(a);
    const float c = qzCosAng(a);
    *out1 = p * c + q * s;
    *out2 = q * c - p * s;
}

void BeamModelDrawScaled(float s) {
    auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol(kBeamModelSymbol));
    qzMtxScale(s, s, s);
    if (!model) return;
    const float radius = model->radius;
    model->radius = radius * s;
    // The beam's colours at 40/255 in every channel.
    DrawChunkModelLeadTinted(kBeamTint, model);
    model->radius = radius;
}
