// Scaled model drawing and the small shared effects. The tint is permanent
// and stage set-ups run on every load, so each tinted model is remembered by
// its vertex chunk's address and a fingerprint of the colours it was left
// with: the same colours mean tinted already; other colours mean the data was
// read again and is tinted afresh.
#include "src/effect/ef_drawscaled.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_point_light.h"
#include "platform/crt/crt_rand.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"

#include <cstdint>
#include <unordered_map>

namespace {

constexpr std::uint32_t kTint = 0xFF802838u;
constexpr std::uint32_t kPosColour = 35;
constexpr std::uint32_t kChunkEnd = 255;

using platform::crt::Rand01;

// Components are compared with their sign, so the scales passed in are expected to be positive:
// (1, 3, 2) gives 3.
float MaxAxis(const qzVector* s) {
    float m = s->y > s->x ? s->y : s->x;
    return s->z > m ? s->z : m;
}

std::unordered_map<const void*, std::uint64_t>& Tinted() {
    static std::unordered_map<const void*, std::uint64_t> tinted;
    return tinted;
}

// Only the fourth word of each four-word record, the colour, goes into the hash; vertices that
// merely move keep the same fingerprint. Each step multiplies after the xor, so the order of the
// colours counts too.
std::uint64_t Fingerprint(const std::uint32_t* records, int count) {
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < count; ++i) {
        h ^= records[i * 4 + 3];
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

void DrawModelScaled(qzChunkModel* model, float s) {
    const float radius = model->radius;
    // The matrix scale does not touch the radius stored in the model, so it is scaled for this one
    // draw: 10 at s = 2 is drawn with 20.
    model->radius = radius * s;
    qzMtxScale(s, s, s);
    qzChunkModelDrawCached(model);
    model->radius = radius;
}

void DrawModelScaledMax(const qzVector* scale, qzChunkModel* model) {
    const float radius = model->radius;
    // One sphere has to enclose an unevenly scaled model, hence the largest axis: radius 10 under
    // (1, 3, 2) becomes 30.
    model->radius = radius * MaxAxis(scale);
    qzMtxScale(scale->x, scale->y, scale->z);
    qzChunkModelDrawCached(model);
    model->radius = radius;
}

void DrawModelScaledByMaxAxis(const qzVector* scale, qzChunkModel* model) { DrawModelScaledMax(scale, model); }

void DrawModelScaledMaxEx(const qzVector* scale, const qzVector* position, const qzAngle3* rotation, qzModel* model,
                          float lightRadius) {
    const float m = MaxAxis(scale);
    const float radius = model->radius;
    model->radius = radius * m;
    qzMtxScale(scale->x, scale->y, scale->z);
    LightsGatherNear(position, m * lightRadius);
    // Position and rotation go only into this separate matrix for the lights; the current matrix
    // receives just the scale, so the caller must have placed it already.
    qzMatrix frame;
    qzMtxTranslationMake(&frame, position->x, position->y, position->z);
    qzMtxRotZYX(&frame, rotation->z, rotation->y, rotation->x);
    qzMtxScaleV(&frame, scale->x, scale->y, scale->z);
    LightsApplyMatrix(&frame);
    qzModelDraw(model);
    LightsEnd();
    model->radius = radius;
}

int ChunkModelTintVertices(qzChunkModel* model) {
    std::uint32_t* chunk = model ? model->vlist.get() : nullptr;
    if (!chunk || (chunk[0] & 0xFF) != kPosColour) return 0;
    // Three vertices give a size of 13: one count word and twelve record words. The end marker is
    // then expected at chunk[14].
    const int size = static_cast<int>(chunk[0] >> 16);
    const int count = static_cast<int>(chunk[1] >> 16);
    // Only a single chunk whose records fill it, with the end marker after.
    if (size != count * 4 + 1 || (chunk[size + 1] & 0xFF) != kChunkEnd) return 0;
    std::uint32_t* records = chunk + 2;
    auto& tinted = Tinted();
    const auto known = tinted.find(chunk);
    if (known != tinted.end() && known->second == Fingerprint(records, count)) return 0;
    for (int i = 0; i < count; ++i) records[i * 4 + 3] = ColorModulate(kTint, records[i * 4 + 3]);
    // Taken after the multiplication, because the next call compares against the tinted colours; a
    // fingerprint of the old ones would let the tint be applied again.
    tinted[chunk] = Fingerprint(records, count);
    return 1;
}

// Colours stay as they are, so a model still in memory with tinted colours is multiplied once more
// by its next tint call.
void ChunkModelTintForget() { Tinted().clear(); }

void EffSpawnDustRandomTilt(const qzVector* position, const qzVector* velocity, float distance, float scale) {
    qzMatrix tilt;
    qzMtxGet(&tilt);
    // 182.04445 is 65536 / 360, angle units per degree; with Rand01 from 0 to 1 this turns by 120
    // to 240 degrees.
    qzMtxRotY(&tilt, static_cast<std::int32_t>((120.0f + Rand01() * 120.0f) * 182.04445f));
    qzMtxRotX(&tilt, static_cast<std::int32_t>(Rand01() * 60.0f * 182.04445f));
    std::int32_t x = 0, y = 0, z = 0;
    MatrixToAnglesA(&tilt, &x, &y, &z);
    qzMatrix frame;
    qzMtxTranslationMake(&frame, position->x, position->y, position->z);
    // Only the angles of the tilted current matrix are carried over; its translation is dropped
    // and `position` takes its place.
    qzMtxRotZYX(&frame, z, y, x);
    const qzVector out = {0.0f, 0.0f, distance};
    qzVector at;
    qzPointTransform(&frame, &out, &at, 0);
    EffSpawnDust(&at, velocity, scale);
}
