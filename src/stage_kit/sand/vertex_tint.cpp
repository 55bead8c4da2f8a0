// The tinted copy of a model's vertex colours for one draw.
#include "src/stage_kit/sand/vertex_tint.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/effect/particlecore.h"

namespace {

// The copy ChunkVertexTint writes for ChunkModelDrawVertexTinted.
std::uint32_t g_tinted[kChunkTintWords];

} // namespace

bool ChunkVertexTint(const std::uint32_t* source, std::uint32_t* destination, std::uint32_t tint) {
    if (!source || !destination || (source[0] & 0xFF) != kQzVertexPosColour) return false;
    const int size = static_cast<int>(source[0] >> 16);
    const int count = static_cast<int>(source[1] >> 16);
    // The header, the count word, the vertices and the end marker must all
    // lie inside the chunk's own size and the buffer.
    if (size + 4 > kChunkTintWords || 1 + 4 * count > size) return false;
    if (source[2 + 4 * count] != static_cast<std::uint32_t>(kQzVertexChunkEnd)) return false;
    destination[0] = source[0];
    destination[1] = source[1];
    for (int i = 0; i < count; ++i) {
        const std::uint32_t* v = source + 2 + 4 * i;
        std::uint32_t* out = destination + 2 + 4 * i;
        out[0] = v[0];
        out[1] = v[1];
        out[2] = v[2];
        out[3] = ColorModulate(v[3], tint);
    }
    destination[2 + 4 * count] = source[2 + 4 * count];
    return true;
}

void ChunkModelDrawVertexTinted(qzChunkModel* model, std::uint32_t tint) {
    if (!model) return;
    std::uint32_t* kept = model->vlist.get();
    if (!ChunkVertexTint(kept, g_tinted, tint)) {
        qzChunkModelDrawCached(model);
        return;
    }
    model->vlist = g_tinted;
    qzChunkModelDrawCached(model);
    model->vlist = kept;
}
